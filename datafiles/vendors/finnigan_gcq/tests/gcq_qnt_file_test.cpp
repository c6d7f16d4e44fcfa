// TGCQQntFile: Finnigan QD reports built from the byte layout and read through the library.
#include "datafiles/vendors/finnigan_gcq/gcq_qnt_file.h"

#include <gtest/gtest.h>

#include <string>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/tests/read_request.h"
#include "datafiles/vendors/testing/byte_builder.h"
#include "datafiles/vendors/testing/damaged_file.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::request_from_one;

// Three peaks; peak n has retention time n x 61 s, reference 60 s, height 1000 n.
std::string ThreePeaks() {
  // The buffer holds a 512-byte header and three records of 1024 bytes.
  vendor_testing::ByteBuilder b(512 + 3 * 1024);
  b.text(1, "sample text   ");
  for (int n = 1; n <= 3; ++n) {
    // Peak n starts at 512 + (n - 1) x 1024, so peak 2 starts at 1536, and the offsets below count
    // from there.
    const std::size_t r = 512 + (n - 1) * 1024;
    // The stored times are in 0.1 ms: peak 2 gets 610000 x 2 = 1220000, which is 122 s. Its two
    // words at 0xA6 and 0xA8 are zero, so one peak shows how absent values read.
    b.le16(r + 0x10, static_cast<std::uint16_t>(40 + n))
        .raw(r + 0x16, {3, 11, 0xE9, 0x07, 0, 5, 6, 7})
        .text(r + 0x1E, "  compound " + std::to_string(n))
        .le16(r + 0x6E, static_cast<std::uint16_t>(0xFFF0 + n))
        .le32(r + 0x78, 600000)
        .le32(r + 0x7C, 610000u * n)
        .le32(r + 0x98, 1000u * n)
        .le16(r + 0xA6, n == 2 ? 0 : 9)
        .le16(r + 0xA8, n == 2 ? 0 : 65535)
        .text(r + 0xC0, "Q1   ");
  }
  return b.bytes();
}

class GcqQntFileTest : public ::testing::Test {
 protected:
  // The bytes go through a real file because the library opens by path. The format id is passed
  // in, so these tests do not depend on format detection.
  std::int16_t Open(const std::string& bytes) {
    return library_.ReadFileOpen(temp_.write("run.dq", bytes).c_str(), kFormatFinniganQd);
  }
  testing_support::TempDir temp_;
  dorax::DataFileLibrary library_;
};

TEST_F(GcqQntFileTest, GivesTheSampleAndItsPeakCount) {
  ASSERT_EQ(Open(ThreePeaks()), kStatusOk);
  QuantInfo info{};
  ReadRequest request = request_from_one(0);
  ASSERT_EQ(library_.ReadQuantInfo(&info, &request), kStatusOk);
  EXPECT_STREQ(info.sampleText, "sample text");
  EXPECT_EQ(+info.kind, 203);
  EXPECT_EQ(+info.peakCount, 3);
  EXPECT_EQ(+info.code, 16);
}

TEST_F(GcqQntFileTest, ReadsEachPeakAndRefusesNumbersOutsideTheFile) {
  ASSERT_EQ(Open(ThreePeaks()), kStatusOk);
  // The refused numbers 4 and 0 stand between good ones, so peak 3 also shows that a refusal does
  // not spoil the next request.
  struct Case {
    int number;
    std::int16_t status;
    double seconds;
    double valueB, valueC;
  } cases[] = {{1, kStatusOk, 61, 9, 65535},
               {2, kStatusOk, 122, -1, -1},
               {4, kStatusOutOfRange, 0, 0, 0},
               {0, kStatusOutOfRange, 0, 0, 0},
               {3, kStatusOk, 183, 9, 65535}};
  for (const Case& c : cases) {
    PeakInfo peak{};
    ReadRequest request = request_from_one(c.number, kTimeUnitSeconds);
    ASSERT_EQ(library_.ReadPeakInfo(&peak, &request), c.status) << c.number;
    if (c.status != kStatusOk) continue;
    EXPECT_DOUBLE_EQ(+peak.retentionTime, c.seconds) << c.number;
    // The shift stays in milliseconds although the request asks for seconds: peak 2 gives 122000 -
    // 60000 = 62000.
    EXPECT_DOUBLE_EQ(+peak.retentionShift, c.seconds * 1000 - 60000) << c.number;
    EXPECT_EQ(std::string(peak.name), "compound " + std::to_string(c.number));
    EXPECT_STREQ(peak.dateText, "3 Nov, 2025    7:06:05") << c.number;
    EXPECT_DOUBLE_EQ(+peak.height, 1000.0 * c.number);
    EXPECT_EQ(+peak.peakWord, 40 + c.number);
    // 0xFFF1 to 0xFFF3 lie above 32767, so a signed 16-bit read would come out negative and fail
    // here.
    EXPECT_EQ(+peak.numbers[1], 0xFFF0 + c.number);
    EXPECT_EQ(+peak.numbers[0], -1);
    EXPECT_EQ(+peak.words[2], -1);
    // Peak 2 stores zeros for these two items and must give -1 for both; 65535 in the other peaks
    // must stay positive.
    EXPECT_DOUBLE_EQ(*static_cast<double*>(peak.items[0]), c.valueB) << c.number;
    EXPECT_DOUBLE_EQ(*static_cast<double*>(peak.items[1]), c.valueC) << c.number;
    EXPECT_STREQ(static_cast<char*>(peak.items[2]), "Q1");
  }
}

TEST(GcqQntDamageTest, DamagedCopiesGiveStatusCodesOnly) {
  vendor_testing::CheckDamagedCopies(ThreePeaks(), kFormatFinniganQd, "run.dq");
}

}  // namespace
