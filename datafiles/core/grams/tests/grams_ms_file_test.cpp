// TGramsMSFile: Grams MS runs (".spc" and ".cgm") built from the byte layout and read through the
// library.
#include "datafiles/core/grams/grams_ms_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/grams/tests/grams_fixture.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/temp_dir.h"

namespace {

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

using dorax::DataFileLibrary;
using grams_testing::FloatWord;
using grams_testing::GcFixture;
using grams_testing::MsFixture;
using grams_testing::MsSubfile;
using testing_support::request_from_one;

// The tests write a ".spc" and ".cgm" pair called run1 into a temporary directory, open it as
// Grams MS and check the statuses and fields that come back. Open has to come first, because
// Header and Record ask the same library_ object about the run it has open. Many refusals show up
// only when the header or a scan is read, so those tests expect Open itself to succeed. Unless a
// test says otherwise, Header asks in milliseconds and Record in minutes, which matters when
// comparing times.
class GramsMsFileTest : public ::testing::Test {
 protected:
  std::int16_t Open(const MsFixture& run) { return Open(run.bytes(), run.chromatogram().bytes()); }
  std::int16_t Open(const std::string& spc, const std::string& cgm) {
    // The chromatogram goes to disk before the ".spc" is opened, since a run without it does not
    // open.
    temp_.write("run1.cgm", cgm);
    return library_.ReadFileOpen(temp_.write("run1.spc", spc).c_str(), kFormatGramsMs);
  }
  std::int16_t Header(HeaderInfo& header, std::uint16_t unit = kTimeUnitMilliseconds) {
    ReadRequest request = request_from_one(0, unit);
    return library_.ReadHeaderInfo(&header, &request);
  }
  std::int16_t Record(int number, ScanRecord& record, std::uint16_t unit = kTimeUnitMinutes) {
    ReadRequest request = request_from_one(number, unit);
    return library_.ReadRecord(&record, &request);
  }

  testing_support::TempDir temp_;
  DataFileLibrary library_;
};

// Scan 1 holds abundances 10, 300 and 20, so its total is 330 and its base peak lies at mass 51.
// Scan numbers count from 1 while fileScanNumber counts from 0.
TEST_F(GramsMsFileTest, ScansGiveTheirPointsTimesTotalsAndBasePeaks) {
  ASSERT_EQ(Open(MsFixture{}), kStatusOk);
  ScanRecord record{};
  ASSERT_EQ(Record(1, record), kStatusOk);
  EXPECT_DOUBLE_EQ(+record.time, 1);
  EXPECT_DOUBLE_EQ(+record.absoluteTime, 1);
  EXPECT_EQ(+record.scanNumber, 1);
  EXPECT_EQ(+record.fileScanNumber, 0);
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 330);
  ASSERT_EQ(+record.pointCount, 3);
  EXPECT_DOUBLE_EQ(+record.lowMass, 50);
  EXPECT_DOUBLE_EQ(+record.highMass, 52);
  EXPECT_DOUBLE_EQ(+record.basePeakMass, 51);
  EXPECT_DOUBLE_EQ(+record.basePeakIntensity, 300);
  EXPECT_EQ(+record.spectrumKind, -1);
  EXPECT_EQ(+record.massPrecision, FLT_MIN);
  const double masses[] = {50, 51, 52};
  const double abundances[] = {10, 300, 20};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(record.masses[i], masses[i]) << i;
    EXPECT_DOUBLE_EQ(record.abundances[i], abundances[i]) << i;
  }
  ASSERT_EQ(Record(3, record, kTimeUnitSeconds), kStatusOk);
  // Scan 3 lies at 3 minutes, which is 180 when the request asks for seconds.
  EXPECT_DOUBLE_EQ(+record.time, 180);
  EXPECT_DOUBLE_EQ(+record.basePeakMass, 70);

  HeaderInfo header{};
  ASSERT_EQ(Header(header, kTimeUnitMinutes), kStatusOk);
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_EQ(+header.lastScan, 3);
  EXPECT_DOUBLE_EQ(+header.startTime, 1);
  EXPECT_DOUBLE_EQ(+header.endTime, 3);
  // The range spans the scans' totals, not single abundances: 11 is the total of scan 2 and 330
  // that of scan 1.
  EXPECT_DOUBLE_EQ(+header.rangeLow, 11);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 330);
  // Three scans make two intervals over two minutes, given per second: 2 / 2 / 60, whatever the
  // time unit of the request.
  EXPECT_DOUBLE_EQ(+header.scanRate, 2 / 2.0 / 60);
  EXPECT_EQ(+header.formatId, kFormatGramsMs);
  EXPECT_EQ(+header.spectraFlag, 1);
}

