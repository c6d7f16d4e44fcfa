// TIcisSpecEntry: one scan's point record of a Finnigan ICIS file: 24-bit abundances with a float
// m/z, or with the upper five bytes of a double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorax {

constexpr std::uint16_t kIcisFloatPoint = 8;            // bytes of a point with a float m/z
constexpr std::uint16_t kIcisSmallestDoublePoint = 10;  // a point with a double m/z needs these

class TIcisSpecEntry {
 public:
  // Whether points of `size` bytes can be decoded.
  static bool Decodable(std::uint16_t size) {
    return size == kIcisFloatPoint || size >= kIcisSmallestDoublePoint;
  }
  // Decodes `points` points of `size` bytes (Decodable) from `data`: 0, or 5 when memory runs out.
  std::int16_t Decode(const char* data, std::size_t points, std::uint16_t size);

  double lowMass = 0;
  double highMass = 0;
  double basePeakMass = 0;
  double basePeakAbundance = 0;
  std::uint16_t pointCount = 0;
  std::vector<double> masses;
  std::vector<double> abundances;
};

}  // namespace dorax
