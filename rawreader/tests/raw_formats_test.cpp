// Packed scan points, base peaks, record geometry and the stored descriptor and index records.
#include "rawreader/raw_formats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace rawreader {
namespace {

// Fields of the packed records are compared through a copy (+field): a reference to one may be
// unaligned.

constexpr float kUntouched = -1.0f;  // what an output holds when the decoder must not write it

// Writes the low byte first, the order in which the file formats store their words, so the test
// data is the same on any host.
void put16(unsigned char* p, std::uint16_t v) {
  p[0] = v & 0xFF;
  p[1] = v >> 8;
}
void put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}
void putf(unsigned char* p, float f) {
  // The bits are copied with memcpy because reading a float through an integer pointer is
  // undefined in C++. Going through put32 then fixes the byte order as well.
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  put32(p, v);
}

// Ten bytes hold the largest record of the types decoded here. Bytes a test doesn't set stay 0,
// which the second half of some records relies on.
struct Record {
  unsigned char bytes[10] = {};
};

TEST(RawFormatsTest, DecodesPointsOfEveryDataType) {
  Record type0, type1, type4, type8, type9, type10;
  // From the low end: 3 bits of exponent, 8 bits of intensity, then the mass in 1/128 steps. 0xCCB
  // splits into 3, 153 and 1, which gives 153 * 4^3 = 9792 and 1 / 128 = 0.0078125.
  put32(type0.bytes, 0x00000CCB);
  // A standard-centroid record: words at 0 and 2, masses in bytes 4-6 and 7-9.
  put16(type1.bytes, (7 << 3) | 1);
  // The low 3 bits are a power of 4 and the rest is the value: 100 with exponent 2 reads as 100 *
  // 16 = 1600, and the word before it as 7 * 4 = 28.
  put16(type1.bytes + 2, (100 << 3) | 2);
  type1.bytes[4] = 0x00;
  type1.bytes[5] = 0x0C;  // 0x0C00 / 1024 = 3
  type1.bytes[8] = 0x08;  // bytes 7-9 = 0x000800: 2048 / 1024 = 2
  // Four signed words come first, then one word with a 4-bit exponent for each of them. Position 2
  // has its value at byte 4 and its exponent in bits 8 to 11, so it reads as -5 * 4^2 = -80.
  put16(type4.bytes + 4, static_cast<std::uint16_t>(-5));
  put16(type4.bytes + 8, 0x0200);  // nibble of position 2
  // The word must be taken as signed: -3 * 4^1 = -12. As an unsigned number it would come out as a
  // large positive intensity.
  put16(type8.bytes, static_cast<std::uint16_t>(-3));
  put32(type8.bytes + 2, (256u << 4) | 1);  // mass 256 / 128 = 2, exponent 1
  put16(type9.bytes, 10);
  // The upper 23 bits are a fraction of 2^23, so 0x400000 stands for 0.5. The intensity is 10 *
  // 4^1 = 40.
  put32(type9.bytes + 2, (0x400000u << 9) | (3 << 4) | 1);  // 0.5 × 2^3 = 4, exponent 1
  // Two plain floats, with the intensity before the mass, the reverse of the order of the output
  // parameters.
  putf(type10.bytes, 12.5f);
  putf(type10.bytes + 4, 99.25f);
  struct Case {
    int data_type;
    const Record* record;
    int position;
    int result;
    float mass;
    float intensity;
  } cases[] = {
      {0, &type0, 0, 0, 0.0078125f, 9792.0f},
      {1, &type1, 0, 0, 3.0f, 7.0f * 4},
      {1, &type1, 1, 0, 2.0f, 100.0f * 16},
      {2, &type1, 0, 0, kUntouched, 7.0f * 4},
      {3, &type1, 0, 0, kUntouched, 7.0f * 4},
      {4, &type4, 2, 0, kUntouched, -80.0f},
      {6, &type4, 2, 0, kUntouched, -80.0f},
      {4, &type4, 0, 0, kUntouched, 0.0f},
      {8, &type8, 0, 0, 2.0f, -12.0f},
      {9, &type9, 0, 0, 4.0f, 40.0f},
      {10, &type10, 0, 0, 99.25f, 12.5f},
      {5, &type0, 0, 1, kUntouched, kUntouched},
      {7, &type0, 0, 1, kUntouched, kUntouched},
      {11, &type0, 0, 1, kUntouched, kUntouched},
      {-1, &type0, 0, 1, kUntouched, kUntouched},
  };
  for (const Case& c : cases) {
    // Both outputs start from the marker, which covers two rules at once: types without a stored
    // mass leave mass alone, and a rejected type leaves both alone.
    float mass = kUntouched, intensity = kUntouched;
    EXPECT_EQ(RawDecodePoint(c.data_type, &mass, &intensity, c.record->bytes, c.position), c.result)
        << "type " << c.data_type;
    EXPECT_FLOAT_EQ(mass, c.mass) << "type " << c.data_type << " position " << c.position;
    EXPECT_FLOAT_EQ(intensity, c.intensity) << "type " << c.data_type;
    // Either output may be null, and the result must not depend on whether the caller wants the
    // values.
    EXPECT_EQ(RawDecodePoint(c.data_type, nullptr, nullptr, c.record->bytes, c.position), c.result);
  }
}

