// TGCQFile: Finnigan GCQ runs built from the byte layout, written and read back.
#include "datafiles/vendors/finnigan_gcq/gcq_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "datafiles/vendors/finnigan_gcq/gcq_scan_entry.h"
#include "datafiles/vendors/finnigan_gcq/tests/gcq_fixture.h"
#include "datafiles/vendors/testing/damaged_file.h"
#include "datafiles/vendors/testing/scan_placement.h"

namespace {

// Fields of the packed records are checked as copies (unary +).

using gcq_testing::BuildRun;
using gcq_testing::RunLayout;
using gcq_testing::RunReader;
using gcq_testing::StoredScan;
using gcq_testing::WriteRun;
using vendor_testing::ScanToWrite;

// Two scans: masses 50 (abundance 100) and 52 (300); then 60 (7).
std::vector<StoredScan> TwoScans() {
  // Each scan gives its total intensity, its time in tenths of a millisecond, the packed pairs,
  // and the highest and lowest mass. The bytes 0x41 0x2C are the packed 300. The total of 1000 is
  // not the sum of the points, 400, which lets a test tell which of the two was used.
  return {{1000, 12345, {50, 0x40, 100, 2, 0x41, 0x2C}, 52, 50}, {2000, 22345, {60, 7}, 60, 60}};
}

// The expected times are the stored 12345 and 22345 divided by 10, and the intensity range comes
// from the two index totals. Two scans 1000 ms apart make the scan rate 1.0.
TEST(GcqFileTest, ReadsHeaderTimesTextsAndCounts) {
  RunReader run(BuildRun(TwoScans()));
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.startTime, 1234.5);
  EXPECT_DOUBLE_EQ(+header.endTime, 2234.5);
  EXPECT_DOUBLE_EQ(+header.rangeLow, 1000);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 2000);
  EXPECT_DOUBLE_EQ(+header.scanRate, 1.0);
  EXPECT_EQ(+header.scanCount, 2);
  EXPECT_EQ(+header.firstScan, 1);
  EXPECT_EQ(+header.lastScan, 2);
  EXPECT_EQ(+header.extraCount, 2);
  EXPECT_EQ(+header.formatId, kFormatGcq);
  EXPECT_STREQ(header.title, "Run title");
  EXPECT_STREQ(header.operatorName, "operator");
  EXPECT_STREQ(header.miscText, "free text");
  EXPECT_STREQ(header.dateText, "12 May, 2026   10:20:30");
  EXPECT_EQ(run.file.GetFileType(), kFormatGcq);
}

// The refusal has to last: the record request after the header request gets the same status, and
// the file type changes from the GCQ id to that of no data file.
TEST(GcqFileTest, RefusesAnotherFormatWord) {
  RunLayout layout;
  layout.formatWord = 1;
  RunReader run(BuildRun(TwoScans(), layout));
  HeaderInfo header{};
  EXPECT_EQ(run.Header(header), kStatusNotImplemented);
  ScanRecord record{};
  EXPECT_EQ(run.Record(1, record), kStatusNotImplemented);
  EXPECT_EQ(run.file.GetFileType(), kNotADataFile);
}

TEST(GcqFileTest, DecodesDeltaMassesWithTheDivisorAndSkipsEmptyPairs) {
  // With a divisor of 10, 0x41 0xF4 is the packed 500 and gives mass 50, and the step of 5 adds
  // 0.5. In the last case the pair 0, 9 leaves the running mass at 0 and is skipped. The pair 20,
  // 0 is skipped for its abundance but its step counts, so the final step of 5 lands on 25.
  struct Case {
    std::uint32_t divisor;
    std::vector<int> pairs;
    std::vector<double> masses, abundances;
  } cases[] = {
      {0, {50, 0x40, 100, 2, 0x41, 0x2C}, {50, 52}, {100, 300}},  // 0 reads as 1
      {1, {50, 0x40, 100, 2, 0x41, 0x2C}, {50, 52}, {100, 300}},
      {10, {0x41, 0xF4, 5, 5, 8}, {50, 50.5}, {5, 8}},
      {1, {0, 9, 20, 0, 5, 6}, {25}, {6}},  // zero running mass, then a zero abundance
  };
  for (const Case& c : cases) {
    RunLayout layout;
    layout.divisor = c.divisor;
    RunReader run(BuildRun({{100, 10, c.pairs, 60, 50}}, layout));
    ScanRecord record{};
    ASSERT_EQ(run.Record(1, record), kStatusOk) << c.divisor;
    ASSERT_EQ(+record.pointCount, c.masses.size()) << c.divisor;
    for (std::size_t i = 0; i < c.masses.size(); ++i) {
      EXPECT_DOUBLE_EQ(record.masses[i], c.masses[i]) << c.divisor;
      EXPECT_DOUBLE_EQ(record.abundances[i], c.abundances[i]) << c.divisor;
    }
  }
}

