// THapIndex: the ".idx" index of an Inficon run: a 12-byte entry per scan and, optionally, the
// end of the last scan's record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorax {

constexpr int kHapIndexEntrySize = 12;  // position, time in 10 ms, total ion current
constexpr int kHapEndPositionSize = 4;  // the optional end position after the entries

struct THapIndex {
  struct Entry {
    std::uint32_t position = 0;
    std::uint32_t time = 0;  // 10 ms
    double intensity = 0;
  };

  // Takes the index file of `size` bytes in `bytes`: one entry per 12 bytes and, with 4 bytes
  // over, the end of the last record; else the end is `data_size`. Status 1 when it holds no
  // entry, or when a record would start past the end, end past the data file or end before it
  // starts.
  void Parse(const char* bytes, std::size_t size, std::int64_t data_size);
  std::uint32_t RecordLength(std::size_t scan) const {
    return entries[scan + 1].position - entries[scan].position;
  }

  std::int16_t status = 0;
  std::uint32_t largestLength = 0;
  double lowestIntensity = 4294967295.0;
  double highestIntensity = 0;
  std::uint32_t scanCount = 0;
  std::vector<Entry> entries;  // one per scan and one holding the end of the last record
};

}  // namespace dorax
