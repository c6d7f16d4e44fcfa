// TItSpecEntry: one scan of a Finnigan ITDS run, its 7-bit mass steps and one- or two-byte scaled
// abundances decoded and encoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "datafiles/core/records.h"
#include "datafiles/vendors/common/scan_encoding.h"

namespace dorax {

class TItSpecEntry {
 public:
  // Decodes the scan data in `data` (a prefix of `prefix_length` bytes, then pairs): 0, 1 when
  // the pairs run past the data, 5 when memory runs out. Stops after the prefix's pair count of
  // points, at a step of 0, or once the running mass reaches `high_mass`.
  std::int16_t Decode(const char* data, std::size_t size, std::uint16_t prefix_length,
                      std::uint16_t high_mass);
  // Encodes the scan (prefix, pairs, end mark) into `out`. Masses not above the previous rounded
  // mass are left out; gaps of more than 127 get filler pairs. Points without an encoding (a mass
  // or abundance that is not finite, a negative abundance, a mass rounding above 65,535 or an
  // abundance above 65,535 times the scan's scale) are dropped; a scan without its point arrays,
  // or whose pairs exceed a 16-bit count, is refused.
  static vendor::ScanEncoding Encode(const ScanRecord& scan, std::vector<char>& out);
  // The abundance scale a scan with this largest abundance is written with.
  static std::uint16_t ScaleFor(double largest);

  std::uint16_t pointCount = 0;
  std::uint16_t pairCount = 0;
  std::uint16_t scale = 64;
  double basePeakMass = 0;
  double basePeakAbundance = 0;
  std::vector<double> masses;
  std::vector<double> abundances;
};

}  // namespace dorax
