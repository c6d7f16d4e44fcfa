// The Saturn XMS class over stand-in workstation libraries kept beside this test program.
#include "datafiles/vendors/varian_saturn/s2k_xms_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/varian_saturn/tests/saturn_fake.h"
#include "platform/testing/temp_dir.h"

namespace {

using saturn_testing::SimpleScans;
using saturn_testing::TestScan;
using saturn_testing::WriteScans;

class SaturnXmsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake_.present()) << "the stand-in libraries are not beside the test program";
    path_ = temp_.file("run.xms");
  }

  saturn_testing::FakeSectionLibrary fake_{"wsdata.dll"};
  testing_support::TempDir temp_;
  std::string path_;
  dorax::DataFileLibrary library_;
  HeaderInfo header_{};
};

TEST_F(SaturnXmsTest, SaturnFilesAreReadByTheXmsClassWithTheSaturn2000Id) {
  std::int16_t flags = -1;
  // Beyond checking the flags, this call comes before the open on purpose: it refreshes the table
  // of library_, after which id 21 leads to the XMS class.
  ASSERT_EQ(library_.GetSupportedFormatInfo(26, nullptr, nullptr, &flags), 1);
  EXPECT_EQ(flags, 11);
  // A new library has not refreshed its table, so its id 21 is still the Saturn 2000 class; the
  // XMS class writes the same run as id 26.
  const std::string sms = temp_.file("run.sms");
  ASSERT_EQ(WriteScans(sms, kFormatSaturnXms, SimpleScans(3)), kStatusOk);
  ASSERT_EQ(library_.ReadFileOpen(sms.c_str(), kFormatSaturn2000), kStatusOk);
  dorax::TGenericFile& object = *library_.read_context().objects[0];
  EXPECT_STREQ(object.className, "TS2kXMSFile");
  EXPECT_EQ(object.GetFileType(), kNotADataFile);
  ReadRequest request{};
  ASSERT_EQ(library_.ReadHeaderInfo(&header_, &request), kStatusOk);
  // The two ids differ here: the header reports 21, the id the file was opened with, while the
  // object reports 26, its own format, once the header has been read.
  EXPECT_EQ(+header_.formatId, kFormatSaturn2000);
  EXPECT_EQ(object.GetFileType(), kFormatSaturnXms);
  EXPECT_EQ(+header_.scanCount, 3);
}

TEST_F(SaturnXmsTest, SelectedIonWindowSumsThePointsAsStored) {
  TestScan scan;
  scan.masses = {77.9, 78.0, 78.1};
  scan.abundances = {1, 2, 4};
  ASSERT_EQ(WriteScans(path_, kFormatSaturnXms, {scan}), kStatusOk);
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatSaturnXms), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  request.number = 1;
  // Only 78.0 lies between 77.95 and 78.05, so the sum is 2. Had the masses been rounded to whole
  // numbers, all three points would sit at 78 and could not be told apart. ReadSEL is called
  // straight after the open, without a header read.
  double low[] = {77.95, 0};
  double high[] = {78.05, 0};
  request.lowMasses = low;
  request.highMasses = high;
  double value = 0;
  SignalPoint point{0, &value};
  ASSERT_EQ(library_.ReadSEL(&point, &request), kStatusOk);
  EXPECT_EQ(value, 2);
}

TEST_F(SaturnXmsTest, ReadCloseFailsWhenTheSectionDoesNotClose) {
  ASSERT_EQ(WriteScans(path_, kFormatSaturnXms, SimpleScans(2)), kStatusOk);
  fake_.Reset();
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatSaturnXms), kStatusOk);
  dorax::TGenericFile& object = *library_.read_context().objects[0];
  fake_.Fail("CloseAcquSection");
  EXPECT_EQ(object.CloseRead(), kStatusReadFailure);
  // Passing null lifts the failure, so the second CloseRead can close the section that the first
  // one had to keep.
  fake_.Fail(nullptr);
  EXPECT_EQ(object.CloseRead(), kStatusOk) << "the section is kept and closes later";
  EXPECT_EQ(fake_.Calls("CloseAcquSection"), 2);
}

