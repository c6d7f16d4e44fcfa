// Cut points through a real MS file for truncation tests: the header, the scan records and the
// directory, which real files keep behind the records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/core/chemstation/ms_format.h"

namespace testing_support {

struct MsCutPoints {
  std::size_t directory = 0;        // offset of the directory in the whole file
  std::vector<std::size_t> lengths;  // the lengths to cut the file to, ten of them

  // The directory entries left whole in a copy cut to `length`.
  int whole_entries(std::size_t length) const {
    return length >= directory ? static_cast<int>((length - directory) / kMsDirectoryEntrySize) : 0;
  }
};

inline MsCutPoints ms_cut_points(const std::string& bytes) {
  MsCutPoints cuts;
  cuts.directory = static_cast<std::size_t>(MsWordToOffset(
      ReadBE32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + kMsDirectoryWordOffset)));
  const std::size_t d = cuts.directory;
  const std::size_t entries = bytes.size() - d;
  cuts.lengths = {300,       700,
                  d / 3,     2 * d / 3,
                  d - 1,     d,
                  d + kMsDirectoryEntrySize * 100 + 5,
                  d + entries / 2,
                  bytes.size() - kMsDirectoryEntrySize,
                  bytes.size() - 1};
  return cuts;
}

}  // namespace testing_support
