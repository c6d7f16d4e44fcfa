// TIncSpecEntry: one scan of a Finnigan INCOS run, its floating abundance words and packed mass
// steps decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorax {

constexpr std::uint16_t kIncEndMark = 0xFFFF;  // ends a scan's entries
constexpr int kIncEntriesStart = 4;            // after the scan number and the scan flags

class TIncSpecEntry {
 public:
  // The abundance an abundance word codes: bits 9-12 an exponent, bits 0-8 a mantissa.
  static double Abundance(std::uint16_t word);
  // The mass step at `step` coded by `coding` (3: 24 bits, 4: 16 bits, else plain), `wide` when
  // the abundance word gives it 4 bytes.
  static double MassStep(const char* step, int coding, bool wide);

  // Decodes the scan in `data` (size bytes from its scan number): 0, or 1 when its entries or its
  // trailer run past the scan. With `stored_total` the total is the word after the end mark.
  std::int16_t Decode(const char* data, std::size_t size, bool stored_total);
  // The total stored after the scan's end mark, found without decoding its points: 0 or 1.
  static std::int16_t StoredTotal(const char* data, std::size_t size, double* total);

  std::uint16_t scanNumber = 0;
  double lowMass = 0;
  double highMass = 0;
  double basePeakMass = 0;
  double basePeakAbundance = 0;
  std::uint16_t pointCount = 0;
  double total = 0;
  std::vector<double> masses;
  std::vector<double> abundances;
};

}  // namespace dorax
