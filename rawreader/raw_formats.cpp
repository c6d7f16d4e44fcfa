// Field-by-field reading of the descriptor and index records and the packed point encodings.
#include "raw_formats.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace rawreader {
namespace {

// Turns the stored bytes of descriptors, index entries and packed points into numbers. The small
// byte readers assemble each value by shifts, so neither alignment nor the host's byte order
// matters to them, and the record and point decoders are built on these readers. A caller takes
// the record size from the geometry table and then decodes single points, with the data type
// selecting the bit layout. No state is kept, and the decoders write their outputs only once the
// type has been accepted.
std::uint16_t u16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t u32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// Reuses the 16 bits as two's complement: the bytes FF FF are read as 65535 and become -1.
std::int16_t i16(const unsigned char* p) {
  return static_cast<std::int16_t>(u16(p));
}
// The bits are copied with memcpy because reading them through a cast float pointer would break
// the aliasing rules.
float f32(const unsigned char* p) {
  std::uint32_t bits = u32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// mantissa × 4^exponent, exactly: the exponents stored hold at most 4 bits, so the power is a
// product by at most 2^30, without a library call for each point.
float scaled(double mantissa, unsigned exponent) {
  return static_cast<float>(mantissa * static_cast<double>(std::uint32_t{1} << (2 * exponent)));
}
// A 13-bit mantissa with a 3-bit exponent in one word.
float word_intensity(std::uint16_t w) {
  // For example 0x0192 is 402: the mantissa is 402 >> 3 = 50 and the exponent 402 & 7 = 2, which
  // gives 50 × 16 = 800.
  return scaled((w >> 3) & 0x1FFF, w & 7);
}
// The mass of an accurate-mass word: a 23-bit fraction times 2 to a 5-bit exponent.
double accurate_mass(std::uint32_t u) {
  // 8388608 is 2^23, so the fraction stays below 1: a stored fraction of 0.5 with exponent 10
  // gives 512. The lowest four bits are left out because they hold the intensity exponent.
  return std::ldexp(static_cast<double>((u >> 9) & 0x7FFFFF) / 8388608.0,
                    static_cast<int>((u >> 4) & 0x1F));
}

struct Geometry {
  int bytes, records, points;
};
// Indexed by data type, so the order of the rows matters. Zero bytes mark a type without geometry
// (5 and 7); in the other rows bytes times records is 9600, as in 10 × 960.
constexpr Geometry kGeometries[] = {
    {4, 2400, 1}, {10, 960, 2}, {2, 4800, 1}, {2, 4800, 1}, {10, 960, 4}, {0, 0, 0},
    {10, 960, 4}, {0, 0, 0},    {6, 1600, 1}, {6, 1600, 1}, {8, 1200, 1},
};

}  // namespace

RawFuncInfo RawFuncInfoFromBytes(const unsigned char* b) {
  RawFuncInfo info{};
  info.type_word = u16(b + 0);
  info.cycle_time = f32(b + 2);
  info.inter_scan_delay = f32(b + 6);
  info.rt_start = f32(b + 10);
  info.rt_end = f32(b + 14);
  info.scan_count = static_cast<std::int32_t>(u32(b + 18));
  info.energy_segments = u16(b + 22);
  info.set_mass = f32(b + 24);
  info.low_mass = f32(b + 28);
  // The three arrays lie one behind the other, 32 floats or 128 bytes each: 32 + 128 = 160, 160 +
  // 128 = 288, and the last ends at 416.
  for (int i = 0; i < kMaxFunctionSegments; ++i) {
    info.dwell[i] = f32(b + 32 + 4 * i);
    info.start_mass[i] = f32(b + 160 + 4 * i);
    info.end_mass[i] = f32(b + 288 + 4 * i);
  }
  return info;
}

RawIndexEntry RawIndexEntryFromBytes(const unsigned char* b) {
  RawIndexEntry entry{};
  entry.data_offset = static_cast<std::int32_t>(u32(b + 0));
  entry.packed = u32(b + 4);
  entry.tic = f32(b + 8);
  entry.retention_time = f32(b + 12);
  std::memcpy(entry.base_peak, b + 16, sizeof entry.base_peak);
  return entry;
}

int RawDataTypeGeometry(int data_type, int* bytes_per_record, int* records_per_block,
                        int* points_per_record) {
  if (data_type < 0 || data_type >= static_cast<int>(std::size(kGeometries))) return 1;
  const Geometry& g = kGeometries[data_type];
  if (g.bytes == 0) return 1;
  if (bytes_per_record != nullptr) *bytes_per_record = g.bytes;
  if (records_per_block != nullptr) *records_per_block = g.records;
  if (points_per_record != nullptr) *points_per_record = g.points;
  return 0;
}

int RawDecodePoint(int data_type, float* mass, float* intensity, const unsigned char* r,
                   int position) {
  float m = 0, y = 0;
  bool has_mass = true;
  switch (data_type) {
    case 0: {
      std::uint32_t u = u32(r);
      y = scaled((u >> 3) & 0xFF, u & 7);
      m = static_cast<float>(((u >> 11) & 0x1FFFFF) / 128.0);
      break;
    }
    case 1:
      // Two points share ten bytes: intensities in bytes 0-1 and 2-3, masses in bytes 4-6 and 7-9.
      // The second mass is read from byte 6 and shifted down, since four bytes from byte 7 would
      // run past the record.
      if (position == 1) {
        y = word_intensity(u16(r + 2));
        m = static_cast<float>(((u32(r + 6) >> 8) & 0xFFFFFF) / 1024.0);
      } else {
        y = word_intensity(u16(r));
        m = static_cast<float>((u32(r + 4) & 0xFFFFFF) / 1024.0);
      }
      break;
    case 2:
    case 3:
      y = word_intensity(u16(r));
      has_mass = false;
      break;
    case 4:
    case 6: {
      // Four mantissas are followed by one word of 4-bit exponents: position 2 takes bytes 4-5 and
      // exponent bits 8-11. A position outside 0..3 reads point 0, which keeps the access inside
      // the record.
      int k = position < 0 || position > 3 ? 0 : position;
      y = scaled(i16(r + 2 * k), (u16(r + 8) >> (4 * k)) & 0xF);
      has_mass = false;
      break;
    }
    case 8: {
      std::uint32_t u = u32(r + 2);
      y = scaled(i16(r), u & 0xF);
      m = static_cast<float>(((u >> 4) & 0xFFFFFFF) / 128.0);
      break;
    }
    case 9: {
      std::uint32_t u = u32(r + 2);
      y = scaled(i16(r), u & 0xF);
      m = static_cast<float>(accurate_mass(u));
      break;
    }
    case 10:
      y = f32(r);
      m = f32(r + 4);
      break;
    default:
      return 1;
  }
  if (intensity != nullptr) *intensity = y;
  if (mass != nullptr && has_mass) *mass = m;
  return 0;
}

int RawDecodeBasePeak(int data_type, float* mass, float* intensity, std::int32_t* point,
                      const RawIndexEntry& entry) {
  const unsigned char* b = entry.base_peak;
  // All layouts but that of type 0 have a 16-bit intensity first and this word behind it; type 0
  // packs everything into the first four bytes and reads its own word.
  std::uint32_t u = u32(b + 2);
  float y = 0;
  double m = 0;
  std::int32_t n = 0;
  bool has_mass = true;
  switch (data_type) {
    case 0: {
      std::uint32_t w = u32(b);
      y = scaled((w >> 3) & 0xFF, w & 7);
      m = ((w >> 11) & 0x1FFFFF) / 128.0;
      break;
    }
    case 1:
      y = word_intensity(u16(b));
      m = (u & 0xFFFFFF) / 1024.0;
      break;
    case 2:
    case 3:
      y = word_intensity(u16(b));
      n = static_cast<std::int32_t>(u & 0xFFFFFFF);
      has_mass = false;
      break;
    case 4:
    case 6:
      y = scaled(i16(b), u & 0xF);
      // The point number starts above the exponent's four bits here, while types 2 and 3 keep
      // their exponent in the intensity word and so start it at bit 0.
      n = static_cast<std::int32_t>((u >> 4) & 0xFFFFFFF);
      has_mass = false;
      break;
    case 8:
      y = scaled(i16(b), u & 0xF);
      m = ((u >> 4) & 0xFFFFFFF) / 128.0;
      break;
    case 9:
      y = scaled(i16(b), u & 0xF);
      m = accurate_mass(u) * 256.0;
      break;
    // The points of this type are two plain floats, but those eight bytes would not fit the six of
    // a base peak, so it is packed like type 9.
    case 10:
      y = scaled(i16(b), u & 0xF);
      m = accurate_mass(u);
      break;
    default:
      return 1;
  }
  if (intensity != nullptr) *intensity = y;
  if (has_mass) {
    if (mass != nullptr) *mass = static_cast<float>(m);
  } else if (point != nullptr) {
    *point = n;
  }
  return 0;
}

}  // namespace rawreader
