// The ChemStation codec: packed abundances, m/z and number writers, counted texts.
#include "datafiles/core/chemstation/ms_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the codec against tables of worked results: values go in through the writers, and the
// stored bits and the values read back are compared with what each row states. The rows sit at the
// edges, where a number is rounded, cut or clamped and where a text outgrows its slot. The tests
// share no state and can run in any order.
TEST(MsFormatTest, PacksAbundancesToTheNearestRepresentableValue) {
  struct Case {
    double value;
    std::uint16_t packed;
    double unpacked;
  } cases[] = {
      {16383, 0x3FFF, 16383},   {16384, 0x4800, 16384},   {16385, 0x4800, 16384},
      {131064, 0x7FFF, 131064}, {131065, 0x8800, 131072}, {8388096, 0xFFFF, 8388096},
      {9e9, 0xFFFF, 8388096},   {0.4, 0x0000, 0},         {0.6, 0x0001, 1},
      {-5, 0x0000, 0},          {0, 0x0000, 0},
  };
  // In these rows the top two bits act as a power of 8 over a 14-bit number. 0x4800 is 2048 * 8 =
  // 16384, which 16385 also rounds to, and 0x8800 is 2048 * 64 = 131072.
  for (const Case& c : cases) {
    EXPECT_EQ(PackAbundance(c.value), c.packed) << c.value;
    EXPECT_DOUBLE_EQ(UnpackAbundance(c.packed), c.unpacked) << c.value;
    std::uint8_t bytes[2];
    EncodeAbundance(c.value, bytes);
    EXPECT_DOUBLE_EQ(DecodeAbundance(bytes), c.unpacked) << c.value;
  }
}

TEST(MsFormatTest, BigEndianNumbersAndTheirLimits) {
  std::uint8_t bytes[4];
  WriteBE32(0x01320000, bytes);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[1], 0x32);
  EXPECT_EQ(ReadBE32(bytes), 0x01320000u);
  WriteBE16(0xABCD, bytes);
  EXPECT_EQ(ReadBE16(bytes), 0xABCD);

  struct MzCase {
    double stored;
    std::uint16_t expected;
  } mz_cases[] = {{50.04 * 20, 1000}, {3276.75 * 20, 0xFFFF}, {65534.9, 65534}, {0, 0}};
  // Fractions are cut, not rounded: 50.04 * 20 is 1000.8 and is stored as 1000.
  for (const MzCase& c : mz_cases) {
    WriteMzBE16(c.stored, bytes);
    EXPECT_EQ(ReadBE16(bytes), c.expected) << c.stored;
  }
  struct DoubleCase {
    double value;
    std::uint32_t expected;
  } double_cases[] = {{-3, 0}, {0, 0}, {12.9, 12}, {5e9, 0xFFFFFFFFu}};
  for (const DoubleCase& c : double_cases) {
    WriteDoubleBE32(c.value, bytes);
    EXPECT_EQ(ReadBE32(bytes), c.expected) << c.value;
  }
  WriteFloatBE32(-1.0f, bytes);
  EXPECT_EQ(ReadBE32(bytes), 0u);
}

TEST(MsFormatTest, SwapsWordAndDwordGroups) {
  std::uint8_t group[6] = {1, 2, 3, 4, 5, 6};
  // The first two bytes are reversed as one group and the last four as another.
  SwapWordDword(group);
  const std::uint8_t expected[6] = {2, 1, 6, 5, 4, 3};
  EXPECT_EQ(std::memcmp(group, expected, 6), 0);
}

TEST(MsFormatTest, CountedTextsAreCutToTheirSlot) {
  std::uint8_t slot[1 + 8] = {};
  TextToSlot("a long instrument name", 8, slot);
  EXPECT_EQ(slot[0], 8);
  char text[9];
  SlotToText(slot, 8, text);
  EXPECT_STREQ(text, "a long i");

  // The length byte claims 200 characters, but the slot size of 8 must bound the read.
  std::uint8_t oversized[1 + 8] = {200, 'x', 'y', 'z', 'w', 'v', 'u', 't', 's'};
  SlotToText(oversized, 8, text);
  EXPECT_STREQ(text, "xyzwvuts");

  char small[4];
  // The size counts the terminator, so 4 bytes keep 3 characters.
  CopyTextLimited("abcdef", small, sizeof small);
  EXPECT_STREQ(small, "abc");
  CopyTextLimited(nullptr, small, sizeof small);
  EXPECT_STREQ(small, "");
}

}  // namespace
