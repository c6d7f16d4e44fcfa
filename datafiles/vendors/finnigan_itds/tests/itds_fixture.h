// Finnigan ITDS runs for tests: built from the byte layout, written and read through TItMSFile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/vendors/finnigan_itds/itds_file.h"
#include "datafiles/vendors/testing/byte_builder.h"
#include "datafiles/vendors/testing/stream_driver.h"

namespace itds_testing {

// One scan as stored: index values, the prefix's scale and pair count, and the pair bytes after
// the prefix (the end byte added).
struct StoredScan {
  // BuildRun stores this both in the index entry and in the scan's prefix.
  std::uint32_t total = 0;
  std::uint32_t ticks = 0;  // time in 1/256 s
  std::uint16_t scale = 64;
  std::uint16_t pairs = 0;
  // Held as int so that values such as 0x80 + 50 need no casts in the tests; BuildRun narrows
  // them.
  std::vector<int> bytes;
  // A highest mass of 1000 keeps Decode from stopping early at the small masses used here.
  std::uint16_t high = 1000, low = 0;
};

// The header values that tests vary; the defaults make a run that is accepted, with two extra
// blocks.
struct RunLayout {
  std::uint8_t formatByte = 1;
  std::uint16_t firstScan = 1;
  std::uint32_t block3Length = 284 + 2 * 200;
};

inline std::string BuildRun(const std::vector<StoredScan>& scans, const RunLayout& layout = {}) {
  vendor_testing::ByteBuilder b(128);
  const auto n = static_cast<std::uint32_t>(scans.size());
  // The length byte at 0x3C says 5 although the text is longer, so a reader that ignores it would
  // return more than "Title".
  b.u8(0, layout.formatByte)
      .raw(0x04, {12, 5, 0xEA, 0x07, 0, 30, 20, 10})
      .le16(0x0C, layout.firstScan)
      .le16(0x0E, static_cast<std::uint16_t>(layout.firstScan + n - 1))
      .word32(0x10, 90000)
      .le16(0x14, 10)
      .word32(0x16, 128)
      .word32(0x1A, (n + 1) * 16)
      .word32(0x38, layout.block3Length)
      .u8(0x3C, 5)
      .text(0x3D, "Title and more");
  // Scan data begin after the index and its closing entry: with two scans at 128 + 3 * 16 = 176.
  std::size_t position = 128 + (n + 1) * 16;
  // The loop runs once past the last scan to write the closing entry, which holds only the
  // position where the data end. The break must come before scans[i] is read.
  for (std::uint32_t i = 0; i <= n; ++i) {
    const std::size_t entry = 128 + i * 16;
    b.word32(entry, static_cast<std::uint32_t>(position));
    if (i == n) break;
    const StoredScan& s = scans[i];
    b.word32(entry + 4, s.total)
        .le32(entry + 8, s.ticks)
        .le16(entry + 12, s.high)
        .le16(entry + 14, s.low);
    b.word32(position, s.total)
        .le16(position + 4, 4096)
        .le16(position + 6, s.scale)
        .le16(position + 8, s.pairs);
    position += 10;
    // A copy, since the scans are const; the first zero added is a step of 0, at which Decode
    // stops.
    std::vector<int> bytes = s.bytes;
    bytes.push_back(0);
    bytes.push_back(0);
    for (int v : bytes) b.u8(position++, static_cast<std::uint8_t>(v));
  }
  b.resize(position);
  return b.bytes();
}

using RunReader = vendor_testing::StreamReader<dorax::TItMSFile>;
using vendor_testing::ScanToWrite;

// Announcing more scans than are passed tests an early close, which the default finish then
// completes. The last argument is the file number of the first scan.
inline std::string WriteRun(const std::vector<ScanToWrite>& scans, std::int32_t announced,
                            std::vector<std::int16_t>* statuses = nullptr, bool finish = true,
                            std::int32_t first = 1) {
  return vendor_testing::WriteScans<dorax::TItMSFile>(scans, announced, statuses, finish, first);
}

}  // namespace itds_testing
