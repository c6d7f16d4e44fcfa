// TItMSFile: Finnigan ITDS runs built from the byte layout, written and read back.
#include "datafiles/vendors/finnigan_itds/itds_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "datafiles/vendors/finnigan_itds/itds_scan_entry.h"
#include "datafiles/vendors/finnigan_itds/tests/itds_fixture.h"
#include "datafiles/vendors/testing/damaged_file.h"
#include "datafiles/vendors/testing/scan_placement.h"

namespace {

// Fields of the packed records are checked as copies (unary +).

using itds_testing::BuildRun;
using itds_testing::RunLayout;
using itds_testing::RunReader;
using itds_testing::StoredScan;
using itds_testing::WriteRun;
using vendor_testing::ScanToWrite;

// Masses 50 (abundance 10) and 52 (300, two bytes); then 60 (7).
std::vector<StoredScan> TwoScans() {
  // Each scan lists total, time steps, scale, pair count, pair bytes, highest and lowest mass. The
  // byte 0x80 + 50 is a step of 50 with a one-byte abundance; the plain 2 moves on to mass 52, and
  // 0x2C, 0x01 is 300, low byte first.
  return {{1000, 256, 64, 2, {0x80 + 50, 10, 2, 0x2C, 0x01}, 52, 50},
          {2000, 512, 64, 1, {0x80 + 60, 7}, 60, 60}};
}

// The times come from 256 and 512 stored steps, the low range from the smaller index total and the
// high range from the header's 90000. The title ends after five characters because its length byte
// says so.
TEST(ItdsFileTest, ReadsHeaderTimesTitleAndCounts) {
  RunReader run(BuildRun(TwoScans()));
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.startTime, 1000);
  EXPECT_DOUBLE_EQ(+header.endTime, 2000);
  EXPECT_DOUBLE_EQ(+header.rangeLow, 1000);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 90000);
  EXPECT_DOUBLE_EQ(+header.scanRate, 1.0);
  EXPECT_EQ(+header.scanCount, 2);
  EXPECT_EQ(+header.extraCount, 2);
  EXPECT_EQ(+header.formatId, kFormatItds);
  EXPECT_STREQ(header.title, "Title");
  EXPECT_EQ(header.operatorName, nullptr);
  EXPECT_STREQ(header.dateText, "12 May, 2026   10:20:30");
  EXPECT_EQ(run.file.GetFileType(), kFormatItds);
}

// Format byte 2 is the first value above the accepted 0 and 1, so this tests the edge of the check
// in Parse.
TEST(ItdsFileTest, RefusesAnotherFormatByte) {
  RunLayout layout;
  layout.formatByte = 2;
  RunReader run(BuildRun(TwoScans(), layout));
  HeaderInfo header{};
  EXPECT_EQ(run.Header(header), kStatusNotImplemented);
  EXPECT_EQ(run.file.GetFileType(), kNotADataFile);
}

// Each case is a run of one scan. Scale 4096 turns a stored 1 into 1 * 4096 / 64 = 64. With
// highest mass 55, reading stops at 50 + 5 though four pairs are declared. A zero abundance moves
// the mass to 50 without counting as a point, so the next step of 10 lands on 60.
TEST(ItdsFileTest, DecodesStepsScalesAndStops) {
  struct Case {
    const char* name;
    StoredScan scan;
    std::vector<double> masses, abundances;
  } cases[] = {
      {"scale 4096", {1, 10, 4096, 1, {0x80 + 40, 1}}, {40}, {64}},
      {"two-byte abundance", {1, 10, 64, 1, {40, 0x10, 0x27}}, {40}, {10000}},
      {"five pairs declared",
       {1, 10, 64, 5, {0x81, 1, 0x81, 2, 0x81, 3, 0x81, 4, 0x81, 5, 0x81, 6, 0x81, 7}},
       {1, 2, 3, 4, 5},
       {1, 2, 3, 4, 5}},
      {"highest mass stops",
       {1, 10, 64, 4, {0x80 + 50, 1, 0x80 + 5, 2, 0x80 + 5, 3, 0x80 + 5, 4}, 55},
       {50, 55},
       {1, 2}},
      {"zero abundance advances", {1, 10, 64, 3, {0x80 + 50, 0, 0x80 + 10, 9}}, {60}, {9}},
      {"step 0 ends", {1, 10, 64, 3, {0x80 + 50, 4, 0x80, 9, 0x81, 9}}, {50}, {4}},
  };
  for (const Case& c : cases) {
    RunReader run(BuildRun({c.scan}));
    ScanRecord record{};
    ASSERT_EQ(run.Record(1, record), kStatusOk) << c.name;
    // This must be an assertion that ends the test, since the loop below indexes the record's
    // arrays by the expected count.
    ASSERT_EQ(+record.pointCount, c.masses.size()) << c.name;
    for (std::size_t i = 0; i < c.masses.size(); ++i) {
      EXPECT_DOUBLE_EQ(record.masses[i], c.masses[i]) << c.name;
      EXPECT_DOUBLE_EQ(record.abundances[i], c.abundances[i]) << c.name;
    }
  }
}

