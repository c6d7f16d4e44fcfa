// The byte fields, the scan rate and the date stamp shared by the vendor formats.
#include "datafiles/vendors/common/byte_fields.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "datafiles/vendors/common/date_stamp.h"
#include "datafiles/vendors/common/scan_rate.h"

namespace {

using namespace dorax::vendor;

// Checks the shared field helpers against bytes written out by hand: integers and floats in
// several byte orders, rounding into 32 bits, the scan rate and the date stamp. The tests are
// independent tables or round trips without shared state. Inputs are chosen so that a swapped
// byte, a sign extension or a missing clamp changes the result.
TEST(ByteFieldsTest, IntegersOfEveryOrder) {
  // The bytes all differ, so any wrong order shows. The last has its top bit set, which would
  // spread into the higher bytes if a signed char were widened.
  const char b[] = {'\x00', '\x01', '\x02', '\x03', '\x04', '\x05', '\x06', '\x87'};
  struct Case {
    const char* name;
    std::uint64_t got;
    std::uint64_t expected;
  } cases[] = {
      {"little 16", LittleU16(b), 0x0100},
      {"little 32", LittleU32(b), 0x03020100},
      {"little 64", LittleU64(b), 0x8706050403020100ull},
      {"big 16", BigU16(b), 0x0001},
      {"big 32", BigU32(b), 0x00010203},
      {"big 64", BigU64(b), 0x0001020304050687ull},
      {"word ordered", WordOrderedU32(b), (1u << 24) + 3 * 256 + 2},
      {"word ordered, low word's top bit", WordOrderedU32(b + 4), 0x05048706u},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(ByteFieldsTest, FloatsOfBothOrdersAndIbmSingles) {
  // The strings carry explicit lengths because they contain zero bytes. For the IBM single C2 76
  // A0 00, the sign is negative, the exponent 0x42 - 0x40 = 2 scales by 16^2, and the fraction
  // gives 0x76.A = 118.625.
  struct Case {
    std::string bytes;
    double (*read)(const char*);
    double expected;
  } cases[] = {
      {std::string("\x00\x00\x80\x3F", 4), [](const char* p) { return double{LittleFloat(p)}; }, 1},
      {std::string("\xC0\x20\x00\x00", 4), [](const char* p) { return double{BigFloat(p)}; }, -2.5},
      {std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8), LittleDouble, 1},
      {std::string("\x40\x59\x00\x00\x00\x00\x00\x00", 8), BigDouble, 100},
      {std::string("\x41\x10\x00\x00", 4), IbmFloat, 1},
      {std::string("\xC2\x76\xA0\x00", 4), IbmFloat, -118.625},
      {std::string("\x40\x80\x00\x00", 4), IbmFloat, 0.5},
      {std::string("\x00\x00\x00\x00", 4), IbmFloat, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.read(c.bytes.data()), c.expected) << c.expected;
}

TEST(ByteFieldsTest, PutsReadBackInTheirOrder) {
  char b[4];
  // The high word 0x0102 goes first, but each word is stored low byte first, giving 02 01 04 03.
  PutWordOrderedU32(b, 0x01020304);
  EXPECT_EQ(std::string(b, 4), std::string("\x02\x01\x04\x03", 4));
  PutLittleU32(b, 0x01020304);
  EXPECT_EQ(std::string(b, 4), std::string("\x04\x03\x02\x01", 4));
}

TEST(ByteFieldsTest, RoundedFieldValues) {
  // Halves round up, negatives and NaN become 0, and values past 32 bits stop at the maximum.
  struct Case {
    double value;
    std::uint32_t expected;
  } cases[] = {{0.5, 1}, {0.49, 0}, {-3, 0}, {12345.5, 12346}, {1e12, 0xFFFFFFFFu}, {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(RoundedU32(c.value), c.expected) << c.value;
}

TEST(ScanRateTest, UnknownWithoutTwoScansAtTwoTimes) {
  // The rate counts intervals, not scans: 11 scans from 1000 to 6000 ms are 10 intervals in 5
  // seconds, so 2 per second.
  struct Case {
    std::int64_t count;
    double t0, t1;
    double expected;
  } cases[] = {
      {0, 0, 0, -DBL_MAX},   {1, 500, 500, -DBL_MAX}, {5, 700, 700, -DBL_MAX},
      {11, 1000, 6000, 2.0}, {2, 0, 250, 4.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ScanRate(c.count, c.t0, c.t1), c.expected) << c.count << " " << c.t1;
}

TEST(DateStampTest, StampAndTextsReadBack) {
  std::tm time{};
  time.tm_mday = 7;
  // std::tm counts months from 0 and years from 1900, so 2 and 126 must read back as 3 and 2026.
  time.tm_mon = 2;
  time.tm_year = 126;
  time.tm_hour = 13;
  time.tm_min = 4;
  time.tm_sec = 59;
  char bytes[8];
  WriteDateStamp(bytes, time);
  const DateStamp stamp = ReadDateStamp(bytes);
  EXPECT_EQ(stamp.day, 7);
  EXPECT_EQ(stamp.month, 3);
  EXPECT_EQ(stamp.year, 2026);
  EXPECT_EQ(stamp.zero, 0);
  EXPECT_EQ(stamp.second, 59);
  EXPECT_EQ(stamp.minute, 4);
  EXPECT_EQ(stamp.hour, 13);
  char text[7];
  // The width of 6 stops before the zero byte and the x; blanks on both sides are trimmed, and the
  // seventh char of the buffer is for the terminator.
  CopyText(text, "  ab  \0x", 6);
  EXPECT_STREQ(text, "ab");
}

}  // namespace
