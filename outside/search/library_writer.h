// Writing a search library folder from MSP or library-line texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outside/search/vornms32.h"

namespace vornms {

// The text of the file, inflated when it is gzip-compressed; nothing when it cannot be read.
std::optional<std::string> read_source_text(std::string_view path);

// The library kind a word names: "main", "user", "replicates" (any case) or 1, 2, 4.
std::optional<VornLibraryKind> library_kind(std::string_view word);

// Makes `folder` (and its parents) a library folder of the kind holding the spectra of every text:
// the spectra file, the note "VORN.INF" and the empty marker files. False when a file cannot be
// written.
bool write_search_library(VornLibraryKind kind, std::string_view folder,
                          const std::vector<std::string>& texts);

}  // namespace vornms
