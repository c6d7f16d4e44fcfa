// The SPC subfile header and the X and Y arrays of a subfile.
#include "datafiles/core/grams/grams_subfile.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <ostream>

#include "datafiles/core/grams/grams_bytes.h"

namespace dorax {

namespace {

constexpr std::size_t kFlags = 0;
constexpr std::size_t kExponent = 1;
constexpr std::size_t kIndex = 2;
constexpr std::size_t kZTime = 4;
constexpr std::size_t kNextZ = 8;
constexpr std::size_t kNoise = 12;
constexpr std::size_t kPointCount = 16;
constexpr std::size_t kScanNumber = 20;
static_assert(kScanNumber + 4 <= kGramsSubHeaderSize);

// Fills `bytes` to its full size or fails. A short read clears the stream's error state, so a
// later request on the same stream can still succeed.
bool ReadBytes(std::istream& input, std::int64_t offset, std::vector<unsigned char>& bytes) {
  input.clear();
  input.seekg(offset);
  if (input.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return true;
  input.clear();
  return false;
}

}  // namespace

bool TGramsSubHeader::Read(std::istream& input, std::int64_t offset, bool big_endian) {
  std::vector<unsigned char> raw(kGramsSubHeaderSize);
  // On failure the fields keep their earlier values.
  if (!ReadBytes(input, offset, raw)) return false;
  const GramsBytesIn in{raw.data(), big_endian};
  flags = in.Byte(kFlags);
  exponent = static_cast<std::int8_t>(in.Byte(kExponent));
  index = in.Short(kIndex);
  zTime = in.Float(kZTime);
  nextZ = in.Float(kNextZ);
  noise = in.Float(kNoise);
  // The count is taken as stored and may be negative; the MS index checks it against the file
  // length before using it.
  pointCount = in.Int(kPointCount);
  scanNumber = in.Int(kScanNumber);
  return true;
}

// Bytes without a field stay zero. The stream ends up right behind the header, and the MS writer
// relies on that to append its arrays without another seek.
bool TGramsSubHeader::Write(std::ostream& output, std::int64_t offset) const {
  unsigned char raw[kGramsSubHeaderSize] = {};
  raw[kFlags] = flags;
  raw[kExponent] = static_cast<unsigned char>(exponent);
  PutGramsNumber(raw, kIndex, index);
  PutGramsNumber(raw, kZTime, zTime);
  PutGramsNumber(raw, kNextZ, nextZ);
  PutGramsNumber(raw, kNoise, noise);
  PutGramsNumber(raw, kPointCount, pointCount);
  PutGramsNumber(raw, kScanNumber, scanNumber);
  output.seekp(offset);
  output.write(reinterpret_cast<const char*>(raw), sizeof raw);
  return static_cast<bool>(output);
}

// Tested on the double, before narrowing: 1e39 is finite but exceeds FLT_MAX and is refused. Tiny
// values pass, though they may round to zero.
bool FitsGramsFloat(double value) {
  return std::isfinite(value) && std::fabs(value) <= FLT_MAX;
}

double GramsYValue(std::uint32_t word, std::int8_t exponent) {
  if (exponent == kGramsFloatExponent) return std::bit_cast<float>(word);
  // The word is a signed fraction scaled by a power of two: 0x40000000 with exponent 4 is 2^30 *
  // 2^-28 = 4, and 0xC0000000 gives -4.
  return std::ldexp(static_cast<double>(static_cast<std::int32_t>(word)), exponent - 32);
}

double GramsShortYValue(std::uint16_t word, std::int8_t exponent) {
  // The 16 bits are the upper half of a float, so 0x3F80 becomes 0x3F800000, which is 1.0.
  if (exponent == kGramsFloatExponent) return std::bit_cast<float>(std::uint32_t{word} << 16);
  return std::ldexp(static_cast<double>(static_cast<std::int16_t>(word)), exponent - 16);
}

// `values` must have room for `count` doubles and is untouched on failure. The buffer is sized
// from `count` alone, so the caller bounds it first.
bool ReadGramsFloats(std::istream& input, std::int64_t offset, std::size_t count, bool big_endian,
                     double* values) {
  std::vector<unsigned char> raw(4 * count);
  if (!ReadBytes(input, offset, raw)) return false;
  const GramsBytesIn in{raw.data(), big_endian};
  for (std::size_t i = 0; i < count; ++i) values[i] = in.Float(4 * i);
  return true;
}

bool ReadGramsYValues(std::istream& input, std::int64_t offset, std::size_t count, bool short_y,
                      bool big_endian, std::int8_t exponent, double* values) {
  const auto width = static_cast<std::size_t>(GramsYWidth(short_y));
  std::vector<unsigned char> raw(width * count);
  if (!ReadBytes(input, offset, raw)) return false;
  const GramsBytesIn in{raw.data(), big_endian};
  // Raw words are taken here because the exponent decides whether their bits are a float or an
  // integer.
  for (std::size_t i = 0; i < count; ++i)
    values[i] = short_y ? GramsShortYValue(in.Raw<std::uint16_t>(2 * i), exponent)
                        : GramsYValue(in.Raw<std::uint32_t>(4 * i), exponent);
  return true;
}

}  // namespace dorax
