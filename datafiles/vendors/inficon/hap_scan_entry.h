// THapSpecEntry: one scan record of an Inficon run: 6-byte points of m/z x 10 and a 30-bit
// abundance with two flag bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorax {

constexpr int kHapPointSize = 6;
constexpr std::uint16_t kHapFlagged = 64;  // the flag entry of a point with a flag bit set

class THapSpecEntry {
 public:
  // Decodes the size / 6 points in `data`: 0, or 5 when memory runs out.
  std::int16_t Decode(const char* data, std::size_t size);

  double lowMass = 0;
  double highMass = 0;
  double basePeakMass = 0;
  double basePeakAbundance = 0;
  std::size_t rawCount = 0;      // points in the record
  std::uint16_t pointCount = 0;  // points kept
  std::vector<double> masses;
  std::vector<double> abundances;
  std::vector<std::uint16_t> flags;  // one per point in the record while any is flagged
  std::uint16_t flagCount = 0;
};

}  // namespace dorax
