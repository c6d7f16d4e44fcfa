// The XCalibur reader over a scripted stand-in of its control.
#include "datafiles/vendors/finnigan_xcalibur/xcal_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>

#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/finnigan_xcalibur/tests/fake_xrawfile.h"
#include "platform/testing/temp_dir.h"

namespace {

using xcal_testing::FakeRun;
using xcal_testing::FakeScan;
using xcal_testing::FakeXRawfile;

// Scans at 1, 1.01, 1.02 ... minutes, each with peaks (50, 100 n) and (51, 10 n).
std::vector<FakeScan> Scans(int count) {
  std::vector<FakeScan> scans(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    FakeScan& scan = scans[static_cast<std::size_t>(i)];
    // Intensities scale with n, and the header values agree with the peaks: scan 2 has 200 + 20 =
    // 220 in total and a base peak of 200 at mass 50. Tests below rely on the totals 110, 220 and
    // 330.
    const double n = i + 1;
    scan.header.startTime = 1 + 0.01 * i;
    scan.header.lowMass = 50;
    scan.header.highMass = 51;
    scan.header.totalIntensity = 110 * n;
    scan.header.basePeakMass = 50;
    scan.header.basePeakIntensity = 100 * n;
    scan.header.lastValue = 0.5;
    scan.peaks = {{50, 100 * n}, {51, 10 * n}};
  }
  return scans;
}

// Installs a creator that wraps run_ for the length of a test, so a test scripts the control by
// changing run_ and reads the call log from the same object. The creator is set outside the
// fixture's own members, so TearDown has to put the earlier one back.
class XCaliburTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_->scans = Scans(3);
    // The lambda captures a copy of the shared pointer rather than this, so the wrappers share
    // run_'s object without depending on the fixture's lifetime.
    std::shared_ptr<FakeRun> run = run_;
    previous_ = dorax::SetXRawfileCreator([run] { return std::make_unique<FakeXRawfile>(run); });
    path_ = temp_.file("run.raw");
    std::ofstream(path_) << "raw";
  }
  void TearDown() override { dorax::SetXRawfileCreator(previous_); }

  std::int16_t Open() { return library_.ReadFileOpen(path_.c_str(), kFormatXcalibur); }

  std::shared_ptr<FakeRun> run_ = std::make_shared<FakeRun>();
  dorax::XRawfileCreator previous_;
  testing_support::TempDir temp_;
  std::string path_;
  dorax::DataFileLibrary library_;
  ReadRequest request_{};
  HeaderInfo header_{};
};

TEST_F(XCaliburTest, SuccessfulProbeKeepsTheRowAndClosesTheControlOnce) {
  // The second round must reuse the first answer: the counts after the loop would be higher if it
  // probed again.
  for (int refresh = 0; refresh < 2; ++refresh) {
    std::int16_t flags = -1;
    ASSERT_EQ(library_.GetSupportedFormatInfo(27, nullptr, nullptr, &flags), 1);
    EXPECT_EQ(flags, 3);
  }
  EXPECT_EQ(run_->calls[0], 1) << "probed once";
  // DestroyControl calls Close even for a control that opened no file.
  EXPECT_EQ(run_->calls[2], 1);
  EXPECT_EQ(run_->calls[-1], 1) << "its window destroyed";
  EXPECT_EQ(run_->live, 0);
}

TEST_F(XCaliburTest, FailedProbeClearsTheRowAndIsRepeated) {
  run_->creatable = false;
  std::int16_t flags = -1;
  ASSERT_EQ(library_.GetSupportedFormatInfo(27, nullptr, nullptr, &flags), 1);
  EXPECT_EQ(flags, 0);
  // From here creation succeeds, yet the flags stay 0. The two probes give two creations but one
  // Close, because MakeControl hands a control over to DestroyControl's care after Create has
  // succeeded.
  run_->creatable = true;
  ASSERT_EQ(library_.GetSupportedFormatInfo(27, nullptr, nullptr, &flags), 1);
  EXPECT_EQ(flags, 0) << "flags once cleared stay cleared";
  EXPECT_EQ(run_->calls[0], 2);
  EXPECT_EQ(run_->calls[2], 1) << "only the created control is closed";
}

