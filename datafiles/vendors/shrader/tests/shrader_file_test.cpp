// TShraderMSFile: Shrader/GCMate runs in both layouts, built from the byte layout and read as the
// core drives them.
#include "datafiles/vendors/shrader/shrader_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "datafiles/vendors/shrader/tests/shrader_fixture.h"
#include "datafiles/vendors/testing/damaged_file.h"
#include "datafiles/vendors/testing/stream_driver.h"

namespace {

// Fields of the packed records are checked as copies (unary +).

using shrader_testing::BuildBlockRun;
using shrader_testing::BuildChainedRun;
using shrader_testing::Layout;
using shrader_testing::Scan;
using RunReader = vendor_testing::StreamReader<dorax::TShraderMSFile>;

// Three scans 1 s apart: m/z 100 (5), 200 (50), 300 (7); m/z 60.5 (9); none.
std::vector<Scan> ThreeScans() {
  // The second number is the directory's total, kept apart from the pairs: 5 + 50 + 7 = 62 for the
  // first scan. The scan without pairs has 1, since a zero total would end a chained scan table at
  // that entry.
  return {{1000, 62, {{100, 5}, {200, 50}, {300, 7}}}, {2000, 9, {{60.5, 9}}}, {3000, 1, {}}};
}

// pointCount bounds the copy, so one comparison of vectors checks both the number of points and
// their values.
std::vector<double> Masses(const ScanRecord& r) {
  return std::vector<double>(r.masses, r.masses + r.pointCount);
}
std::vector<double> Abundances(const ScanRecord& r) {
  return std::vector<double>(r.abundances, r.abundances + r.pointCount);
}

// The same scans are written in both layouts and must give the same header, although the block
// layout stores whole seconds and the chained one milliseconds.
TEST(ShraderFileTest, BothLayoutsGiveTheHeaderTextsAndTiming) {
  for (const std::string& bytes : {BuildBlockRun(ThreeScans()), BuildChainedRun(ThreeScans())}) {
    RunReader run(bytes);
    HeaderInfo header{};
    ASSERT_EQ(run.Header(header), kStatusOk);
    EXPECT_EQ(run.file.GetFileType(), 17);
    EXPECT_STREQ(header.dateText, "12-MAY-2026 10:20:30");
    EXPECT_STREQ(header.title, "Run title");
    // The one title of the file answers for both the title and the miscellaneous text.
    EXPECT_STREQ(header.miscText, "Run title");
    EXPECT_STREQ(header.operatorName, "operator");
    EXPECT_STREQ(header.instrumentText, "GCmate 3");
    EXPECT_STREQ(header.inletText, "GCmate");
    EXPECT_STREQ(header.commentText, "a comment");
    EXPECT_DOUBLE_EQ(+header.startTime, 1000);
    EXPECT_DOUBLE_EQ(+header.endTime, 3000);
    // The range is that of the scans' totals, 62, 9 and 1, not of single abundances.
    EXPECT_DOUBLE_EQ(+header.rangeLow, 1);
    EXPECT_DOUBLE_EQ(+header.rangeHigh, 62);
    // Scans at 1000, 2000 and 3000 ms are 1 s apart.
    EXPECT_DOUBLE_EQ(+header.scanRate, 1);
    EXPECT_EQ(+header.scanCount, 3);
    EXPECT_EQ(+header.lastScan, 3);
    EXPECT_EQ(+header.formatId, 17);
    EXPECT_EQ(+header.spectraFlag, 1);
    // -DBL_MAX stands for a value that is not known, as for the scan rate of a single scan.
    EXPECT_EQ(+header.massLow, -DBL_MAX);
  }
}

// Codes 3 and 8 lie just outside the named ones and must give the "?" default.
TEST(ShraderFileTest, SoftwareCodesAreNamed) {
  struct Case {
    std::uint16_t code;
    const char* name;
  } cases[] = {{3, "?"}, {4, "GCmate"}, {5, "TSSWIN"}, {6, "EZScan"}, {7, "Complement"}, {8, "?"}};
  for (const Case& c : cases) {
    Layout layout;
    layout.software = c.code;
    RunReader run(BuildChainedRun(ThreeScans(), layout));
    HeaderInfo header{};
    ASSERT_EQ(run.Header(header), kStatusOk) << c.code;
    EXPECT_STREQ(header.inletText, c.name) << c.code;
  }
}

// Expects the same points from both layouts, while two fields differ: ReadBlocks leaves the
// entry's tag and precision at 0, and ReadChained takes the tag of the first block and sets the
// precision to 1/65536.
TEST(ShraderFileTest, FallingMassesAreReadRising) {
  struct Case {
    const char* layout;
    std::string bytes;
    std::int32_t fileScanNumber;
    double precision;
  } cases[] = {{"block", BuildBlockRun(ThreeScans()), 0, 0},
               {"chained", BuildChainedRun(ThreeScans()), 1, 1.0 / 65536}};
  for (const Case& c : cases) {
    RunReader run(c.bytes);
    ScanRecord record{};
    ASSERT_EQ(run.Record(1, record), kStatusOk) << c.layout;
    EXPECT_EQ(Masses(record), (std::vector<double>{100, 200, 300})) << c.layout;
    EXPECT_EQ(Abundances(record), (std::vector<double>{5, 50, 7})) << c.layout;
    EXPECT_DOUBLE_EQ(+record.basePeakMass, 200) << c.layout;
    EXPECT_DOUBLE_EQ(+record.basePeakIntensity, 50) << c.layout;
    EXPECT_DOUBLE_EQ(+record.lowMass, 100) << c.layout;
    EXPECT_DOUBLE_EQ(+record.highMass, 300) << c.layout;
    // Agrees with the sum of the abundances, but the scan table has its own copy of this total.
    EXPECT_DOUBLE_EQ(+record.totalIntensity, 62) << c.layout;
    EXPECT_EQ(+record.fileScanNumber, c.fileScanNumber) << c.layout;
    EXPECT_DOUBLE_EQ(+record.massPrecision, c.precision) << c.layout;
    ASSERT_EQ(run.Record(2, record), kStatusOk) << c.layout;
    EXPECT_EQ(Masses(record), (std::vector<double>{60.5})) << c.layout;
    EXPECT_DOUBLE_EQ(+record.time, 2000) << c.layout;
    // A scan without points is a valid answer with a count of 0, not a failure.
    ASSERT_EQ(run.Record(3, record), kStatusOk) << c.layout;
    EXPECT_EQ(+record.pointCount, 0) << c.layout;
    // Scan numbers start at 1, so with three scans both 4 and 0 lie outside.
    EXPECT_EQ(run.Record(4, record), kStatusOutOfRange) << c.layout;
    EXPECT_EQ(run.Record(0, record), kStatusOutOfRange) << c.layout;
  }
}

// The stored seconds are 65000, 65530 and 10. The last is below the one before it, so 65536000 ms
// are added: 10000 + 65536000 = 65546000.
TEST(ShraderFileTest, BlockLayoutSecondsWrapPastTheSixteenBitCounter) {
  std::vector<Scan> scans = {
      {65000000, 1, {{50, 1}}}, {65530000, 1, {{50, 1}}}, {10000, 1, {{50, 1}}}};
  RunReader run(BuildBlockRun(scans));
  ScanRecord record{};
  ASSERT_EQ(run.Record(3, record), kStatusOk);
  EXPECT_DOUBLE_EQ(+record.time, 65546000);
  // The end time has to come from the unwrapped times too; the raw counter would put it at the
  // second scan.
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.endTime, 65546000);
}

