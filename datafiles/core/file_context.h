// The read and write contexts: the streams and format objects of one open file.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "datafiles/core/format_factory.h"

namespace dorax {

// One open file: slot 0 is the main file and its format object, slots 1..6 companion files (and,
// for Shimadzu, the directory-file object in object slot 1).
template <typename Stream>
struct FileContext {
  std::array<std::unique_ptr<Stream>, kContextSlots> streams;
  FormatObjects objects;
  std::int16_t formatId = 0;  // ReaderFileType of the open file; 0 when closed
};
using ReadContext = FileContext<std::ifstream>;
// The output files are remembered by path, so that a run refused before anything is written
// leaves none of them behind.
struct WriteContext : FileContext<std::ofstream> {
  std::array<std::string, kContextSlots> paths;  // the file each stream was opened on
};

}  // namespace dorax
