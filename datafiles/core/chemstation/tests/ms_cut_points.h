// Cut points through a real MS file for truncation tests: the header, the scan records and the
// directory, which real files keep behind the records; and that layout for a built file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/core/chemstation/ms_format.h"

namespace testing_support {

struct MsCutPoints {
  std::size_t directory = 0;         // offset of the directory in the whole file
  std::vector<std::size_t> lengths;  // the lengths to cut the file to, ten of them

  // The directory entries left whole in a copy cut to `length`.
  int whole_entries(std::size_t length) const {
    return length >= directory ? static_cast<int>((length - directory) / kMsDirectoryEntrySize) : 0;
  }
};

// A file whose directory follows the 1024-byte header block and precedes the records, laid out as
// instruments write it: the records right after the header block, the directory last.
inline std::string with_directory_last(const std::string& bytes) {
  auto* head = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t directory_size = kMsDirectoryEntrySize * ReadBE32(head + kMsScanCountOffset);
  std::string directory = bytes.substr(kMsLibraryHeaderSize, directory_size);
  std::string moved = bytes.substr(0, kMsLibraryHeaderSize) +
                      bytes.substr(kMsLibraryHeaderSize + directory_size) + directory;
  auto* out = reinterpret_cast<std::uint8_t*>(moved.data());
  WriteBE32(MsOffsetToWord(static_cast<std::int64_t>(moved.size() - directory_size)),
            out + kMsDirectoryWordOffset);
  for (std::size_t entry = moved.size() - directory_size; entry < moved.size();
       entry += kMsDirectoryEntrySize)
    WriteBE32(ReadBE32(out + entry) - static_cast<std::uint32_t>(directory_size / 2), out + entry);
  return moved;
}

inline MsCutPoints ms_cut_points(const std::string& bytes) {
  MsCutPoints cuts;
  cuts.directory = static_cast<std::size_t>(MsWordToOffset(
      ReadBE32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + kMsDirectoryWordOffset)));
  const std::size_t d = cuts.directory;
  const std::size_t entries = bytes.size() - d;
  cuts.lengths = {300,
                  700,
                  d / 3,
                  2 * d / 3,
                  d - 1,
                  d,
                  d + kMsDirectoryEntrySize * 100 + 5,
                  d + entries / 2,
                  bytes.size() - kMsDirectoryEntrySize,
                  bytes.size() - 1};
  return cuts;
}

}  // namespace testing_support
