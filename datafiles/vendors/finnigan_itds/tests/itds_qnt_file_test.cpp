// TItQntFile: Finnigan QNT reports built from the byte layout and read through the library.
#include "datafiles/vendors/finnigan_itds/itds_qnt_file.h"

#include <gtest/gtest.h>

#include <string>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/tests/read_request.h"
#include "datafiles/vendors/testing/byte_builder.h"
#include "datafiles/vendors/testing/damaged_file.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::request_from_one;

// Two peaks; peak n has retention time 61 n s, reference 60 s.
std::string TwoPeaks() {
  vendor_testing::ByteBuilder b(128 + 2 * 256);
  b.text(1, " sample  ");
  for (int n = 1; n <= 2; ++n) {
    // Records of 256 bytes follow a 128-byte header, so peak 1 starts at 128 and peak 2 at 384;
    // the offsets below count from that start.
    const std::size_t r = 128 + (n - 1) * 256;
    // The bytes at 0x0E hold 0xD0 0x07, which is 2000 low byte first, and 9, 8, 23, which come
    // back as 23:08:09. The two halves of the value at 0x5A differ, so swapping them would turn
    // peak 1's 65538 into 131073. Peak 1 stores 0 at 0x64 and 0x68 to bring out the -1 answers,
    // peak 2 stores 3 and 4.
    b.le16(r + 0x09, static_cast<std::uint16_t>(7 * n))
        .raw(r + 0x0E, {1, 1, 0xD0, 0x07, 0, 9, 8, 23})
        .text(r + 0x16, "peak " + std::to_string(n) + "   ")
        .le16(r + 0x2C, 10)
        .le16(r + 0x2E, 20)
        .le16(r + 0x30, static_cast<std::uint16_t>(15 + n))
        .le16(r + 0x47, static_cast<std::uint16_t>(61 * n))
        .word32(r + 0x5A, 0x00010002u * n)
        .word32(r + 0x5E, 5000u * n)
        .le16(r + 0x64, n == 1 ? 0 : 3)
        .le16(r + 0x68, n == 1 ? 0 : 4)
        .text(r + 0x72, "ab    ")
        .le16(r + 0xC1, 60);
  }
  return b.bytes();
}

class ItdsQntFileTest : public ::testing::Test {
 protected:
  std::int16_t Open(const std::string& bytes) {
    return library_.ReadFileOpen(temp_.write("run.qnt", bytes).c_str(), kFormatFinniganQnt);
  }
  testing_support::TempDir temp_;
  // Declared after temp_, so it is destroyed first, while the directory object still exists.
  dorax::DataFileLibrary library_;
};

TEST_F(ItdsQntFileTest, GivesTheSampleAndItsPeakCount) {
  ASSERT_EQ(Open(TwoPeaks()), kStatusOk);
  QuantInfo info{};
  ReadRequest request = request_from_one(0);
  ASSERT_EQ(library_.ReadQuantInfo(&info, &request), kStatusOk);
  EXPECT_STREQ(info.sampleText, "sample");
  EXPECT_EQ(+info.kind, 203);
  EXPECT_EQ(+info.peakCount, 2);
  // 16 equals the word at 0x30 of peak 1, 15 + 1; peak 2 holds 17 there.
  EXPECT_EQ(+info.code, 16);
}

TEST_F(ItdsQntFileTest, ReadsEachPeak) {
  ASSERT_EQ(Open(TwoPeaks()), kStatusOk);
  struct Case {
    int number;
    std::int16_t status;
    double milliseconds, area, b, c;
  } cases[] = {{1, kStatusOk, 61000, 65538, -1, -1},
               {3, kStatusOutOfRange, 0, 0, 0, 0},
               {2, kStatusOk, 122000, 131076, 3, 4}};
  // The refused number 3 stands between two good reads, so the last row also shows that a refusal
  // leaves the open report readable.
  for (const Case& c : cases) {
    PeakInfo peak{};
    ReadRequest request = request_from_one(c.number);
    ASSERT_EQ(library_.ReadPeakInfo(&peak, &request), c.status) << c.number;
    // A refused read has nothing to compare; the zeros in its row are placeholders.
    if (c.status != kStatusOk) continue;
    EXPECT_DOUBLE_EQ(+peak.retentionTime, c.milliseconds);
    // Peak 1: 61 s less the 60 s reference gives 1000 ms; peak 2 gives 62000.
    EXPECT_DOUBLE_EQ(+peak.retentionShift, c.milliseconds - 60000);
    EXPECT_DOUBLE_EQ(+peak.area, c.area);
    EXPECT_DOUBLE_EQ(+peak.height, 5000.0 * c.number);
    EXPECT_EQ(std::string(peak.name), "peak " + std::to_string(c.number));
    EXPECT_EQ(+peak.peakWord, 7 * c.number);
    EXPECT_EQ(+peak.numbers[0], 10);
    EXPECT_EQ(+peak.numbers[2], 15 + c.number);
    EXPECT_EQ(+peak.words[0], 5 + c.number);
    EXPECT_EQ(+peak.words[2], -1);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(peak.items[0]), c.b);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(peak.items[1]), c.c);
    EXPECT_STREQ(static_cast<char*>(peak.items[2]), "ab");
    EXPECT_STREQ(peak.dateText, "1 Jan, 2000   23:08:09");
  }
}

TEST(ItdsQntDamageTest, DamagedCopiesGiveStatusCodesOnly) {
  vendor_testing::CheckDamagedCopies(TwoPeaks(), kFormatFinniganQnt, "run.qnt");
}

}  // namespace