// The mass 1000.12345 is stored as 65544090. Floats of that size are 4 apart, so it is kept as
// 65544088 before the division by 65536.
TEST(ShraderFileTest, BlockLayoutStoresMassesInSinglePrecision) {
  std::vector<Scan> scans = {{1000, 1, {{1000.12345, 3}, {4000.5, 16777217}}}};
  RunReader run(BuildBlockRun(scans));
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  ASSERT_EQ(+record.pointCount, 2);
  const double stored = std::llround(1000.12345 * 65536);
  EXPECT_EQ(record.masses[0], static_cast<float>(stored) / 65536.0);
  EXPECT_NE(record.masses[0], stored / 65536.0) << "the fixture must need rounding";
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold, and it rounds to 16777216.
  // Index 1 is m/z 4000.5, as the masses are kept rising.
  EXPECT_EQ(record.abundances[1], 16777216.0) << "through single precision";
  EXPECT_EQ(+record.basePeakIntensity, 16777217.0) << "the base peak keeps the exact value";
}

// Building the scan table tests just the low four flag bits, so the invalid mark in bits 4-7 does
// not stop the run from opening. It comes to light when the scan's own blocks are read.
TEST(ShraderFileTest, AnInvalidBlockFailsItsScanOnly) {
  std::vector<Scan> scans = ThreeScans();
  scans[1].invalid = true;
  RunReader run(BuildBlockRun(scans));
  ScanRecord record{};
  // Asked for first, so the failure of a scan falls on the very call that opens the run; the
  // header must still be answered afterwards.
  EXPECT_EQ(run.Record(2, record), kStatusReadFailure);
  HeaderInfo header{};
  EXPECT_EQ(run.Header(header), kStatusOk);
  EXPECT_EQ(run.Record(1, record), kStatusOk);
  // Asking again after a good scan shows that the points of scan 1 are not handed out as those of
  // scan 2.
  EXPECT_EQ(run.Record(2, record), kStatusReadFailure);
  EXPECT_EQ(run.Record(9, record), kStatusOutOfRange);
  EXPECT_EQ(run.Header(header), kStatusOk);
}

