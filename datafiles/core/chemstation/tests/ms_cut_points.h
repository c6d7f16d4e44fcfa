// Cut points through a real MS file for truncation tests: the header, the scan records and the
// directory, which real files keep behind the records; that layout for a built file; and the
// checks every reader of a cut copy passes.
#pragma once

#include <gtest/gtest.h>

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

// Checks the reading `run` of a copy cut to `length` against `whole`, the whole file's: fewer
// scans, exactly those of the whole directory entries, each as in the whole file (a digest per
// scan). A copy that `opened` tells the user once that it ends early, and starts and ends at the
// times of its first and last scan read; one that did not says nothing. `Run` has scans, read,
// digests, times, first_time and last_time.
template <class Run>
void expect_cut_copy(const Run& run, const Run& whole, bool opened, const MsCutPoints& cuts,
                     std::size_t length, const std::vector<std::string>& messages) {
  SCOPED_TRACE("cut to " + std::to_string(length));
  EXPECT_LT(run.read, whole.read);
  EXPECT_EQ(run.scans, cuts.whole_entries(length));
  EXPECT_EQ(run.read, run.scans);
  for (int s = 0; s < run.read; ++s) ASSERT_EQ(run.digests[s], whole.digests[s]) << "scan " << s;
  if (!opened) {
    EXPECT_TRUE(messages.empty());
    return;
  }
  EXPECT_EQ(messages,
            std::vector<std::string>{"Data file ends after scan " + std::to_string(run.read) +
                                     " of " + std::to_string(whole.read)});
  EXPECT_DOUBLE_EQ(run.first_time, whole.first_time);
  EXPECT_NEAR(run.last_time, run.read > 0 ? whole.times[run.read - 1] : whole.first_time, 1e-9);
}

}  // namespace testing_support
