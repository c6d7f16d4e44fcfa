// Numbers of the vendor file formats taken from and put into byte buffers, in each byte order.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace dorax::vendor {

inline std::uint8_t Byte(const char* p, int i) {
  return static_cast<std::uint8_t>(p[i]);
}

inline std::uint16_t LittleU16(const char* p) {
  return static_cast<std::uint16_t>(Byte(p, 0) | Byte(p, 1) << 8);
}
inline std::uint32_t LittleU32(const char* p) {
  return std::uint32_t{LittleU16(p)} | std::uint32_t{LittleU16(p + 2)} << 16;
}
inline std::uint64_t LittleU64(const char* p) {
  return std::uint64_t{LittleU32(p)} | std::uint64_t{LittleU32(p + 4)} << 32;
}
inline std::uint16_t BigU16(const char* p) {
  return static_cast<std::uint16_t>(Byte(p, 0) << 8 | Byte(p, 1));
}
inline std::uint32_t BigU32(const char* p) {
  return std::uint32_t{BigU16(p)} << 16 | std::uint32_t{BigU16(p + 2)};
}
inline std::uint64_t BigU64(const char* p) {
  return std::uint64_t{BigU32(p)} << 32 | std::uint64_t{BigU32(p + 4)};
}
// Two little-endian 16-bit words, the high word first.
inline std::uint32_t WordOrderedU32(const char* p) {
  return std::uint32_t{LittleU16(p)} << 16 | std::uint32_t{LittleU16(p + 2)};
}

inline float LittleFloat(const char* p) {
  return std::bit_cast<float>(LittleU32(p));
}
inline float BigFloat(const char* p) {
  return std::bit_cast<float>(BigU32(p));
}
inline double LittleDouble(const char* p) {
  return std::bit_cast<double>(LittleU64(p));
}
inline double BigDouble(const char* p) {
  return std::bit_cast<double>(BigU64(p));
}

// IBM hexadecimal single float, big-endian: sign bit, 7-bit exponent of 16 biased by 64, 24-bit
// fraction below the point.
inline double IbmFloat(const char* p) {
  const std::uint32_t word = BigU32(p);
  const double fraction = static_cast<double>(word & 0xFFFFFFu) / 16777216.0;
  const int exponent = static_cast<int>(word >> 24 & 0x7Fu) - 64;
  const double value = std::ldexp(fraction, 4 * exponent);
  return (word & 0x80000000u) != 0 ? -value : value;
}

inline void PutLittleU16(char* p, std::uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}
inline void PutLittleU32(char* p, std::uint32_t v) {
  PutLittleU16(p, static_cast<std::uint16_t>(v & 0xFFFF));
  PutLittleU16(p + 2, static_cast<std::uint16_t>(v >> 16));
}
inline void PutWordOrderedU32(char* p, std::uint32_t v) {
  PutLittleU16(p, static_cast<std::uint16_t>(v >> 16));
  PutLittleU16(p + 2, static_cast<std::uint16_t>(v & 0xFFFF));
}

// A double stored in an unsigned 32-bit field: rounded half up, 0 when not positive, the largest
// field value when beyond it.
inline std::uint32_t RoundedU32(double v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(std::floor(v + 0.5));
}

// The same, cut to its integer part instead of rounded.
inline std::uint32_t TruncatedU32(double v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(v);
}

}  // namespace dorax::vendor