// Version 'L' makes the fixture big-endian, and the first two indexes are swapped as well, so an
// index read in the wrong byte order would not find the right subfile. Scan 1 then takes its
// points and absolute time from the subfile stored second, but its total from the chromatogram,
// which is still in scan order.
TEST_F(GramsMsFileTest, ABigEndianRunReadsItsScansIndexesAndTimes) {
  MsFixture run;
  run.version = 'L';
  run.subfiles[0].index = 1;
  run.subfiles[1].index = 0;
  ASSERT_EQ(Open(run), kStatusOk);
  HeaderInfo header{};
  ASSERT_EQ(Header(header, kTimeUnitMinutes), kStatusOk);
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_DOUBLE_EQ(+header.startTime, 1);
  EXPECT_DOUBLE_EQ(+header.endTime, 3);
  ScanRecord record{};
  ASSERT_EQ(Record(1, record), kStatusOk);
  EXPECT_EQ(+record.fileScanNumber, 0);
  EXPECT_DOUBLE_EQ(+record.absoluteTime, 2) << "the subfile stored second";
  ASSERT_EQ(+record.pointCount, 2);
  EXPECT_DOUBLE_EQ(record.masses[1], 61);
  EXPECT_DOUBLE_EQ(record.abundances[1], 6);
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 330) << "the chromatogram's first point";
}

// A scan is looked up by the index its subfile carries, scan 1 being index 0. With indexes {1, 1,
// 2} nothing carries 0, so scan 1 fails, while scan 2 gets the subfile stored second (first mass
// 60) and not the one stored first (mass 50).
TEST_F(GramsMsFileTest, ReorderedSubfilesAreFoundByTheirOwnIndex) {
  struct Case {
    const char* name;
    std::vector<std::int16_t> indexes;
    std::vector<std::int16_t> status;  // of scans 1..3
    std::vector<double> first_mass;    // of each scan read
  } cases[] = {
      {"in order", {0, 1, 2}, {kStatusOk, kStatusOk, kStatusOk}, {50, 60, 70}},
      {"swapped", {1, 0, 2}, {kStatusOk, kStatusOk, kStatusOk}, {60, 50, 70}},
      {"one missing", {1, 1, 2}, {kStatusReadFailure, kStatusOk, kStatusOk}, {0, 60, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MsFixture run;
    for (std::size_t i = 0; i < 3; ++i) run.subfiles[i].index = c.indexes[i];
    ASSERT_EQ(Open(run), kStatusOk);
    for (int scan = 1; scan <= 3; ++scan) {
      ScanRecord record{};
      const std::int16_t answer = Record(scan, record);
      // A missing index fails its own scan only; the scans after it must still be read from the
      // same open run.
      EXPECT_EQ(answer, c.status[scan - 1]) << scan;
      if (answer == kStatusOk) {
        EXPECT_DOUBLE_EQ(record.masses[0], c.first_mass[scan - 1]) << scan;
      }
    }
  }
}

// Each chromatogram differs from the run's own in one respect, so a failure points at one check:
// the point count, the first X, the last X or the version. An unknown version answers "not
// implemented", the disagreements a read failure.
TEST_F(GramsMsFileTest, ARunWhoseChromatogramDisagreesDoesNotOpenItsHeader) {
  const MsFixture run;
  GcFixture one_point_fewer = run.chromatogram();
  one_point_fewer.x.pop_back();
  one_point_fewer.y.pop_back();
  GcFixture other_first = run.chromatogram();
  other_first.first = 0.5;
  GcFixture other_last = run.chromatogram();
  other_last.last = 3.5;
  GcFixture not_a_chromatogram = run.chromatogram();
  not_a_chromatogram.version = 'J';
  struct Case {
    const char* name;
    GcFixture cgm;
    std::int16_t status;
  } cases[] = {
      {"one point fewer", one_point_fewer, kStatusReadFailure},
      {"another first X", other_first, kStatusReadFailure},
      {"another last X", other_last, kStatusReadFailure},
      {"unknown version", not_a_chromatogram, kStatusNotImplemented},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Open(run.bytes(), c.cgm.bytes()), kStatusOk);
    HeaderInfo header{};
    EXPECT_EQ(Header(header), c.status);
    ScanRecord record{};
    // The scan request repeats the header's status, so a caller that skips the header gets no data
    // from a mismatched pair either.
    EXPECT_EQ(Record(1, record), c.status);
  }
}

// The file is written here directly because the Open helper would put a ".cgm" beside it.
TEST_F(GramsMsFileTest, ARunWithoutItsChromatogramDoesNotOpen) {
  const std::string spc = temp_.write("alone.spc", MsFixture{}.bytes());
  EXPECT_NE(library_.ReadFileOpen(spc.c_str(), kFormatGramsMs), kStatusOk);
}

// The format is checked when the header is read, so opening two GC files as a run still succeeds.
TEST_F(GramsMsFileTest, AGcFileOpenedAsARunIsRefused) {
  const GcFixture gc;
  ASSERT_EQ(Open(gc.bytes(), gc.bytes()), kStatusOk);
  HeaderInfo header{};
  EXPECT_EQ(Header(header), kStatusNotImplemented);
}

TEST_F(GramsMsFileTest, ScanNumbersOutsideTheRunAreOutOfRangeForThatRequestOnly) {
  ASSERT_EQ(Open(MsFixture{}), kStatusOk);
  ScanRecord record{};
  EXPECT_EQ(Record(0, record), kStatusOutOfRange);
  EXPECT_EQ(Record(4, record), kStatusOutOfRange);
  double value = 0;
  SignalPoint point{0, &value};
  ReadRequest request = request_from_one(4);
  EXPECT_EQ(library_.ReadSignal(&point, &request), kStatusOutOfRange);
  // A good request after three refused ones shows that the out-of-range status does not stick to
  // the open file.
  ASSERT_EQ(Record(2, record), kStatusOk);
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 11);
}

