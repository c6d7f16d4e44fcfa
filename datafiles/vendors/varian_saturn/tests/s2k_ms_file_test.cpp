// The Saturn 2000 class over stand-in workstation libraries kept beside this test program.
#include "datafiles/vendors/varian_saturn/s2k_ms_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/varian_saturn/tests/saturn_fake.h"
#include "platform/testing/temp_dir.h"

namespace {

using saturn_testing::SimpleScans;
using saturn_testing::TestScan;
using saturn_testing::WriteScans;

class Saturn2000Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake_.present()) << "the stand-in libraries are not beside the test program";
    path_ = temp_.file("run.sms");
  }

  // Opens the written run with id 21 and reads its header.
  void OpenRun(ReadRequest& request) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // with whatever header_ and request hold. A test that must stop here has to check for the
    // failure itself.
    ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatSaturn2000), kStatusOk);
    ASSERT_EQ(library_.ReadHeaderInfo(&header_, &request), kStatusOk);
  }

  saturn_testing::FakeSectionLibrary fake_{"wsmsdata.dll"};
  testing_support::TempDir temp_;
  std::string path_;
  dorax::DataFileLibrary library_;
  HeaderInfo header_{};
};

TEST_F(Saturn2000Test, TableKeepsTheSaturn2000RowAndClearsTheXmsRow) {
  std::int16_t flags = -1;
  ASSERT_EQ(library_.GetSupportedFormatInfo(21, nullptr, nullptr, &flags), 1);
  EXPECT_EQ(flags, 11);
  ASSERT_EQ(library_.GetSupportedFormatInfo(26, nullptr, nullptr, &flags), 1);
  EXPECT_EQ(flags, 0);
}

TEST_F(Saturn2000Test, FindsTheRequestedScanCountingFromOneOrByItsNumber) {
  // Three scans starting at file number 5 are numbered 5, 6 and 7. Counting from one, request 3
  // therefore gives file scan 5 + 3 - 1 = 7; with numberFromOne at 0 the request is the file
  // number itself. The cases take both ends and the first number outside them.
  ASSERT_EQ(WriteScans(path_, kFormatSaturn2000, SimpleScans(3), 5), kStatusOk);
  struct Case {
    std::int32_t numberFromOne;
    std::int32_t number;
    std::int16_t status;
    std::int32_t fileScan;
  } cases[] = {
      {1, 1, kStatusOk, 5},         {1, 3, kStatusOk, 7},         {1, 0, kStatusOutOfRange, 0},
      {1, 4, kStatusOutOfRange, 0}, {0, 5, kStatusOk, 5},         {0, 7, kStatusOk, 7},
      {0, 4, kStatusOutOfRange, 0}, {0, 8, kStatusOutOfRange, 0},
  };
  ReadRequest request{};
  OpenRun(request);
  for (const Case& c : cases) {
    request.numberFromOne = c.numberFromOne;
    request.number = c.number;
    ScanRecord record{};
    ASSERT_EQ(library_.ReadRecord(&record, &request), c.status) << c.numberFromOne << c.number;
    if (c.status == kStatusOk) {
      // The unary plus hands the macro a copy of the value; without it the macro would bind a
      // reference to the record's field itself.
      EXPECT_EQ(+record.fileScanNumber, c.fileScan);
    }
  }
}

TEST_F(Saturn2000Test, FindsScansThroughTheChromatogramOfTheirSegment) {
  ASSERT_EQ(WriteScans(path_, kFormatSaturn2000, SimpleScans(6)), kStatusOk);
  // The numbers are first and last scans in pairs: one segment covers scans 1 to 2, the other 4 to
  // 5. Scans 3 and 6 are in the file but in no segment, so they are out of range, and the header
  // ends at scan 5 with time 4000 and total 500 rather than at scan 6 with 5000 and 600.
  fake_.SetSegments({1, 2, 4, 5});
  ReadRequest request{};
  OpenRun(request);
  EXPECT_DOUBLE_EQ(+header_.startTime, 0);
  EXPECT_DOUBLE_EQ(+header_.endTime, 4000);
  EXPECT_DOUBLE_EQ(+header_.rangeLow, 100) << "lowest total of the chromatograms";
  EXPECT_DOUBLE_EQ(+header_.rangeHigh, 500);
  struct Case {
    std::int32_t number;
    std::int16_t status;
  } cases[] = {{1, kStatusOk}, {2, kStatusOk}, {3, kStatusOutOfRange},
               {4, kStatusOk}, {5, kStatusOk}, {6, kStatusOutOfRange}};
  for (const Case& c : cases) {
    request.numberFromOne = 0;
    request.number = c.number;
    double value = 0;
    SignalPoint point{0, &value};
    ASSERT_EQ(library_.ReadSignal(&point, &request), c.status) << c.number;
    if (c.status != kStatusOk) continue;
    EXPECT_DOUBLE_EQ(+point.time, 1000.0 * (c.number - 1)) << c.number;
    EXPECT_DOUBLE_EQ(value, 100.0 * c.number) << c.number;
    ScanRecord record{};
    ASSERT_EQ(library_.ReadRecord(&record, &request), kStatusOk) << c.number;
    EXPECT_EQ(+record.fileScanNumber, c.number);
  }
  // Closed by hand so that the count of live chromatograms is taken after the reader has let go of
  // them; the fixture would close too late for the check.
  library_.ReadFileClose();
  EXPECT_EQ(fake_.LiveChromatograms(), 0) << "each segment's chromatogram is freed";
}