// The base peak takes six bytes of an index entry: a word with the intensity, then four bytes with
// either a mass or the number of a point. That number is reported for types 2 and 4 only, and the
// marker -7 shows that the other types leave it alone.
TEST(RawFormatsTest, DecodesBasePeaksAndAccurateMassCarriesTheFactor256) {
  struct Case {
    int data_type;
    std::uint16_t word;  // int16 at 16
    std::uint32_t u;     // uint32 at 18 (for type 0 the uint32 at 16 is word | u << 16)
    int result;
    float mass;
    float intensity;
    std::int32_t point;  // -7: untouched
  } cases[] = {
      {0, 0x0CCB, 0, 0, 0.0078125f, 9792.0f, -7},
      {1, (9 << 3) | 2, 2048, 0, 2.0f, 144.0f, -7},
      {2, (9 << 3) | 2, 0xF0000123, 0, kUntouched, 144.0f, 0x123},
      {4, static_cast<std::uint16_t>(-5), (77u << 4) | 2, 0, kUntouched, -80.0f, 77},
      {8, 3, (256u << 4) | 1, 0, 2.0f, 12.0f, -7},
      {9, 10, (0x400000u << 9) | (3 << 4) | 1, 0, 1024.0f, 40.0f, -7},
      {10, 10, (0x400000u << 9) | (3 << 4) | 1, 0, 4.0f, 40.0f, -7},
      {5, 1, 1, 1, kUntouched, kUntouched, -7},
      {7, 1, 1, 1, kUntouched, kUntouched, -7},
      {11, 1, 1, 1, kUntouched, kUntouched, -7},
  };
  for (const Case& c : cases) {
    RawIndexEntry entry{};
    // In the type 2 row the following four bytes are 0xF0000123 and the point is 0x123, so the top
    // bits must be masked off. In the type 4 row they hold exponent 2 below point 77. Type 10
    // reads the packed layout here, although its scan points are plain floats.
    put16(entry.base_peak, c.word);
    put32(entry.base_peak + 2, c.u);
    float mass = kUntouched, intensity = kUntouched;
    std::int32_t point = -7;
    EXPECT_EQ(RawDecodeBasePeak(c.data_type, &mass, &intensity, &point, entry), c.result)
        << "type " << c.data_type;
    EXPECT_FLOAT_EQ(mass, c.mass) << "type " << c.data_type;
    EXPECT_FLOAT_EQ(intensity, c.intensity) << "type " << c.data_type;
    EXPECT_EQ(point, c.point) << "type " << c.data_type;
  }
  // The same six bytes as a type-9 point and as its base peak.
  RawIndexEntry entry{};
  put16(entry.base_peak, 10);
  // A fraction with irregular bits and another exponent, so that the factor is tested apart from
  // round numbers. The point's mass is about 90.35 and the base peak's about 23130.
  put32(entry.base_peak + 2, (0x5A5A5Au << 9) | (7 << 4) | 2);
  float point_mass = 0, peak_mass = 0;
  ASSERT_EQ(RawDecodePoint(9, &point_mass, nullptr, entry.base_peak, 0), 0);
  ASSERT_EQ(RawDecodeBasePeak(9, &peak_mass, nullptr, nullptr, entry), 0);
  EXPECT_FLOAT_EQ(peak_mass, point_mass * 256);
}