// The pairs must be found behind six prefix bytes. The base peak is the second point, 300 at mass
// 52, so the result also depends on the steps being summed from the right start.
TEST(GcqFileTest, SkipsTheScanPrefix) {
  RunLayout layout;
  layout.prefix = 6;
  RunReader run(BuildRun(TwoScans(), layout));
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  ASSERT_EQ(+record.pointCount, 2);
  EXPECT_DOUBLE_EQ(+record.basePeakMass, 52);
  EXPECT_DOUBLE_EQ(+record.basePeakIntensity, 300);
  EXPECT_DOUBLE_EQ(+record.lowMass, 50);
  EXPECT_DOUBLE_EQ(+record.highMass, 52);
}

// The same scans answer to 1 and 2 when counted from one, and to 7 and 8 in the file's own
// numbers, so a request for 1 is valid in one numbering and out of range in the other.
TEST(GcqFileTest, NumbersFromOneOrFromTheFilesFirstScan) {
  RunLayout layout;
  layout.firstScan = 7;
  RunReader run(BuildRun(TwoScans(), layout));
  struct Case {
    std::int32_t number;
    bool fromOne;
    std::int16_t status;
    double time;
  } cases[] = {
      {1, true, kStatusOk, 1234.5},     {0, true, kStatusOutOfRange, 0},
      {2, true, kStatusOk, 2234.5},     {3, true, kStatusOutOfRange, 0},
      {7, false, kStatusOk, 1234.5},    {8, false, kStatusOk, 2234.5},
      {6, false, kStatusOutOfRange, 0}, {1, false, kStatusOutOfRange, 0},
  };
  // All cases share one reader, so each refused number must also leave the next request working.
  for (const Case& c : cases) {
    ScanRecord record{};
    ASSERT_EQ(run.Record(c.number, record, c.fromOne), c.status) << c.number << c.fromOne;
    if (c.status == kStatusOk) {
      EXPECT_DOUBLE_EQ(+record.time, c.time) << c.number;
    }
  }
}

TEST(GcqFileTest, WindowsSumTheScanOrGiveTheIndexTotal) {
  RunReader run(BuildRun(TwoScans()));
  // The window from -1 to 0 asks for the scan's total, the next two sum the points inside them,
  // and the closing pair of zeros gets no value.
  double low[] = {-1, 49.5, 51, 0};
  double high[] = {0, 50.5, 60, 0};
  double values[3] = {};
  run.lowMasses = low;
  run.highMasses = high;
  ASSERT_EQ(run.Ions(1, values), kStatusOk);
  EXPECT_DOUBLE_EQ(values[0], 1000);  // the index's total, not the points' 400
  EXPECT_DOUBLE_EQ(values[1], 100);
  EXPECT_DOUBLE_EQ(values[2], 300);
  // A window whose low end lies above its high end is refused. Repeating the valid windows
  // afterwards shows that the refusal does not stick to the file.
  double bad_low[] = {60, 0};
  double bad_high[] = {50, 0};
  run.lowMasses = bad_low;
  run.highMasses = bad_high;
  EXPECT_EQ(run.Ions(1, values), kStatusBadMassWindow);
  run.lowMasses = low;
  run.highMasses = high;
  EXPECT_EQ(run.Ions(1, values), kStatusOk);
}

// The run has two scans, so 5 is refused. The following request must get a status of its own and
// the second scan's total from the index.
TEST(GcqFileTest, AnOutOfRangeReadDoesNotFailTheNext) {
  RunReader run(BuildRun(TwoScans()));
  ScanRecord record{};
  EXPECT_EQ(run.Record(5, record), kStatusOutOfRange);
  EXPECT_EQ(run.Record(2, record), kStatusOk);
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 2000);
}