TEST_F(Saturn2000Test, TellsItsTypeOnlyOnceTheIndexIsRead) {
  ASSERT_EQ(WriteScans(path_, kFormatSaturn2000, SimpleScans(2)), kStatusOk);
  ASSERT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatSaturn2000), kStatusOk);
  // The object behind the open file is looked at directly, because the type it reports changes
  // between the open and the header read while the object stays the same.
  dorax::TGenericFile& object = *library_.read_context().objects[0];
  EXPECT_STREQ(object.className, "TS2kMSFile");
  EXPECT_EQ(object.GetFileType(), kNotADataFile);
  ReadRequest request{};
  ASSERT_EQ(library_.ReadHeaderInfo(&header_, &request), kStatusOk);
  EXPECT_EQ(object.GetFileType(), kFormatSaturn2000);
  EXPECT_EQ(+header_.formatId, kFormatSaturn2000);
}

// Ten scans are announced through FillHeaderInfo, and the tenth WriteRecord triggers both run
// records. The counts are checked after each scan, to catch records put too early, and again after
// the close, which must not put them a second time.
TEST_F(Saturn2000Test, WritesTheRunRecordsOnceAfterTheLastAnnouncedScan) {
  dorax::DataFileLibrary writer;
  ASSERT_EQ(writer.WriteFileOpen(path_.c_str(), kFormatSaturn2000), kStatusOk);
  HeaderInfo header{};
  header.firstScan = 1;
  header.scanCount = 10;
  ASSERT_EQ(writer.FillHeaderInfo(&header), kStatusOk);
  double mass = 40;
  double abundance = 7;
  for (int n = 1; n <= 10; ++n) {
    ScanRecord record{};
    record.time = 500.0 * n;
    record.pointCount = 1;
    record.masses = &mass;
    record.abundances = &abundance;
    ASSERT_EQ(writer.WriteRecord(&record), kStatusOk);
    EXPECT_EQ(fake_.Calls("PutAcquInfo"), n == 10 ? 1 : 0) << n;
    EXPECT_EQ(fake_.Calls("PutSegmentInfo"), n == 10 ? 1 : 0) << n;
  }
  ASSERT_EQ(writer.WriteFileClose(), kStatusOk);
  EXPECT_EQ(fake_.Calls("PutAcquInfo"), 1);
  EXPECT_EQ(fake_.Calls("PutSegmentInfo"), 1);
}