TEST(RawFormatsTest, GeometryOfEveryDataType) {
  struct Case {
    int data_type;
    int result, bytes, records, points;
  } cases[] = {
      {0, 0, 4, 2400, 1},  {1, 0, 10, 960, 2},  {2, 0, 2, 4800, 1},  {3, 0, 2, 4800, 1},
      {4, 0, 10, 960, 4},  {5, 1, -1, -1, -1},  {6, 0, 10, 960, 4},  {7, 1, -1, -1, -1},
      {8, 0, 6, 1600, 1},  {9, 0, 6, 1600, 1},  {10, 0, 8, 1200, 1}, {11, 1, -1, -1, -1},
      {15, 1, -1, -1, -1}, {-1, 1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    // Set to -1 because an unknown type must return 1 without writing any of the three outputs; a
    // caller that ignores the result would go on with its old values.
    int bytes = -1, records = -1, points = -1;
    EXPECT_EQ(RawDataTypeGeometry(c.data_type, &bytes, &records, &points), c.result);
    EXPECT_EQ(bytes, c.bytes) << "type " << c.data_type;
    EXPECT_EQ(records, c.records) << "type " << c.data_type;
    EXPECT_EQ(points, c.points) << "type " << c.data_type;
    if (c.result == 0) {
      // A block must hold whole records. The accepted types all come to 9600 bytes, for example
      // 960 records of 10 bytes or 1600 of 6. Points per record matter separately: type 4 packs
      // four into its 10 bytes.
      EXPECT_LE(c.bytes * c.records, kDataBlockBytes);
    }
  }
}

TEST(RawFormatsTest, ReadsDescriptorAndIndexFieldByField) {
  std::vector<unsigned char> info(kFuncInfoSize, 0);
  // Three fields share this word: the type in bits 0 to 4, the ion mode in bits 5 to 9 and the
  // data type from bit 10. The values 1, 8 and 2 differ, so swapped fields would be noticed.
  put16(&info[0], 1 | (8 << 5) | (2 << 10));
  putf(&info[2], 0.5f);
  put32(&info[18], 3865);
  put16(&info[22], (3 << 8) | 20);
  putf(&info[28], 35.0f);
  // The last element of each array is the one that reveals a wrong size or start. This one
  // occupies bytes 156 to 159, directly before the start masses at 160.
  putf(&info[32 + 4 * 31], 1.25f);
  putf(&info[160 + 4 * 2], 534.5f);
  putf(&info[288 + 4 * 31], 600.0f);
  RawFuncInfo f = RawFuncInfoFromBytes(info.data());
  EXPECT_EQ(function_type(f), 1);
  EXPECT_EQ(ion_mode(f), 8);
  EXPECT_EQ(data_type(f), 2);
  EXPECT_FLOAT_EQ(+f.cycle_time, 0.5f);
  EXPECT_EQ(+f.scan_count, 3865);
  EXPECT_EQ(+f.energy_segments, (3 << 8) | 20);
  EXPECT_FLOAT_EQ(+f.low_mass, 35.0f);
  EXPECT_FLOAT_EQ(+f.dwell[31], 1.25f);
  EXPECT_FLOAT_EQ(+f.start_mass[2], 534.5f);
  EXPECT_FLOAT_EQ(+f.end_mass[31], 600.0f);

  unsigned char index[kIndexEntrySize] = {};
  put32(index, 9600);
  // Bits from 22 upward don't belong to the point count. Without the mask this entry would claim
  // more than eight million points instead of 123.
  put32(index + 4, (2u << 22) | 123);
  putf(index + 8, 1e6f);
  putf(index + 12, 1.5f);
  // The base peak's six bytes start at 16, so byte 21 is the last of them. It is set alone to pin
  // down the end of the field.
  index[21] = 0xAB;
  RawIndexEntry e = RawIndexEntryFromBytes(index);
  EXPECT_EQ(+e.data_offset, 9600);
  EXPECT_EQ(point_count(e), 123);
  EXPECT_FLOAT_EQ(+e.tic, 1e6f);
  EXPECT_FLOAT_EQ(+e.retention_time, 1.5f);
  EXPECT_EQ(+e.base_peak[5], 0xAB);
}

}  // namespace
}  // namespace rawreader