// With 34 pairs and at most 30 in a block the scan needs several blocks. Counts of 3, 30 and 1
// take 40, 256 and 24 bytes, so a reader stepping by a fixed size would lose its place.
TEST(ShraderFileTest, ChainedBlocksOfAnyPairCountMakeOneScan) {
  Scan scan{1000, 1};
  for (int i = 0; i < 34; ++i) scan.points.push_back({40.0 + i, static_cast<std::uint32_t>(i + 1)});
  scan.split = {3, 30, 1};
  // The second scan's start is the end bound of the first one.
  RunReader run(BuildChainedRun({scan, {2000, 1, {{50, 1}}}}));
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  ASSERT_EQ(+record.pointCount, 34);
  EXPECT_DOUBLE_EQ(record.masses[0], 40);
  EXPECT_DOUBLE_EQ(record.masses[33], 73);
  EXPECT_DOUBLE_EQ(record.abundances[33], 34);
}

// Each case changes one thing in the second block, which must end the scan with status 0 and the
// points of the first block.
TEST(ShraderFileTest, AChainedScanEndsAtATagOrFlagChange) {
  struct Case {
    const char* name;
    // 0x0205 keeps the mark 5 in its low bits but has 0x0200 in bits 8-12; 0x0106 has 6 where the
    // mark must be 5.
    std::uint16_t flags;
  } cases[] = {{"tag", 0}, {"flag bits 8-12", 0x0205}, {"flag low bits", 0x0106}};
  for (const Case& c : cases) {
    Scan scan{1000, 1};
    for (int i = 0; i < 10; ++i) scan.points.push_back({40.0 + i, 1});
    scan.split = {4, 6};  // the six highest masses come first
    scan.changeAt = 1;
    scan.changedFlags = c.flags;
    RunReader run(BuildChainedRun({scan}));
    ScanRecord record{};
    ASSERT_EQ(run.Record(1, record), kStatusOk) << c.name;
    // These are the four pairs of the first block; the six of the second, m/z 45 down to 40, are
    // left out.
    EXPECT_EQ(Masses(record), (std::vector<double>{46, 47, 48, 49})) << c.name;
  }
}

