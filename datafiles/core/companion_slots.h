// CompanionFiles: what a multi-file format receives of the companion files the core opened.
#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <string>

#include "datafiles/core/format_factory.h"

namespace dorax {

// Held by the format classes whose runs span several files. Slot i matches the core's stream slot
// i (slot 0, the main file, stays empty). The streams belong to the core, which closes them with
// the file; the classes only read (or write) them.
struct CompanionFiles {
  std::array<std::istream*, kContextSlots> inputs{};
  std::array<std::string, kContextSlots> paths;  // the path each input was opened on
  std::ostream* output = nullptr;                // the companion output of a write
};

}  // namespace dorax