// With numbering from 40, request 41 gives the second scan by its file number and request 1 the
// first scan by its place; 3 matches neither and is out of range.
TEST(ItdsFileTest, RecordsGiveFileNumbersAndIndexMasses) {
  RunLayout layout;
  layout.firstScan = 40;
  RunReader run(BuildRun(TwoScans(), layout));
  ScanRecord record{};
  ASSERT_EQ(run.Record(41, record, false), kStatusOk);
  EXPECT_EQ(+record.fileScanNumber, 41);
  EXPECT_DOUBLE_EQ(+record.time, 2000);
  EXPECT_DOUBLE_EQ(+record.lowMass, 60);
  EXPECT_EQ(run.Record(3, record), kStatusOutOfRange);
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  EXPECT_DOUBLE_EQ(+record.basePeakMass, 52);
  EXPECT_DOUBLE_EQ(+record.basePeakIntensity, 300);
}

// The window from -1 to 0 gives the index total of 1000, not a sum of points. The window up to 52
// includes its upper edge, so it sums 10 + 300. A lower bound of -3 is refused.
TEST(ItdsFileTest, WindowsSumTheScanOrGiveTheIndexTotal) {
  RunReader run(BuildRun(TwoScans()));
  double low[] = {-1, 49.5, 0};
  double high[] = {0, 52, 0};
  double values[2] = {};
  run.lowMasses = low;
  run.highMasses = high;
  ASSERT_EQ(run.Ions(1, values), kStatusOk);
  EXPECT_DOUBLE_EQ(values[0], 1000);
  EXPECT_DOUBLE_EQ(values[1], 310);
  double bad[] = {-3, 0};
  run.lowMasses = bad;
  EXPECT_EQ(run.Ions(1, values), kStatusBadMassWindow);
}

// A gap of 200 is one filler of 127 plus a step of 73, and a first mass of 300 needs two fillers
// plus 46. Abundance 254 is the last that fits the short form. Mass 19.6 rounds to 20 and does not
// rise above the 20 before it, so it is left out, yet the scan still counts as whole.
TEST(ItdsFileTest, EncodesGapsWithFillersAndAbundancesInTwoOrThreeBytes) {
  struct Case {
    const char* name;
    std::vector<double> masses, abundances;
    std::vector<int> pairs;  // after the prefix, before the end mark
    int pairCount;
  } cases[] = {
      {"gap of 200", {10, 210}, {1, 2}, {0x80 + 10, 1, 0xFF, 0, 0x80 + 73, 2}, 3},
      {"254 and 255", {10, 11}, {254, 255}, {0x80 + 10, 254, 1, 255, 0}, 2},
      {"first mass 300", {300}, {5}, {0xFF, 0, 0xFF, 0, 0x80 + 46, 5}, 3},
      {"falling and repeated masses dropped",
       {20, 19.6, 15, 21},
       {1, 2, 3, 4},
       {0x80 + 20, 1, 0x81, 4},
       2},
  };
  for (const Case& c : cases) {
    ScanRecord record{};
    record.pointCount = static_cast<std::uint16_t>(c.masses.size());
    // The record's pointers are not const, but Encode takes the record as const and only reads
    // through them.
    record.masses = const_cast<double*>(c.masses.data());
    record.abundances = const_cast<double*>(c.abundances.data());
    std::vector<char> out;
    ASSERT_EQ(dorax::TItSpecEntry::Encode(record, out), dorax::vendor::ScanEncoding::kWhole)
        << c.name;
    std::vector<int> pairs;
    // Skips the 10-byte prefix and stops before the two zero bytes of the end mark.
    for (std::size_t i = 10; i + 2 < out.size(); ++i)
      pairs.push_back(static_cast<std::uint8_t>(out[i]));
    EXPECT_EQ(pairs, c.pairs) << c.name;
    EXPECT_EQ(static_cast<std::uint8_t>(out[8]), c.pairCount) << c.name;
  }
}

