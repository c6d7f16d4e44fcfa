// The files of a search library folder: the spectra file by library kind, the note and the
// marker files, and reading a folder's spectra.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outside/search/spectra_text.h"
#include "outside/search/vornms32.h"

namespace vornms {

struct FolderFile {
  std::string name;
  bool required;
};

// "VORN.DBR" for replicates, else "VORN.DB".
std::string_view spectra_file_name(VornLibraryKind kind);

// Every file of a folder of this kind: the spectra file, the note "VORN.INF" and the markers.
std::vector<FolderFile> folder_files(VornLibraryKind kind);

// The spectra of the folder's spectra file (its name found without regard to case); nothing when
// the file is missing or unreadable.
std::optional<std::vector<LibrarySpectrum>> read_folder_spectra(std::string_view folder,
                                                                VornLibraryKind kind);

}  // namespace vornms
