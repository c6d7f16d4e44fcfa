// Inficon runs for tests: the data file and its index built from the byte layout, and a reader
// of both from memory.
#pragma once

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/vendors/inficon/hap_file.h"
#include "datafiles/vendors/testing/byte_builder.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "datafiles/vendors/testing/stream_driver.h"

namespace hap_testing {

struct StoredPoint {
  std::uint16_t tenths = 0;  // m/z x 10
  std::uint32_t word = 0;    // abundance and flag bits
};

// One scan: its index values and its record's points.
struct StoredScan {
  std::uint32_t time = 0;  // 10 ms
  std::uint32_t total = 0;
  std::vector<StoredPoint> points;
};

struct RunLayout {
  std::uint32_t mark = 0xCACAFACE;
  bool endPosition = true;  // the index ends with the end of the last record
};

struct RunFiles {
  std::string data;   // ".acq"
  std::string index;  // ".idx"
};

inline RunFiles BuildRun(const std::vector<StoredScan>& scans, const RunLayout& layout = {}) {
  vendor_testing::ByteBuilder d(512);
  d.le32(0, layout.mark)
      .text(0x008, "16/12/26")
      .text(0x011, "10:20:30")
      .text(0x01A, "an acquisition")
      .le16(0x190, 20)
      .le16(0x192, 580);
  vendor_testing::ByteBuilder x;
  std::size_t at = 512;
  for (std::size_t i = 0; i < scans.size(); ++i) {
    const StoredScan& s = scans[i];
    x.le32(12 * i, static_cast<std::uint32_t>(at))
        .le32(12 * i + 4, s.time)
        .le32(12 * i + 8, s.total);
    for (const StoredPoint& p : s.points) {
      d.le16(at, p.tenths).le32(at + 2, p.word);
      at += 6;
    }
  }
  d.resize(at);
  if (layout.endPosition) x.le32(12 * scans.size(), static_cast<std::uint32_t>(at));
  return {d.bytes(), x.bytes()};
}

// The scans of `source` (the reference run) as a run: times in 10 ms, masses in tenths.
inline RunFiles EncodeReferenceRun(const std::vector<vendor_testing::ReferenceScan>& source) {
  std::vector<StoredScan> scans;
  for (const vendor_testing::ReferenceScan& s : source) {
    StoredScan scan{static_cast<std::uint32_t>(std::llround(s.time / 10)),
                    static_cast<std::uint32_t>(s.totalIntensity),
                    {}};
    for (std::size_t p = 0; p < s.masses.size(); ++p)
      scan.points.push_back({static_cast<std::uint16_t>(std::lround(s.masses[p] * 10)),
                             static_cast<std::uint32_t>(s.abundances[p])});
    scans.push_back(std::move(scan));
  }
  return BuildRun(scans);
}

// A run read from memory, its index given as the core gives its companion.
class RunReader : public vendor_testing::StreamReader<dorax::THapMSFile> {
 public:
  explicit RunReader(const RunFiles& run)
      : vendor_testing::StreamReader<dorax::THapMSFile>(run.data), index_(run.index) {
    file.inputs[1] = &index_;
    file.paths[1] = "run.idx";
  }

 private:
  std::istringstream index_;
};

}  // namespace hap_testing
