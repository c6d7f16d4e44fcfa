// Finnigan GCQ runs for tests: built from the byte layout, written and read through TGCQFile.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/records.h"
#include "datafiles/vendors/finnigan_gcq/gcq_file.h"
#include "datafiles/vendors/testing/byte_builder.h"
#include "datafiles/vendors/testing/stream_driver.h"

namespace gcq_testing {

// One scan as stored: index values and the packed bytes after the prefix (the end mark added).
struct StoredScan {
  std::uint32_t total = 0;
  std::uint32_t tenths = 0;  // time in tenths of a millisecond
  std::vector<int> pairs;
  std::uint16_t high = 0, low = 0;
};

struct RunLayout {
  std::uint16_t formatWord = 0;
  std::uint32_t firstScan = 1;
  std::uint32_t divisor = 1;
  std::uint16_t prefix = 0;
  bool endEntry = true;
};

// A run of `scans` as the format lays it out.
inline std::string BuildRun(const std::vector<StoredScan>& scans, const RunLayout& layout = {}) {
  vendor_testing::ByteBuilder b(256);
  const auto n = static_cast<std::uint32_t>(scans.size());
  b.le16(0x00, layout.formatWord)
      .raw(0x06, {12, 5, 0xEA, 0x07, 0, 30, 20, 10})
      .le32(0x0E, layout.firstScan)
      .le32(0x12, layout.firstScan + n - 1)
      .le32(0x26, layout.divisor)
      .text(0x2E, "Run title   ")
      .text(0x6E, "operator")
      .text(0x82, "free text")
      .le32(0xB2, 256)
      .le32(0xB6, (n + (layout.endEntry ? 1 : 0)) * 16)
      .le16(0xBA, layout.prefix)
      .le32(0xCC, 768 * 2);
  std::size_t position = 256 + (n + 1) * 16;
  for (std::uint32_t i = 0; i <= n; ++i) {
    const std::size_t entry = 256 + i * 16;
    if (i == n) {
      if (layout.endEntry) b.le32(entry + 8, static_cast<std::uint32_t>(position));
      break;
    }
    const StoredScan& s = scans[i];
    b.le32(entry, s.total)
        .le32(entry + 4, s.tenths)
        .le32(entry + 8, static_cast<std::uint32_t>(position));
    b.le16(entry + 12, s.high).le16(entry + 14, s.low);
    b.resize(position + layout.prefix);
    position += layout.prefix;
    std::vector<int> bytes = s.pairs;
    bytes.push_back(0);
    bytes.push_back(0);
    for (int v : bytes) b.u8(position++, static_cast<std::uint8_t>(v));
  }
  b.resize(position);
  return b.bytes();
}

using RunReader = vendor_testing::StreamReader<dorax::TGCQFile>;
using vendor_testing::ScanToWrite;

inline std::string WriteRun(const std::vector<ScanToWrite>& scans, std::int32_t announced,
                            std::vector<std::int16_t>* statuses = nullptr, bool finish = true) {
  return vendor_testing::WriteScans<dorax::TGCQFile>(scans, announced, statuses, finish);
}

}  // namespace gcq_testing