// Tells the two ways a chained table comes out short apart: a falling time or a limit gives a
// valid shorter run, while a chain that ends before the header's count is a read failure.
TEST(ShraderFileTest, TheChainedTableEndsAtFallingTimesOrALimit) {
  std::vector<Scan> scans = {
      {1000, 1, {{50, 1}}}, {3000, 2, {{50, 1}}}, {2000, 3, {{50, 1}}}, {4000, 4, {{50, 1}}}};
  Layout limited;
  limited.limitScan = 1;
  Layout short_chain;
  // The header then claims one scan more than the four in the tables.
  short_chain.countShift = 1;
  Layout looping;
  looping.tableEntries = 1;
  looping.tablesPerBlock = 1;
  // The visited set ends this chain with four scans of five, a failure. Without it the first scan
  // would be read again, its 1000 ms after 4000 would pass for a falling time, and the run would
  // be accepted.
  looping.loop = true;
  looping.countShift = 1;
  Layout chained;
  chained.tableEntries = 1;
  chained.tablesPerBlock = 1;
  std::vector<Scan> rising = scans;
  // Turns the times into 1000, 3000, 3500 and 4000, so that the other cases are not cut short by
  // the fall from 3000 to 2000.
  rising[2].time = 3500;
  struct Case {
    const char* name;
    std::string bytes;
    std::int16_t status;
    std::int32_t scans;
  } cases[] = {
      {"falling time", BuildChainedRun(scans), kStatusOk, 2},
      {"limit", BuildChainedRun(rising, limited), kStatusOk, 1},
      {"short chain", BuildChainedRun(rising, short_chain), kStatusReadFailure, 0},
      {"chain back to its start", BuildChainedRun(rising, looping), kStatusReadFailure, 0},
      {"one scan a block", BuildChainedRun(rising, chained), kStatusOk, 4},
  };
  for (const Case& c : cases) {
    RunReader run(c.bytes);
    HeaderInfo header{};
    ASSERT_EQ(run.Header(header), c.status) << c.name;
    EXPECT_EQ(+header.scanCount, c.scans) << c.name;
  }
}

TEST(ShraderFileTest, HeadersAndCountsTheFileCannotHoldFail) {
  std::string not_one = BuildChainedRun(ThreeScans());
  // The lowest byte of the little-endian check value, which then reads 2 instead of 1.
  not_one[0] = 2;
  std::string other_tag = BuildChainedRun(ThreeScans());
  // The tag takes bytes 4 to 7, so its last letter changes and it becomes "AAAB", which Recognised
  // refuses.
  other_tag[7] = 'B';
  Layout huge;
  // Far more scans than a small file has room for, so Build must refuse the count before it
  // reserves memory.
  huge.countShift = 0x7FFFFFFF;
  struct Case {
    const char* name;
    std::string bytes;
    std::int16_t status;
    std::int16_t type;
  } cases[] = {
      {"check value", not_one, kStatusNotImplemented, 100},
      {"record tag", other_tag, kStatusNotImplemented, 100},
      {"short header", BuildChainedRun(ThreeScans()).substr(0, 700), kStatusReadFailure, 100},
      {"block count", BuildBlockRun(ThreeScans(), huge), kStatusReadFailure, 17},
      {"chained count", BuildChainedRun(ThreeScans(), huge), kStatusReadFailure, 17},
  };
  for (const Case& c : cases) {
    RunReader run(c.bytes);
    HeaderInfo header{};
    EXPECT_EQ(run.Header(header), c.status) << c.name;
    // The type is 17 for the two bad counts because the header was recognised before the count was
    // tested; in the other cases no valid header was read.
    EXPECT_EQ(run.file.GetFileType(), c.type) << c.name;
    ScanRecord record{};
    EXPECT_EQ(run.Record(1, record), c.status) << c.name << ": the failure stays";
  }
}