TEST_F(XCaliburTest, ControlThatCannotBeCreatedAnswersFiveAndIsNotCalled) {
  run_->creatable = false;
  dorax::TXCalMSFile object;
  EXPECT_EQ(object.OpenRead(path_.c_str()), kStatusNoMemory);
  // The size is checked instead of single counts, because calls[id] would add an entry for an id
  // looked up.
  EXPECT_EQ(run_->calls.size(), 1u) << "nothing but the creation";
  EXPECT_EQ(run_->live, 0);
  // The failed creation stays in the object's status, so the read answers it without trying again.
  EXPECT_EQ(object.ReadHeaderInfo(&header_, &request_), kStatusNoMemory);
  EXPECT_EQ(Open(), kStatusReadFailure);
}

TEST_F(XCaliburTest, ChromatogramShortOfTheSpectraFailsEveryRead) {
  run_->scans = Scans(100);
  // One pair fewer than the 100 spectra. Opening does not look at the chromatogram, so the
  // mismatch shows when a read goes through Prepare and builds the index.
  run_->chromatogramPairs = 99;
  ASSERT_EQ(Open(), kStatusOk);
  request_.numberFromOne = 1;
  request_.number = 1;
  ScanRecord record{};
  double value = 0;
  SignalPoint point{0, &value};
  // Valid windows, so the ReadSEL failure cannot come from them.
  double low[] = {50, 0};
  double high[] = {51, 0};
  request_.lowMasses = low;
  request_.highMasses = high;
  EXPECT_EQ(library_.ReadHeaderInfo(&header_, &request_), kStatusReadFailure);
  EXPECT_EQ(library_.ReadRecord(&record, &request_), kStatusReadFailure);
  EXPECT_EQ(library_.ReadSignal(&point, &request_), kStatusReadFailure);
  EXPECT_EQ(library_.ReadSEL(&point, &request_), kStatusReadFailure);
}

TEST_F(XCaliburTest, RequiredAnswersMissingFailTheHeader) {
  // Rows with status 1 take away something the header cannot do without; rows with status 0 take
  // away the date (6) or a text (62, 63, 100), which may be missing. The last row fails nothing
  // and shows that the setup itself works.
  struct Case {
    int failing;      // method id, 0 for none
    bool error;       // the control's error flag
    int controllers;  // as method 108 reports them
    std::int16_t status;
  } cases[] = {
      {7, false, 1, 1},  {108, false, 1, 1}, {34, false, 1, 1}, {49, false, 1, 1},
      {50, false, 1, 1}, {36, false, 1, 1},  {40, false, 1, 1}, {43, false, 1, 1},
      {44, false, 1, 1}, {45, false, 1, 1},  {46, false, 1, 1}, {96, false, 1, 1},
      {0, true, 1, 1},   {0, false, 0, 1},   {6, false, 1, 0},  {62, false, 1, 0},
      {63, false, 1, 0}, {100, false, 1, 0}, {0, false, 1, 0},
  };
  for (const Case& c : cases) {
    run_->failing = c.failing != 0 ? std::vector<int>{c.failing} : std::vector<int>{};
    run_->error = c.error;
    run_->controllers = c.controllers;
    ASSERT_EQ(Open(), kStatusOk) << c.failing;
    EXPECT_EQ(library_.ReadHeaderInfo(&header_, &request_), c.status) << c.failing;
    library_.ReadFileClose();
  }
}

TEST_F(XCaliburTest, HeaderCarriesTheRunValuesAndTexts) {
  run_->texts = {{60, "comment"}, {62, "operator"}, {63, "title"}, {64, "misc"}, {100, "aux"}};
  run_->firstScan = 10;
  ASSERT_EQ(Open(), kStatusOk);
  request_.timeUnit = kTimeUnitSeconds;
  ASSERT_EQ(library_.ReadHeaderInfo(&header_, &request_), kStatusOk);
  EXPECT_STREQ(header_.title, "title");
  EXPECT_STREQ(header_.operatorName, "operator");
  EXPECT_STREQ(header_.instrumentText, "aux");
  EXPECT_STREQ(header_.miscText, "misc");
  EXPECT_STREQ(header_.commentText, "comment");
  EXPECT_EQ(+header_.formatId, kFormatXcalibur);
  EXPECT_DOUBLE_EQ(+header_.startTime, 60);
  EXPECT_DOUBLE_EQ(+header_.endTime, 120);
  // The run lasts from 1 to 2 minutes, so 60 s over three scans gives 20.
  EXPECT_DOUBLE_EQ(+header_.scanRate, 20) << "seconds per scan";
  EXPECT_EQ(+header_.firstScan, 10);
  EXPECT_EQ(+header_.lastScan, 12);
  EXPECT_EQ(+header_.scanCount, 3);
  EXPECT_DOUBLE_EQ(+header_.rangeLow, 110);
  EXPECT_DOUBLE_EQ(+header_.rangeHigh, 330);
  EXPECT_DOUBLE_EQ(+header_.massLow, 35);
  EXPECT_DOUBLE_EQ(+header_.massHigh, 600);
  EXPECT_EQ(+header_.vialNumber, 0);
  EXPECT_EQ(+header_.headerCode1, -1);
}