// A low mass of 0 ends the list of windows; a high mass of 0 does not, as the pair -1, 0 is
// followed by another window. Both edges count: 50 to 51 sums 10 + 300 = 310. The pair -1, 0 gives
// the whole scan, 330, whereas another negative low mass or a reversed window is refused.
TEST_F(GramsMsFileTest, SelectedIonWindowsSumTheScansAbundances) {
  ASSERT_EQ(Open(MsFixture{}), kStatusOk);
  struct Case {
    std::vector<double> low, high;
    std::int16_t status;
    std::vector<double> values;
  } cases[] = {
      {{50, 0}, {51, 0}, kStatusOk, {310}},
      {{51.5, -1, 49, 0}, {60, 0, 49.9, 0}, kStatusOk, {20, 330, 0}},
      {{52, 0}, {50, 0}, kStatusBadMassWindow, {}},
      {{-3, 0}, {50, 0}, kStatusBadMassWindow, {}},
  };
  for (Case& c : cases) {
    ReadRequest request = request_from_one(1, kTimeUnitMinutes);
    request.lowMasses = c.low.data();
    request.highMasses = c.high.data();
    // The -7 filling shows that an empty window, 49 to 49.9, really writes its 0.
    std::vector<double> values(4, -7);
    SignalPoint point{0, values.data()};
    EXPECT_EQ(library_.ReadSEL(&point, &request), c.status) << c.low[0];
    if (c.status == kStatusOk) {
      EXPECT_DOUBLE_EQ(point.time, 1);
    }
    for (std::size_t j = 0; j < c.values.size(); ++j)
      EXPECT_DOUBLE_EQ(values[j], c.values[j]) << c.low[0] << " window " << j;
  }
}

// Counts in the file are tested against what it holds: too many subfiles, too many points, a
// negative count, and a last subfile that announces more points than it stores.
TEST_F(GramsMsFileTest, IndexesAnnouncingMoreThanTheFileHoldsGiveAReadFailure) {
  MsFixture many_subfiles;
  many_subfiles.subfile_count = 100000000;
  MsFixture long_subfile;
  long_subfile.subfiles[1].count = 1000000000;
  MsFixture negative_subfile;
  negative_subfile.subfiles[0].count = -1;
  MsFixture last_cut;
  last_cut.subfiles[2].count = 2;
  struct Case {
    const char* name;
    MsFixture run;
  } cases[] = {{"subfile count", many_subfiles},
               {"a billion points", long_subfile},
               {"negative points", negative_subfile},
               {"last subfile cut", last_cut}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The chromatogram keeps its three points so that only the ".spc" disagrees with itself.
    ASSERT_EQ(Open(c.run.bytes(), MsFixture{}.chromatogram().bytes()), kStatusOk);
    HeaderInfo header{};
    EXPECT_EQ(Header(header), kStatusReadFailure);
  }
}

TEST_F(GramsMsFileTest, ASubfileOfMorePointsThanAScanHoldsGivesItsFirstOnes) {
  MsFixture run;
  run.subfiles.resize(1);
  // With one subfile left, the last X has to equal the first for the run and its chromatogram to
  // agree.
  run.last = run.first;
  MsSubfile& big = run.subfiles[0];
  big.masses.clear();
  big.abundances.clear();
  for (int i = 0; i < 70000; ++i) {
    big.masses.push_back(static_cast<float>(i));
    // Each abundance tells its position: point 65534 must give 65534 % 1000 = 534. Starting the
    // abundances after the 65535 kept masses would land among the remaining masses instead.
    big.abundances.push_back(static_cast<float>(i % 1000));
  }
  ASSERT_EQ(Open(run), kStatusOk);
  ScanRecord record{};
  ASSERT_EQ(Record(1, record), kStatusOk);
  ASSERT_EQ(+record.pointCount, 65535);
  EXPECT_DOUBLE_EQ(record.masses[65534], 65534);
  EXPECT_DOUBLE_EQ(record.abundances[65534], 534) << "abundances follow all 70000 masses";
  EXPECT_DOUBLE_EQ(+record.highMass, 65534);
}

}  // namespace