TEST(GcqFileTest, PackedNumbersTakeOneToFourBytes) {
  // The values sit on both sides of each change of width: 62 is the last in one byte, 16382 the
  // last in two and 4194302 the last in three. The largest value, 2^30 - 1, still takes four.
  struct Case {
    std::uint32_t value;
    std::size_t bytes;
  } cases[] = {{62, 1},      {63, 2},      {16382, 2},         {16383, 3},
               {4194302, 3}, {4194303, 4}, {(1u << 30) - 1, 4}};
  for (const Case& c : cases) {
    std::vector<char> out;
    dorax::AppendGcqPacked(out, c.value);
    EXPECT_EQ(out.size(), c.bytes) << c.value;
  }
  // Written as abundances and read back through the run.
  ScanToWrite scan;
  for (const Case& c : cases) {
    // Masses from 40 to 46 keep the points apart, as the encoder leaves out a point that rounds to
    // the previous mass.
    scan.masses.push_back(static_cast<double>(scan.masses.size() + 40));
    scan.abundances.push_back(c.value);
  }
  RunReader run(WriteRun({scan}, 1));
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  ASSERT_EQ(+record.pointCount, std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_DOUBLE_EQ(record.abundances[i], cases[i].value) << i;
}

// 40.2 and 40.4 both round to 40, and 41.0 and 41.3 to 41, so the first of each pair survives. The
// total stays 150, the sum of all five abundances, because leaving a point out does not lower it.
TEST(GcqFileTest, WritingDropsRepeatedRoundedMasses) {
  ScanToWrite scan{500, {40.2, 40.4, 41.0, 41.3, 55.6}, {10, 20, 30, 40, 50}};
  RunReader run(WriteRun({scan}, 1));
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  const std::vector<double> masses(record.masses, record.masses + record.pointCount);
  const std::vector<double> abundances(record.abundances, record.abundances + record.pointCount);
  EXPECT_EQ(masses, (std::vector<double>{40, 41, 56}));
  EXPECT_EQ(abundances, (std::vector<double>{10, 30, 50}));
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 150);
  EXPECT_DOUBLE_EQ(+record.time, 500);
}

TEST(GcqFileTest, WritesPointsInRisingMassAndDropsOnlyThoseWithoutAnEncoding) {
  // Each case lists the masses and abundances given, the status of the write, and the points read
  // back. A write failure here does not mean a lost scan: the points that have an encoding are
  // still stored. Among repeats the lowest mass wins, not the first given: 40.2 with abundance 2
  // comes before 40.4, and 41.0 with 3 before 41.3.
  vendor_testing::CheckScansKeepTheirPlace<dorax::TGCQFile>(
      {
          {"falling masses", {60, 50}, {1, 2}, kStatusOk, {50, 60}, {2, 1}},
          {"one mass keeps its first point", {50, 50, 40}, {7, 9, 1}, kStatusOk, {40, 50}, {1, 7}},
          {"repeats of a rounded mass",
           {41.3, 40.2, 41.0, 40.4},
           {1, 2, 3, 4},
           kStatusOk,
           {40, 41},
           {2, 3}},
          {"abundance of 2^30", {50, 60}, {1073741824.0, 3}, kStatusWriteFailure, {60}, {3}},
          {"negative mass", {-2, 50}, {1, 1}, kStatusWriteFailure, {50}, {1}},
          {"negative abundance", {50, 60}, {-1, 4}, kStatusWriteFailure, {60}, {4}},
          {"not finite", {50, 60}, {INFINITY, 4}, kStatusWriteFailure, {60}, {4}},
          {"not a number among falling masses",
           {70, NAN, 60},
           {3, 3, 4},
           kStatusWriteFailure,
           {60, 70},
           {4, 3}},
          {"no point with an encoding", {NAN}, {3}, kStatusWriteFailure, {}, {}},
      },
      0);
}

TEST(GcqFileTest, AnEarlyCloseCompletesTheRunWithTheScansWritten) {
  std::vector<ScanToWrite> scans;
  // The times are 1000, 1500, 2000 and 2500 ms, so the last one is also the end time expected of
  // the completed run.
  for (int i = 0; i < 4; ++i) scans.push_back({1000.0 + 500 * i, {50.0 + i}, {10.0 + i}});
  // Without the completing step the file must not pass for a finished run of four scans. Either a
  // failing status or another count satisfies the check.
  RunReader unfinished(WriteRun(scans, 10, nullptr, false));
  HeaderInfo header{};
  EXPECT_FALSE(unfinished.Header(header) == kStatusOk && header.scanCount == 4);
  RunReader run(WriteRun(scans, 10));
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_EQ(+header.scanCount, 4);
  EXPECT_DOUBLE_EQ(+header.endTime, 2500);
  for (int i = 1; i <= 4; ++i) {
    ScanRecord record{};
    ASSERT_EQ(run.Record(i, record), kStatusOk) << i;
    // Scans are requested from 1 but were built from 0, so scan 1 holds mass 50.
    EXPECT_DOUBLE_EQ(record.masses[0], 49.0 + i) << i;
  }
}