TEST_F(SaturnXmsTest, ScansKeepTheirMassesAndValuesAsGiven) {
  TestScan scan;
  scan.time = 1234.5;
  // These are the values that the Saturn 2000 format rounds or cuts. Here they come back exactly,
  // and the total stays 36.89; only the header's highest mass (101.25 to 101) and the base-peak
  // intensity (20.2 to 20) lose their fraction.
  scan.masses = {44.49, 44.5, 101.25};
  scan.abundances = {10.7, 20.2, 5.99};
  ASSERT_EQ(WriteScans(path_, kFormatSaturnXms, {scan}), kStatusOk);
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatSaturnXms), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  ASSERT_EQ(library_.ReadHeaderInfo(&header_, &request), kStatusOk);
  EXPECT_EQ(+header_.massHigh, 101) << "the highest mass is kept whole";
  ASSERT_NE(+header_.title, nullptr);
  EXPECT_STREQ(header_.title, "");
  request.number = 1;
  ScanRecord record{};
  ASSERT_EQ(library_.ReadRecord(&record, &request), kStatusOk);
  ASSERT_EQ(+record.pointCount, 3);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(+record.masses[i], scan.masses[i]) << i;
    EXPECT_EQ(+record.abundances[i], scan.abundances[i]) << i;
  }
  EXPECT_DOUBLE_EQ(+record.time, 1234.5);
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 10.7 + 20.2 + 5.99);
  EXPECT_EQ(+record.highMass, 101.25);
  EXPECT_EQ(+record.lowMass, 44.49);
  EXPECT_EQ(+record.basePeakMass, 44.5);
  EXPECT_EQ(+record.basePeakIntensity, 20) << "the base-peak intensity is stored in 32 bits";
  EXPECT_EQ(+record.massPrecision, 1.0) << "the acquisition record's mass precision";
}

TEST_F(SaturnXmsTest, HeaderTextsComeFromTheAcquisitionRecord) {
  ASSERT_EQ(WriteScans(path_, kFormatSaturnXms, SimpleScans(2)), kStatusOk);
  struct Case {
    // Offsets count bytes, and a character takes two: the first text has 22 characters, or 44
    // bytes, and 922 + 44 = 966 is where the next one begins.
    int offset;
    std::u16string text;
    // A pointer to member lets one loop check four different header fields.
    char* HeaderInfo::*field;
    const char* expected;
  } cases[] = {
      {922, u"abcdefghijklmnopqrstuv", &HeaderInfo::miscText, "abcdefghijklmnopqrstu"},
      {966, u"a comment  ", &HeaderInfo::commentText, "a comment"},
      {1478, u"operator", &HeaderInfo::operatorName, "operator"},
      {1562, u"the title    and more", &HeaderInfo::title, "the title"},
  };
  // The texts are planted after the write and before the open, so the header read finds them in
  // the record.
  for (const Case& c : cases) fake_.SetText(c.offset, c.text);
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatSaturnXms), kStatusOk);
  ReadRequest request{};
  ASSERT_EQ(library_.ReadHeaderInfo(&header_, &request), kStatusOk);
  for (const Case& c : cases) {
    const char* text = header_.*c.field;
    ASSERT_NE(text, nullptr) << c.offset;
    EXPECT_STREQ(text, c.expected) << c.offset;
  }
}

TEST(SaturnXmsTextTest, RunTextsAreCutAtTheirFirstDoubleBlank) {
  struct Case {
    std::u16string wide;
    int width;
    const char* text;
  } cases[] = {
      {u"Sample 1            ", 22, "Sample 1"},
      {u"abcdefghijklmnopqrstuv", 22, "abcdefghijklmnopqrstu"},
      {u"a b c", 22, "a b c"},
      {u"ab  ", 4, "ab "},  // the pair at n - 2 is not looked at
      {u"Caf\u00e9 \u20ac", 22, "Caf\xe9 ?"},
      {u"", 22, ""},
  };
  for (const Case& c : cases) {
    std::u16string field = c.wide;
    field.resize(static_cast<std::size_t>(c.width), u'\0');
    // Filled with x, so a missing terminator would show up in the comparison instead of being
    // hidden by zeros.
    std::string out(static_cast<std::size_t>(c.width), 'x');
    dorax::saturn::NarrowRunText(reinterpret_cast<const std::uint16_t*>(field.data()), c.width,
                                 out.data());
    EXPECT_STREQ(out.c_str(), c.text) << c.width;
  }
}

TEST(SaturnXmsRoundTripTest, ReferenceRunReadsBackEveryScanThatFitsThePointList) {
  int beyond = 0;
  saturn_testing::CheckReferenceRoundTrip(
      kFormatSaturnXms, "reference.xms", [](double m) { return std::trunc(m); },
      [](const std::vector<double>& masses, const std::vector<double>& abundances,
         const ScanRecord& record, int n) {
        ASSERT_EQ(+record.pointCount, masses.size()) << n;
        for (std::size_t i = 0; i < masses.size(); ++i) {
          ASSERT_EQ(+record.masses[i], masses[i]) << n << " " << i;
          ASSERT_EQ(+record.abundances[i], abundances[i]) << n << " " << i;
        }
      },
      &beyond);
  std::printf("scans beyond the point list's room: %d\n", beyond);
}

}  // namespace