// The gap from 50 to 650 takes four fillers and a step of 92. The three largest abundances select
// the scales 64, 4096 and 16384 in turn.
TEST(ItdsFileTest, WideGapsAndHighFirstMassesReadBack) {
  struct Case {
    std::vector<double> masses, abundances;
  } cases[] = {
      {{400}, {9}}, {{50, 650, 651}, {3000, 40000, 5000}}, {{1000, 1600}, {2097151, 70000}}};
  for (const Case& c : cases) {
    RunReader run(WriteRun({{100, c.masses, c.abundances}}, 1));
    ScanRecord record{};
    ASSERT_EQ(run.Record(1, record), kStatusOk) << c.masses[0];
    ASSERT_EQ(+record.pointCount, c.masses.size()) << c.masses[0];
    const std::uint16_t scale =
        dorax::TItSpecEntry::ScaleFor(*std::max_element(c.abundances.begin(), c.abundances.end()));
    for (std::size_t i = 0; i < c.masses.size(); ++i) {
      EXPECT_DOUBLE_EQ(record.masses[i], c.masses[i]) << c.masses[0];
      // The tolerance is one stored unit: at scale 16384 that is 256, and 70000 is stored as 273
      // and reads back as 69888.
      EXPECT_NEAR(record.abundances[i], c.abundances[i], scale / 64.0) << c.masses[0];
    }
  }
}

TEST(ItdsFileTest, DropsOnlyThePointsWithoutAnEncodingAndSaysSo) {
  // At scale 16384 one stored unit is 256, so 16776960 is exactly 65535 units and fits, while
  // 16777088 is 65535.5 units, rounds to 65536 and is dropped. The other points of the scan must
  // survive, and the write status must report the loss.
  vendor_testing::CheckScansKeepTheirPlace<dorax::TItMSFile>(
      {
          {"the largest stored abundance",
           {50, 60},
           {16776960, 3e6},
           kStatusOk,
           {50, 60},
           {16776960, 3e6}},
          {"an abundance beyond it",
           {50, 60, 70},
           {3e6, 16777088, 5e6},
           kStatusWriteFailure,
           {50, 70},
           {3e6, 5e6}},
          {"not a number", {50, 60}, {NAN, 7}, kStatusWriteFailure, {60}, {7}},
          {"infinite mass", {INFINITY, 60}, {5, 7}, kStatusWriteFailure, {60}, {7}},
          {"negative abundance", {50, 60}, {-1, 7}, kStatusWriteFailure, {60}, {7}},
          {"mass above 65,535", {50, 70000}, {5, 7}, kStatusWriteFailure, {50}, {5}},
      },
      16384 / 64 / 2.0);  // half a step of the largest scale
}

// Ten announced scans from 65530 would end at 65539, beyond the 16-bit numbers, so the first write
// already fails. Six end exactly at 65535 and are accepted.
TEST(ItdsFileTest, RefusesRunsPastScanNumber65535) {
  std::vector<std::int16_t> statuses;
  const ScanToWrite scan{100, {50}, {5}};
  WriteRun({scan}, 10, &statuses, true, 65530);
  EXPECT_EQ(statuses, std::vector<std::int16_t>{kStatusWriteFailure});
  statuses.clear();
  RunReader run(WriteRun({scan}, 6, &statuses, true, 65530));
  EXPECT_EQ(statuses, std::vector<std::int16_t>{kStatusOk});
  ScanRecord record{};
  EXPECT_EQ(run.Record(65530, record, false), kStatusOk);
}

// Ten scans are announced but four written, so the header must state 4. The time tolerance of 1000
// / 512 ms is half a stored time step.
TEST(ItdsFileTest, AnEarlyCloseCompletesTheRunWithTheScansWritten) {
  std::vector<ScanToWrite> scans;
  for (int i = 0; i < 4; ++i) scans.push_back({1000.0 + 500 * i, {50.0 + i}, {10.0 + i}});
  RunReader run(WriteRun(scans, 10));
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_EQ(+header.scanCount, 4);
  EXPECT_NEAR(+header.endTime, 2500, 1000.0 / 512);
  for (int i = 1; i <= 4; ++i) {
    ScanRecord record{};
    ASSERT_EQ(run.Record(i, record), kStatusOk) << i;
    // Masses were numbered from i = 0 as 50 + i, while scans are requested from 1, hence 49 + i.
    EXPECT_DOUBLE_EQ(record.masses[0], 49.0 + i) << i;
  }
}

// A signal staged before any scan is a write failure; the scan that follows is written, and a
// signal after it gets the not-implemented status.
TEST(ItdsFileTest, SignalsAreNotWritten) {
  EXPECT_EQ(vendor_testing::SignalWriteStatuses<dorax::TItMSFile>(),
            (std::vector<std::int16_t>{kStatusWriteFailure, kStatusOk, kStatusNotImplemented}));
}

// The damaged copies start from a complete written run, so each failure comes from the damage and
// must show as a status code.
TEST(ItdsFileTest, DamagedCopiesGiveStatusCodesOnly) {
  vendor_testing::CheckDamagedCopies(WriteRun(vendor_testing::SpreadScans(12, 9), 12), kFormatItds,
                                     "run.dat");
}

}  // namespace