TEST_F(XCaliburTest, InvalidDateFallsBackToTheFileDate) {
  // 45000.5 counts days from 30 December 1899, so the half is noon. The other values give no
  // usable date, and the header must then show the file object's own dateText.
  struct Case {
    double date;
    bool own;
  } cases[] = {{45000.5, true}, {NAN, false}, {1e12, false}, {-1e7, false}};
  for (const Case& c : cases) {
    run_->date = c.date;
    ASSERT_EQ(Open(), kStatusOk);
    ASSERT_EQ(library_.ReadHeaderInfo(&header_, &request_), kStatusOk);
    const char* file_date = library_.read_context().objects[0]->dateText;
    if (c.own) {
      EXPECT_STREQ(header_.dateText, "03/15/23 12:00:00") << c.date;
    } else {
      EXPECT_STREQ(header_.dateText, file_date) << c.date;
    }
    library_.ReadFileClose();
  }
}

TEST_F(XCaliburTest, ScanNumbersCountFromOneOrFromTheFirstScan) {
  run_->firstScan = 5;
  // Three scans numbered 5 to 7. Counting from one accepts 1 to 3, so number 3 means scan 7;
  // otherwise 5 to 7 are accepted as they stand. Both ranges are tried just below and just above
  // their ends.
  struct Case {
    std::int32_t numberFromOne;
    std::int32_t number;
    std::int16_t status;
    std::int32_t fileScan;
  } cases[] = {{1, 1, 0, 5}, {1, 3, 0, 7}, {1, 0, 3, 0}, {1, 4, 3, 0},
               {0, 5, 0, 5}, {0, 7, 0, 7}, {0, 4, 3, 0}, {0, 8, 3, 0}};
  ASSERT_EQ(Open(), kStatusOk);
  for (const Case& c : cases) {
    request_.numberFromOne = c.numberFromOne;
    request_.number = c.number;
    ScanRecord record{};
    ASSERT_EQ(library_.ReadRecord(&record, &request_), c.status) << c.number;
    if (c.status == kStatusOk) {
      EXPECT_EQ(+record.fileScanNumber, c.fileScan);
      EXPECT_EQ(+record.scanNumber, c.number);
    }
  }
}

TEST_F(XCaliburTest, ScansKeepOnlyPairsWithBothValues) {
  // A zero abundance (at 51) or a zero mass (with 5) drops the pair, leaving 50 and 52. Scan 3
  // loses its one pair and becomes an empty scan that still reads successfully.
  run_->scans[1].peaks = {{50, 7}, {51, 0}, {0, 5}, {52, 9}};
  run_->scans[2].peaks = {{50, 0}};
  ASSERT_EQ(Open(), kStatusOk);
  request_.numberFromOne = 1;
  request_.relativeTime = 1;
  ScanRecord record{};
  request_.number = 2;
  ASSERT_EQ(library_.ReadRecord(&record, &request_), kStatusOk);
  ASSERT_EQ(+record.pointCount, 2);
  EXPECT_EQ(+record.masses[0], 50);
  EXPECT_EQ(+record.masses[1], 52);
  EXPECT_EQ(+record.abundances[1], 9);
  // Scan 2 starts 0.01 minute after scan 1, and 0.01 x 60000 = 600 ms. The tolerance is needed
  // because 1.01 has no exact binary form.
  EXPECT_NEAR(+record.time, 600, 1e-6) << "relative to the first scan";
  EXPECT_NEAR(+record.absoluteTime, 60600, 1e-6);
  EXPECT_EQ(+record.basePeakMass, 50);
  request_.number = 3;
  ASSERT_EQ(library_.ReadRecord(&record, &request_), kStatusOk);
  EXPECT_EQ(+record.pointCount, 0);
  EXPECT_EQ(+record.lowMass, 0);
  EXPECT_EQ(+record.highMass, 0);
  EXPECT_EQ(+record.basePeakMass, 0);
  EXPECT_EQ(+record.basePeakIntensity, 0);
  EXPECT_EQ(+record.totalIntensity, 330) << "the total stays the control's";
}