TEST(GcqFileTest, AScanWithLowMassAboveHighEndsTheRunAndStays) {
  std::vector<std::int16_t> statuses;
  const ScanToWrite first{100, {50}, {5}};
  ScanToWrite marker{200, {60, 70}, {1, 2}};
  // This scan is to be written with its lowest mass above its highest, which ends the run although
  // five scans were announced.
  marker.endsRun = true;
  RunReader run(WriteRun({first, marker, first}, 5, &statuses));
  // The marker itself is accepted and stored. The scan after it is refused because the run is
  // already complete, so the count stays at 2.
  EXPECT_EQ(statuses, (std::vector<std::int16_t>{kStatusOk, kStatusOk, kStatusWriteFailure}));
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_EQ(+header.scanCount, 2);
  ScanRecord record{};
  ASSERT_EQ(run.Record(2, record), kStatusOk);
  EXPECT_EQ(+record.pointCount, 2);
}

TEST(GcqFileTest, ReadsLongScansWholeAndKeepsTheFirst65535Points) {
  struct Case {
    // 20000 points of 1 + 4 bytes make 100000 bytes of pairs, all of which must be read. 70000
    // points exceed the 16-bit point count, so the first 65535 are kept.
    int points;
    double abundance;  // four-byte abundances make the scan data exceed 64 KiB
    int kept;
  } cases[] = {{20000, 5000000, 20000}, {70000, 7, 65535}};
  for (const Case& c : cases) {
    ScanToWrite scan;
    scan.time = 10;
    for (int i = 1; i <= c.points; ++i) {
      scan.masses.push_back(i);
      scan.abundances.push_back(c.abundance);
    }
    // The writer's record counts 16 bits; the long scan is stored by hand.
    std::vector<int> pairs;
    for (int i = 1; i <= c.points; ++i) {
      std::vector<char> bytes;
      // Every step is 1, so the mass of a point equals its place in the scan and the last point
      // kept shows where decoding stopped.
      dorax::AppendGcqPacked(bytes, 1);
      dorax::AppendGcqPacked(bytes, static_cast<std::uint32_t>(c.abundance));
      for (char b : bytes) pairs.push_back(static_cast<std::uint8_t>(b));
    }
    // The short second scan checks that arrays grown for the long one do not add old points to its
    // result.
    RunReader run(BuildRun({{1, 100, pairs, 65535, 1}, {1, 200, {5, 5}, 5, 5}}));
    ScanRecord record{};
    ASSERT_EQ(run.Record(1, record), kStatusOk) << c.points;
    ASSERT_EQ(+record.pointCount, c.kept) << c.points;
    EXPECT_DOUBLE_EQ(record.masses[c.kept - 1], c.kept) << c.points;
    EXPECT_DOUBLE_EQ(record.abundances[c.kept - 1], c.abundance) << c.points;
    ASSERT_EQ(run.Record(2, record), kStatusOk) << c.points;
    EXPECT_EQ(+record.pointCount, 1) << c.points;
  }
}

TEST(GcqFileTest, CountsAndPositionsBeyondTheFileAreReadFailures) {
  struct Case {
    const char* name;
    std::size_t at;
    std::uint32_t value;
  } cases[] = {
      {"last below first", 0x0E, 10},
      {"huge count", 0x12, 0xFFFFFFF0u},
      {"index beyond the file", 0xB2, 1u << 30},
      {"scan beyond the file", 256 + 8, 1u << 30},
  };
  for (const Case& c : cases) {
    std::string bytes = BuildRun(TwoScans());
    vendor_testing::ByteBuilder b;
    // The intact run is laid down first, then four bytes of it are overwritten at the case's
    // offset. A first scan of 10 against a last of 2 makes the count -7. The offset 256 + 8 is the
    // position field of the first index entry.
    b.text(0, bytes).le32(c.at, c.value);
    RunReader run(b.bytes());
    HeaderInfo header{};
    ScanRecord record{};
    const std::int16_t head = run.Header(header);
    const std::int16_t scan = run.Record(1, record);
    // Which request notices the damage depends on the field, as a header can be read without
    // visiting a scan, so a read failure from either one is enough.
    EXPECT_TRUE(head == kStatusReadFailure || scan == kStatusReadFailure) << c.name;
  }
}

TEST(GcqFileTest, SignalsAreNotWritten) {
  // The three answers are for a signal before any scan, a scan, and a signal after it. The first
  // and last differ because the answer for a signal depends on whether a scan has been written.
  EXPECT_EQ(vendor_testing::SignalWriteStatuses<dorax::TGCQFile>(),
            (std::vector<std::int16_t>{kStatusWriteFailure, kStatusOk, kStatusNotImplemented}));
}

TEST(GcqFileTest, DamagedCopiesGiveStatusCodesOnly) {
  // The bytes to be damaged come from this class's own writer, with 12 scans announced, so the
  // copies start from a run in the layout the reader expects. The check concerns the status codes,
  // not the values a damaged copy may yield.
  vendor_testing::CheckDamagedCopies(WriteRun(vendor_testing::SpreadScans(12, 3), 12), kFormatGcq,
                                     "run.ms");
}

}  // namespace