TEST_F(Saturn2000Test, RunClosedBeforeItsAnnouncedCountHoldsTheScansWritten) {
  // Announces ten scans from number 1 but writes four. The header must follow what was written:
  // last scan 4, and an end time of 1000 * 3 = 3000.
  ASSERT_EQ(WriteScans(path_, kFormatSaturn2000, SimpleScans(4), 1, 10), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  OpenRun(request);
  EXPECT_EQ(+header_.scanCount, 4);
  EXPECT_EQ(+header_.lastScan, 4);
  EXPECT_DOUBLE_EQ(+header_.endTime, 3000);
  request.number = 4;
  ScanRecord record{};
  EXPECT_EQ(library_.ReadRecord(&record, &request), kStatusOk);
}

TEST_F(Saturn2000Test, FailedRecordsAtTheCloseAreAFailedWrite) {
  // With four of ten announced scans written, the run records are still due when the file closes.
  // WriteRecord succeeds throughout, so the failure can reach the caller only through the status
  // of WriteFileClose, which WriteScans returns when nothing failed earlier.
  fake_.Fail("PutAcquInfo");
  EXPECT_EQ(WriteScans(path_, kFormatSaturn2000, SimpleScans(4), 1, 10), kStatusWriteFailure);
}

TEST_F(Saturn2000Test, WritesMassesAsWholeNumbersAndAbundancesTruncated) {
  TestScan scan;
  // The first two masses lie on either side of the rounding point: 44.49 becomes 44 and 44.5
  // becomes 45. Abundances drop their fraction instead, so 5.99 becomes 5.
  scan.masses = {44.49, 44.5, 101.0};
  scan.abundances = {10.7, 20.2, 5.99};
  ASSERT_EQ(WriteScans(path_, kFormatSaturn2000, {scan}), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  OpenRun(request);
  request.number = 1;
  ScanRecord record{};
  ASSERT_EQ(library_.ReadRecord(&record, &request), kStatusOk);
  ASSERT_EQ(+record.pointCount, 3);
  const double masses[] = {44, 45, 101};
  const double abundances[] = {10, 20, 5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(+record.masses[i], masses[i]) << i;
    EXPECT_EQ(+record.abundances[i], abundances[i]) << i;
  }
  EXPECT_EQ(+record.highMass, 101);
  EXPECT_EQ(+record.lowMass, 44);
  EXPECT_EQ(+record.basePeakMass, 45);
  // The total is summed before it is cut: 10.7 + 20.2 + 5.99 = 36.89 gives 36, while the stored
  // abundances 10, 20 and 5 would add up to 35.
  EXPECT_EQ(+record.totalIntensity, 36) << "the total 36.89 truncated";
  EXPECT_EQ(+record.massPrecision, 1.0);
  EXPECT_EQ(+header_.massHigh, 101);
}

TEST_F(Saturn2000Test, ReadsAScanWithMorePointsThanEveryScanBeforeIt) {
  TestScan small;
  small.masses = {4};
  small.abundances = {1};
  TestScan large;
  large.time = 1000;
  // The highest mass of the run is 4, which leaves room for 5 points, so this scan just fits. The
  // repeated mass 4 must come back as two points, not merged. Reading the one-point scan first
  // shows that the room does not depend on the scan read before.
  large.masses = {1, 2, 3, 4, 4};
  large.abundances = {10, 20, 30, 40, 50};
  ASSERT_EQ(WriteScans(path_, kFormatSaturn2000, {small, large}), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  OpenRun(request);
  ScanRecord record{};
  request.number = 1;
  ASSERT_EQ(library_.ReadRecord(&record, &request), kStatusOk);
  request.number = 2;
  ASSERT_EQ(library_.ReadRecord(&record, &request), kStatusOk);
  ASSERT_EQ(+record.pointCount, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(+record.masses[i], large.masses[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(+record.abundances[i], large.abundances[static_cast<std::size_t>(i)]) << i;
  }
}

TEST_F(Saturn2000Test, PointListBeyondItsRoomIsAReadFailure) {
  TestScan scan;
  scan.masses = {1, 1, 2, 2, 2};  // the run's highest mass 2 leaves room for 3 points
  scan.abundances = {1, 2, 3, 4, 5};
  ASSERT_EQ(WriteScans(path_, kFormatSaturn2000, {scan}), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  // The header still reads without error; the refusal comes only when the scan itself is asked
  // for.
  OpenRun(request);
  request.number = 1;
  ScanRecord record{};
  EXPECT_EQ(library_.ReadRecord(&record, &request), kStatusReadFailure);
}

TEST_F(Saturn2000Test, ScanRateIsUnknownWhenTheRunHasNoDuration) {
  struct Case {
    std::vector<TestScan> scans;
    // One scan starts and ends at time 0, so there is no duration to divide by and the rate is
    // -DBL_MAX. Three scans span 2000 ms, which gives (3 / 60) / (2000 / 60000) = 0.05 / 0.0333 =
    // 1.5.
    double rate;
  } cases[] = {{SimpleScans(1), -DBL_MAX}, {SimpleScans(3), 3 / 60.0 / (2000 / 60000.0)}};
  for (const Case& c : cases) {
    ASSERT_EQ(WriteScans(path_, kFormatSaturn2000, c.scans), kStatusOk);
    ReadRequest request{};
    OpenRun(request);
    EXPECT_DOUBLE_EQ(+header_.scanRate, c.rate) << c.scans.size();
    // The next case writes to the same path, so the run has to be closed first.
    library_.ReadFileClose();
  }
}

TEST_F(Saturn2000Test, DateTextIsTheLocalStartTimeWithoutALineEnd) {
  ASSERT_EQ(WriteScans(path_, kFormatSaturn2000, SimpleScans(3)), kStatusOk);
  ReadRequest request{};
  OpenRun(request);
  ASSERT_NE(+header_.dateText, nullptr);
  const std::string date = header_.dateText;
  // The layout is that of asctime, such as "Thu Jan  1 00:00:00 1970", which has 24 characters
  // once its line feed is gone. Only the length and the separators are checked, so the result does
  // not depend on the clock or time zone.
  ASSERT_EQ(date.size(), 24u) << date;
  EXPECT_EQ(date.find('\n'), std::string::npos);
  EXPECT_EQ(date[3], ' ');
  EXPECT_EQ(date[13], ':');
  EXPECT_EQ(date[16], ':');
}

TEST_F(Saturn2000Test, SelectedIonWindowsSumTheScanPoints) {
  TestScan scan;
  scan.masses = {43, 44, 45, 60};
  scan.abundances = {1, 2, 4, 8};
  ASSERT_EQ(WriteScans(path_, kFormatSaturn2000, {scan}), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  OpenRun(request);
  request.number = 1;
  // Windows are pairs taken from both arrays, and the closing 0 ends the list, which is why values
  // needs only three places. Both bounds are included: 44 to 45 sums 2 + 4 = 6, and 50 to 70 holds
  // only the 8 at mass 60.
  double low[] = {44, -1, 50, 0};
  double high[] = {45, 0, 70, 0};
  request.lowMasses = low;
  request.highMasses = high;
  double values[3] = {};
  SignalPoint point{0, values};
  ASSERT_EQ(library_.ReadSEL(&point, &request), kStatusOk);
  EXPECT_EQ(values[0], 6);
  EXPECT_EQ(values[1], 15) << "a -1 window gives the scan's total";
  EXPECT_EQ(values[2], 8);
  // A window whose low bound lies above its high bound is refused with a status of its own instead
  // of giving an empty sum.
  double bad_low[] = {50, 0};
  double bad_high[] = {40, 0};
  request.lowMasses = bad_low;
  request.highMasses = bad_high;
  EXPECT_EQ(library_.ReadSEL(&point, &request), kStatusBadMassWindow);
}

TEST_F(Saturn2000Test, FailingLibraryCallsGiveTheirStatus) {
  ASSERT_EQ(WriteScans(path_, kFormatSaturn2000, SimpleScans(2)), kStatusOk);
  struct Case {
    const char* failing;
    std::int16_t open;
    std::int16_t header;
  } cases[] = {
      {"OpenAcquSection", kStatusReadFailure, kStatusReadFailure},
      {"GetAcquInfo", kStatusOk, kStatusReadFailure},
      {"GetSegmentInfo", kStatusOk, kStatusReadFailure},
      {"GetVirtualChrom", kStatusOk, kStatusReadFailure},
  };
  for (const Case& c : cases) {
    fake_.Reset();
    fake_.Fail(c.failing);
    ReadRequest request{};
    // EXPECT rather than ASSERT, since the header read has to be tried after a failed open too,
    // and the close must run before the next case.
    EXPECT_EQ(library_.ReadFileOpen(path_.c_str(), kFormatSaturn2000), c.open) << c.failing;
    EXPECT_EQ(library_.ReadHeaderInfo(&header_, &request), c.header) << c.failing;
    library_.ReadFileClose();
  }
  fake_.Reset();
  const std::string other = temp_.file("other.sms");
  fake_.Fail("PutNextScan");
  EXPECT_EQ(WriteScans(other, kFormatSaturn2000, SimpleScans(2)), kStatusWriteFailure);
}

TEST(Saturn2000RoundTripTest, ReferenceRunReadsBackEveryScanThatFitsThePointList) {
  int beyond = 0;
  // The first function tells the helper how this format makes masses whole, which sets the room
  // for points. The second compares a scan that fits, with masses rounded and abundances cut. If
  // the helper skips for want of data, it returns here and the count printed is still 0.
  saturn_testing::CheckReferenceRoundTrip(
      kFormatSaturn2000, "reference.sms", [](double m) { return std::floor(m + 0.5); },
      [](const std::vector<double>& masses, const std::vector<double>& abundances,
         const ScanRecord& record, int n) {
        ASSERT_EQ(+record.pointCount, masses.size()) << n;
        for (std::size_t i = 0; i < masses.size(); ++i) {
          ASSERT_EQ(+record.masses[i], std::floor(masses[i] + 0.5)) << n << " " << i;
          ASSERT_EQ(+record.abundances[i], std::floor(abundances[i])) << n << " " << i;
        }
      },
      &beyond);
  std::printf("scans beyond the point list's room: %d\n", beyond);
}

}  // namespace