TEST_F(XCaliburTest, ArraysGrowForAScanWithMorePeaks) {
  // Two scans of two peaks are read before this one through the same file object, so arrays that
  // sufficed for them have to hold 200 values for the third.
  run_->scans[2].peaks.clear();
  for (int i = 1; i <= 200; ++i) run_->scans[2].peaks.emplace_back(i, i);
  ASSERT_EQ(Open(), kStatusOk);
  request_.numberFromOne = 1;
  ScanRecord record{};
  for (int n = 1; n <= 3; ++n) {
    request_.number = n;
    ASSERT_EQ(library_.ReadRecord(&record, &request_), kStatusOk) << n;
  }
  ASSERT_EQ(+record.pointCount, 200);
  EXPECT_EQ(+record.masses[199], 200);
  EXPECT_EQ(+record.abundances[199], 200);
}

TEST_F(XCaliburTest, MassPrecisionIsTwiceTheControlsValueAtLeastTheSmallestNormal) {
  // The value is doubled: 0.25 gives 0.5, while 0 and -2 fall below DBL_MIN and are raised to it.
  // The long literal is DBL_MIN written out.
  struct Case {
    double value;
    double precision;
  } cases[] = {{0, 2.2250738585072014e-308}, {0.25, 0.5}, {-1, DBL_MIN}};
  for (const Case& c : cases) {
    run_->massValue = c.value;
    ASSERT_EQ(Open(), kStatusOk);
    request_.numberFromOne = 1;
    request_.number = 1;
    ScanRecord record{};
    ASSERT_EQ(library_.ReadRecord(&record, &request_), kStatusOk);
    EXPECT_EQ(+record.massPrecision, c.precision) << c.value;
    library_.ReadFileClose();
  }
}

TEST_F(XCaliburTest, SignalAndSelectedIonsComeFromTheChromatogramAndThePeaks) {
  ASSERT_EQ(Open(), kStatusOk);
  request_.numberFromOne = 1;
  request_.number = 2;
  double value = 0;
  SignalPoint point{0, &value};
  ASSERT_EQ(library_.ReadSignal(&point, &request_), kStatusOk);
  EXPECT_NEAR(+point.time, 60600, 1e-6);
  EXPECT_EQ(value, 220);
  // The zero ends the list, leaving two windows: 49.5 to 50.5 takes in mass 50 with its 200 but
  // not mass 51, and -1 asks for the total, 220.
  double low[] = {49.5, -1, 0};
  double high[] = {50.5, 0, 0};
  request_.lowMasses = low;
  request_.highMasses = high;
  double values[2] = {};
  point.values = values;
  ASSERT_EQ(library_.ReadSEL(&point, &request_), kStatusOk);
  EXPECT_EQ(values[0], 200);
  EXPECT_EQ(values[1], 220) << "a -1 window gives the chromatogram's total";
  double bad[] = {-5, 0};
  request_.lowMasses = bad;
  EXPECT_EQ(library_.ReadSEL(&point, &request_), kStatusBadMassWindow);
}

TEST_F(XCaliburTest, CloseAnswersWhetherTheControlClosedAndDestroysIt) {
  struct Case {
    bool closeFails;
    std::int16_t status;
  } cases[] = {{false, kStatusOk}, {true, kStatusReadFailure}};
  for (const Case& c : cases) {
    run_->calls.clear();
    run_->failing = c.closeFails ? std::vector<int>{2} : std::vector<int>{};
    dorax::TXCalMSFile object;
    ASSERT_EQ(object.OpenRead(path_.c_str()), kStatusOk);
    // The answer comes from the first Close; that of the second, made by DestroyControl, is
    // ignored.
    EXPECT_EQ(object.CloseRead(), c.status);
    EXPECT_EQ(run_->calls[2], 2) << "once, then again as the control is destroyed";
    EXPECT_EQ(run_->live, 0);
    EXPECT_EQ(object.CloseRead(), kStatusReadFailure) << "no control";
  }
}

TEST_F(XCaliburTest, FormatInfoDescribesAReadOnlySpectraFormat) {
  // No file is opened and no control made: the description needs neither.
  dorax::TXCalMSFile object;
  FormatInfo info{};
  ASSERT_EQ(object.GetFormatInfo(&info), kStatusOk);
  EXPECT_EQ(+info.textCapacities[4], 29);
  EXPECT_EQ(+info.available[8], -1);
  EXPECT_EQ(+info.massPrecision, DBL_MIN);
  EXPECT_EQ(object.GetFileType(), kFormatXcalibur);
}

}  // namespace
