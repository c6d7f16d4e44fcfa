// TGCQSpecEntry: one scan of a Finnigan GCQ run, its packed mass steps and abundances decoded and
// encoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "datafiles/core/records.h"
#include "datafiles/vendors/common/scan_encoding.h"

namespace dorax {

constexpr std::uint32_t kGcqPackedLimit = 1u << 30;  // a packed number holds at most 30 bits

// Appends v (below kGcqPackedLimit) packed in 1 to 4 bytes: the first byte's top two bits give
// the byte count minus 1, the rest is big-endian.
void AppendGcqPacked(std::vector<char>& out, std::uint32_t v);

class TGCQSpecEntry {
 public:
  // Decodes the scan data in `data` (the prefix, then pairs ended by two zero bytes): 0, 1 when
  // the pairs run past the data, 5 when memory runs out. Mass steps are divided by `divisor`; a
  // pair whose running mass or abundance is 0 is skipped; past 65,535 points the rest are left.
  std::int16_t Decode(const char* data, std::size_t size, std::uint16_t prefix_length,
                      std::uint32_t divisor);
  // Encodes the scan's points into `out` in rising mass, points of one mass in their given
  // order, since mass steps cannot fall; points repeating the previous rounded mass are left out.
  // Points without an encoding (a mass or abundance that is negative or not finite, or rounds to
  // 2^30 or more) are dropped; a scan without its point arrays is refused.
  static vendor::ScanEncoding Encode(const ScanRecord& scan, std::vector<char>& out);

  std::uint16_t pointCount = 0;
  double lowMass = 0;
  double highMass = 0;
  double basePeakMass = 0;
  double basePeakAbundance = 0;
  std::vector<double> masses;
  std::vector<double> abundances;
};

}  // namespace dorax
