// TGramsSubHeader, the 32-byte header of an SPC subfile; the X and Y arrays that follow it; and
// TGramsSpecEntry, one scan's points loaded from its subfile.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace dorax {

constexpr std::int64_t kGramsSubHeaderSize = 32;   // subfile header; its arrays follow it
constexpr std::int8_t kGramsFloatExponent = -128;  // exponent byte 0x80: Y values are floats

class TGramsSubHeader {
 public:
  // Reads the header at `offset`; false when the stream ends first.
  bool Read(std::istream& input, std::int64_t offset, bool big_endian);
  // Writes the header little-endian at `offset`; false when the stream fails.
  bool Write(std::ostream& output, std::int64_t offset) const;

  std::uint8_t flags = 0;
  std::int8_t exponent = 0;
  std::int16_t index = 0;  // the subfile's own number, from 0
  float zTime = 0;         // minutes
  float nextZ = 0;
  float noise = 0;
  std::int32_t pointCount = 0;
  std::int32_t scanNumber = 0;
};

// True for a value a float field holds as it is (times in milliseconds, so their minutes fit too).
bool FitsGramsFloat(double value);

// Bytes one Y value takes.
constexpr std::int64_t GramsYWidth(bool short_y) {
  return short_y ? 2 : 4;
}

// A Y value from its stored integer: with the float exponent a 32-bit word is an IEEE float and a
// 16-bit word the upper half of one; otherwise 2^exponent x integer / 2^32 (or / 2^16).
double GramsYValue(std::uint32_t word, std::int8_t exponent);
double GramsShortYValue(std::uint16_t word, std::int8_t exponent);

// Reads `count` floats (an X array) at `offset` into `values`; false when the stream ends first.
bool ReadGramsFloats(std::istream& input, std::int64_t offset, std::size_t count, bool big_endian,
                     double* values);
// Reads `count` Y values at `offset` into `values`; false when the stream ends first.
bool ReadGramsYValues(std::istream& input, std::int64_t offset, std::size_t count, bool short_y,
                      bool big_endian, std::int8_t exponent, double* values);

// The points of the scan loaded last.
struct TGramsSpecEntry {
  std::uint16_t pointCount = 0;
  std::vector<double> masses;  // sized once for the largest subfile
  std::vector<double> abundances;
  double lowMass = 0;
  double highMass = 0;
  double basePeakMass = 0;
  double basePeakAbundance = 0;
  double minutes = 0;       // the subfile's Z time
  std::int16_t index = -1;  // the subfile index
};

}  // namespace dorax