// One scan has no interval and two scans at 1000 ms have one of 0, so no rate can be formed. Equal
// times must neither count as a wrap in the block layout nor end the chained table.
TEST(ShraderFileTest, ScanRateIsUnknownForOneScanOrEqualTimes) {
  const std::vector<std::vector<Scan>> runs = {
      {{1000, 1, {{50, 1}}}},
      {{1000, 1, {{50, 1}}}, {1000, 2, {{50, 1}}}},
  };
  for (const auto& scans : runs) {
    for (const std::string& bytes : {BuildBlockRun(scans), BuildChainedRun(scans)}) {
      RunReader run(bytes);
      HeaderInfo header{};
      ASSERT_EQ(run.Header(header), kStatusOk) << scans.size();
      EXPECT_EQ(+header.scanRate, -DBL_MAX) << scans.size();
    }
  }
}

TEST(ShraderFileTest, AScanKeepsAtMostTheFirst65535Pairs) {
  Scan scan{1000, 1};
  // The masses run from 10 to 10 + 0.5 * 65549 = 32784.5, which still fits the 32-bit mass with
  // its 16 fraction bits.
  for (int i = 0; i < 65550; ++i) scan.points.push_back({10 + 0.5 * i, 1});
  RunReader run(BuildChainedRun({scan}));
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  ASSERT_EQ(+record.pointCount, 65535);
  // The pairs come by falling m/z: the 15 lowest are the ones left out.
  EXPECT_DOUBLE_EQ(record.masses[0], 10 + 0.5 * 15);
  EXPECT_DOUBLE_EQ(record.masses[65534], 10 + 0.5 * 65549);
}

// The window starting at -1 asks for the scan's total, 62. The window 150 to 250 holds one peak of
// 50, and 99 to 301 holds all three, 5 + 50 + 7 = 62.
TEST(ShraderFileTest, WindowsSumThePointsOrGiveTheTic) {
  RunReader run(BuildChainedRun(ThreeScans()));
  // The closing 0, 0 pair gets no result of its own, as `values` has room for three.
  double low[] = {-1, 150, 99, 0};
  double high[] = {0, 250, 301, 0};
  double values[3] = {};
  run.lowMasses = low;
  run.highMasses = high;
  ASSERT_EQ(run.Ions(1, values), kStatusOk);
  EXPECT_DOUBLE_EQ(values[0], 62);
  EXPECT_DOUBLE_EQ(values[1], 50);
  EXPECT_DOUBLE_EQ(values[2], 62);
}

TEST(ShraderFileTest, DamagedFilesAnswerWithStatusCodes) {
  std::vector<Scan> scans;
  // Sixty scans need two directory blocks in the block layout, 42 + 18 entries.
  for (int i = 0; i < 60; ++i) {
    Scan s{1000.0 * (i + 1), static_cast<std::uint32_t>(10 + i)};
    // Forty pairs spread each scan over two data blocks, and 7 * m + 1 is never 0, so no pair is
    // skipped.
    for (int m = 0; m < 40; ++m) s.points.push_back({40.0 + m + 0.25 * (i % 4), 7u * m + 1});
    scans.push_back(s);
  }
  Layout layout;
  // With 20 entries a table and two tables a block, the 60 scans fill three tables and need two
  // linked directory blocks.
  layout.tableEntries = 20;
  layout.tablesPerBlock = 2;
  vendor_testing::CheckDamagedCopies(BuildBlockRun(scans), kFormatShrader, "run.lrp");
  vendor_testing::CheckDamagedCopies(BuildChainedRun(scans, layout), kFormatShrader, "run.lrp");
}

}  // namespace
