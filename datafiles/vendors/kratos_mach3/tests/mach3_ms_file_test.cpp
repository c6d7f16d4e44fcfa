// TMach3MSFile: Kratos Mach3 run families built from the byte layout and read back.
#include "datafiles/vendors/kratos_mach3/mach3_ms_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/kratos_mach3/tests/mach3_fixture.h"
#include "datafiles/vendors/testing/damaged_file.h"
#include "platform/testing/temp_dir.h"

namespace {

// Fields of the packed records are checked as copies (unary +).

using mach3_testing::BuildFamily;
using mach3_testing::Family;
using mach3_testing::FamilyReader;
using mach3_testing::Scan;

// Three scans at 5000, 6000 and 9000 ms: (100, 10) (200, 30); (150.5, 7); (60, 5) (61, 0).
Family ThreeScans() {
  Family f;
  // The abundance sums are 40, 7 and 5, which the header range and signal tests rely on. The peak
  // at m/z 61 has abundance 0 and is dropped on reading, so the third scan yields one point.
  f.scans = {{5000, {{100, 10}, {200, 30}}}, {6000, {{150.5, 7}}}, {9000, {{60, 5}, {61, 0}}}};
  return f;
}

std::vector<double> Masses(const ScanRecord& record) {
  return std::vector<double>(record.masses, record.masses + record.pointCount);
}
std::vector<double> Abundances(const ScanRecord& record) {
  return std::vector<double>(record.abundances, record.abundances + record.pointCount);
}

// A family needs ".stats" plus one source of points, either ".exact" or ".nominal". The ".tic"
// file is present in all four cases, so "stats alone" also shows that a trace without points is
// not enough.
TEST(Mach3MsFileTest, CompanionsDecideTheTypeAndTheReads) {
  struct Case {
    const char* name;
    bool stats, exact, nominal;
    std::int16_t type, status;
  } cases[] = {
      {"stats and exact", true, true, false, kFormatKratos, kStatusOk},
      {"stats and nominal", true, false, true, kFormatKratos, kStatusOk},
      {"stats alone", true, false, false, kNotADataFile, kStatusReadFailure},
      {"exact without stats", false, true, false, kNotADataFile, kStatusReadFailure},
  };
  for (const Case& c : cases) {
    Family f = ThreeScans();
    f.exact = c.exact;
    f.nominal = c.nominal;
    auto files = BuildFamily(f);
    // The fixture writes ".stats" for every family, so the case without it has to take it out
    // afterwards.
    if (!c.stats) files.erase("0001.stats");
    FamilyReader run(files);
    EXPECT_EQ(run.file.GetFileType(), c.type) << c.name;
    HeaderInfo header{};
    EXPECT_EQ(run.Header(header), c.status) << c.name;
    ScanRecord record{};
    EXPECT_EQ(run.Record(1, record), c.status) << c.name;
  }
}

// After a bind that carries no request, a later header request must still find all three scans.
TEST(Mach3MsFileTest, ABindWithoutARequestReadsTheRunOnly) {
  FamilyReader run(BuildFamily(ThreeScans()));
  EXPECT_EQ(run.BindWithoutRequest(), kStatusOk);
  HeaderInfo header{};
  EXPECT_EQ(run.Header(header), kStatusOk);
  EXPECT_EQ(header.scanCount, 3);
}

// Goes through the library with real files on disk, where only the path of ".run" is given and the
// companions must be found beside it by name. The other tests hand the streams over directly.
TEST(Mach3MsFileTest, TheLibraryOpensTheFamilyByItsNames) {
  testing_support::TempDir temp;
  for (const auto& [name, bytes] : BuildFamily(ThreeScans())) temp.write(name, bytes);
  const std::string run = temp.file("0001.run");
  dorax::DataFileLibrary library;
  EXPECT_EQ(library.FindFileType(run.c_str(), 0), kFormatKratos);
  ASSERT_EQ(library.ReadFileOpen(run.c_str(), kFormatKratos), kStatusOk);
  ReadRequest request{};
  request.numberFromOne = 1;
  HeaderInfo header{};
  ASSERT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk);
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_EQ(std::string(header.channelSource), temp.file("0001.stats"));
  ASSERT_NE(header.dateText, nullptr);
  EXPECT_EQ(std::string(header.dateText).size(), 20u);
  library.ReadFileClose();

  // The file is removed only after ReadFileClose. The ".run" file itself is still intact, so the
  // open must fail for want of the statistics alone.
  std::remove(temp.file("0001.stats").c_str());
  EXPECT_NE(library.ReadFileOpen(run.c_str(), kFormatKratos), kStatusOk);
}

TEST(Mach3MsFileTest, HeaderGivesTextsChannelsAndMassRange) {
  FamilyReader run(BuildFamily(ThreeScans()));
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_STREQ(header.title, "Kratos test run");
  EXPECT_STREQ(header.miscText, "free text of the run");
  EXPECT_EQ(std::string(header.miscText).size(), 20u);
  EXPECT_STREQ(header.channelSource, "0001.stats");
  const std::vector<std::int16_t> channels(header.channels, header.channels + 7);
  EXPECT_EQ(channels, (std::vector<std::int16_t>{111, 112, 113, 114, 115, 116, 0}));
  // The mass range comes from the limits stored in ".run", 50 and 100 by default in the fixture,
  // not from the peaks, one of which lies at m/z 200.
  EXPECT_DOUBLE_EQ(+header.massLow, 50);
  EXPECT_DOUBLE_EQ(+header.massHigh, 100);
  // The range spans the per-scan totals 40, 7 and 5.
  EXPECT_DOUBLE_EQ(+header.rangeLow, 5);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 40);
  EXPECT_EQ(+header.formatId, kFormatKratos);
  EXPECT_EQ(+header.spectraFlag, 1);
  // Three scans have two intervals between them, over 9000 - 5000 = 4000 ms, which gives 0.5 scans
  // a second.
  EXPECT_DOUBLE_EQ(+header.scanRate, 2 * 1000.0 / 4000);
}

// With the first scan at 40 and three scans, the file's own numbers run from 40 to 42, while
// numbers from one run from 1 to 3. The cases try both ends of each numbering and the number just
// outside each end.
TEST(Mach3MsFileTest, FileNumbersCountFromTheHeadersFirstScan) {
  struct Case {
    std::int32_t number;
    bool fromOne;
    std::int16_t status;
    std::int32_t fileNumber;
  } cases[] = {{40, false, kStatusOk, 40},        {42, false, kStatusOk, 42},
               {39, false, kStatusOutOfRange, 0}, {43, false, kStatusOutOfRange, 0},
               {1, true, kStatusOk, 40},          {3, true, kStatusOk, 42},
               {0, true, kStatusOutOfRange, 0},   {4, true, kStatusOutOfRange, 0}};
  Family f = ThreeScans();
  f.first = 40;
  FamilyReader run(BuildFamily(f));
  for (const Case& c : cases) {
    ScanRecord record{};
    ASSERT_EQ(run.Record(c.number, record, c.fromOne), c.status) << c.number << c.fromOne;
    if (c.status != kStatusOk) continue;
    EXPECT_EQ(+record.fileScanNumber, c.fileNumber) << c.number;
    // The record repeats the number in the numbering the caller used, while fileScanNumber stays
    // in the file's: request 3 counted from one gives 3 here and 42 there.
    EXPECT_EQ(+record.scanNumber, c.number) << c.number;
  }
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header, false), kStatusOk);
  EXPECT_EQ(+header.firstScan, 40);
  EXPECT_EQ(+header.lastScan, 42);
  EXPECT_EQ(+header.fileFirstScan, 40);
  ASSERT_EQ(run.Header(header, true), kStatusOk);
  EXPECT_EQ(+header.firstScan, 1);
  EXPECT_EQ(+header.lastScan, 3);
}

// The fixture writes the peaks reversed when the order is 0, so the first two cases expect the
// same ascending masses. Order 7 shows that a non-zero value other than 1 also means stored order.
// Among the flags, only the exact values 8 and 4 drop a peak: 12, which has both bits set, is
// kept, so a bit test in the reader would break this case.
TEST(Mach3MsFileTest, ExactPeaksFollowTheirOrderFlagsAndAbundances) {
  struct Case {
    const char* name;
    Scan scan;
    std::vector<double> masses, abundances;
  } cases[] = {
      {"stored last first", {0, {{100, 1}, {200, 2}, {300, 3}}, 0}, {100, 200, 300}, {1, 2, 3}},
      {"stored in order", {0, {{100, 1}, {200, 2}, {300, 3}}, 7}, {100, 200, 300}, {1, 2, 3}},
      {"flags 8 and 4 skipped",
       {0, {{101, 1, 8}, {102, 2, 4}, {103, 3, 16}, {104, 4, 32}, {105, 5, 12}, {106, 6, 1}}},
       {103, 104, 105, 106},
       {3, 4, 5, 6}},
      {"zero abundance skipped", {0, {{50.25, 0}, {51.75, 9}}}, {51.75}, {9}},
  };
  for (const Case& c : cases) {
    Family f;
    f.scans = {c.scan};
    FamilyReader run(BuildFamily(f));
    ScanRecord record{};
    ASSERT_EQ(run.Record(1, record), kStatusOk) << c.name;
    EXPECT_EQ(Masses(record), c.masses) << c.name;
    EXPECT_EQ(Abundances(record), c.abundances) << c.name;
    EXPECT_EQ(+record.massPrecision, DBL_MIN) << c.name;
  }
}

// The peaks are deliberately out of mass order, so the low mass 60 comes from the last peak, not
// the first. Abundance 9 occurs at 80 and again at 90, and the earlier one has to win as base
// peak. The second scan holds only a zero abundance, so it succeeds with no points and its values
// at 0 rather than at leftovers of scan 1.
TEST(Mach3MsFileTest, ScanRecordsGiveRangesAndTheFirstLargestPeak) {
  Family f;
  f.scans = {{0, {{70, 5}, {80, 9}, {90, 9}, {60, 2}}}, {0, {{1, 0}}}};
  FamilyReader run(BuildFamily(f));
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  EXPECT_DOUBLE_EQ(+record.lowMass, 60);
  EXPECT_DOUBLE_EQ(+record.highMass, 90);
  EXPECT_DOUBLE_EQ(+record.basePeakMass, 80);
  EXPECT_DOUBLE_EQ(+record.basePeakIntensity, 9);
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 25);
  // A value the format does not give is reported as -DBL_MAX, which a caller can tell apart from a
  // real 0.
  EXPECT_DOUBLE_EQ(+record.scanDuration, -DBL_MAX);
  ASSERT_EQ(run.Record(2, record), kStatusOk);
  EXPECT_EQ(+record.pointCount, 0);
  EXPECT_DOUBLE_EQ(+record.lowMass, 0);
  EXPECT_DOUBLE_EQ(+record.basePeakMass, 0);
}

// The range 50 to 100 takes (100 - 50 + 31) / 32 = 2 groups, that is 64 stored values for m/z 50
// to 113. Values from 101 up are stored but must not be returned, and the zero at 51 is dropped,
// which leaves 51 - 1 = 50 points.
TEST(Mach3MsFileTest, NominalGroupsCoverTheRangeAndSkipWhatLiesAbove) {
  Family f;
  f.exact = false;
  f.tic = false;
  f.nominal = true;
  f.low = 50;
  f.high = 100;
  // 70 scans, so that the second block is read too; scan i has m/z 50 + v at 1000 i + v + 1,
  // except m/z 51, which is 0.
  for (int i = 0; i < 70; ++i) {
    Scan s;
    s.time = 100 * static_cast<std::uint32_t>(i);
    // The 64 values fill both groups completely, so the ones above the range are non-zero and
    // would show up if the reader kept them.
    for (int v = 0; v < 64; ++v) s.nominal.push_back(v == 1 ? 0 : 1000 * i + v + 1);
    f.scans.push_back(s);
  }
  FamilyReader run(BuildFamily(f));
  // Scans 1 and 64 are the ends of the first block of 64; 65 opens the second block and 70 is the
  // last scan. Going from 64 to 65 forces another block to be loaded, since reads within one block
  // can share its bytes.
  for (int n : {1, 64, 65, 70}) {
    ScanRecord record{};
    ASSERT_EQ(run.Record(n, record), kStatusOk) << n;
    ASSERT_EQ(+record.pointCount, 50) << n;  // 50-100 without 51
    EXPECT_DOUBLE_EQ(record.masses[0], 50) << n;
    EXPECT_DOUBLE_EQ(record.masses[1], 52) << n;
    EXPECT_DOUBLE_EQ(record.masses[49], 100) << n;
    // The last kept point is m/z 100, stored as value 50 of the scan, so scan 65 gives 1000 * 64 +
    // 51 = 64051.
    EXPECT_DOUBLE_EQ(record.abundances[49], 1000.0 * (n - 1) + 51) << n;
    EXPECT_DOUBLE_EQ(+record.massPrecision, 1.0) << n;
    double total = 0;
    for (int v = 0; v <= 50; ++v) total += v == 1 ? 0 : 1000.0 * (n - 1) + v + 1;
    EXPECT_DOUBLE_EQ(+record.totalIntensity, total) << n;
  }
}

// Three abundances of 2^31 add up to 6442450944, which does not fit 32 bits and would wrap to
// 2147483648. The header, the record and the signal must all give the full sum.
TEST(Mach3MsFileTest, WithoutTicTheTotalsAreSummedInSixtyFourBits) {
  Family f;
  f.tic = false;
  f.scans = {{0, {{100, 0x80000000u}, {101, 0x80000000u}, {102, 0x80000000u}}}, {10, {{50, 1}}}};
  FamilyReader run(BuildFamily(f));
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 3.0 * 2147483648.0);
  EXPECT_DOUBLE_EQ(+header.rangeLow, 1);
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 3.0 * 2147483648.0);
  double value = 0;
  SignalPoint point{0, &value};
  ASSERT_EQ(run.Point(kOperationSignal, 1, point), kStatusOk);
  EXPECT_DOUBLE_EQ(value, 3.0 * 2147483648.0);
}

// The lowest time is 5000 ms, so a relative read of scan 2 at 6000 ms gives 1000 ms, 1 s or 1/60
// minute. The absolute fields change with the unit but not with the relative setting, and the
// signal read must agree with the record.
TEST(Mach3MsFileTest, StoredTimesAreMillisecondsAbsoluteOrFromTheLowest) {
  struct Case {
    std::uint16_t unit;
    bool relative;
    double start, end, absoluteStart, time2, absolute2;
  } cases[] = {
      {kTimeUnitMilliseconds, false, 5000, 9000, 5000, 6000, 6000},
      {kTimeUnitMilliseconds, true, 0, 4000, 5000, 1000, 6000},
      {kTimeUnitSeconds, false, 5, 9, 5, 6, 6},
      {kTimeUnitSeconds, true, 0, 4, 5, 1, 6},
      {kTimeUnitMinutes, false, 5 / 60.0, 9 / 60.0, 5 / 60.0, 0.1, 0.1},
      {kTimeUnitMinutes, true, 0, 4 / 60.0, 5 / 60.0, 1 / 60.0, 0.1},
  };
  FamilyReader run(BuildFamily(ThreeScans()));
  for (const Case& c : cases) {
    HeaderInfo header{};
    ASSERT_EQ(run.Header(header, true, c.unit, c.relative), kStatusOk);
    EXPECT_DOUBLE_EQ(+header.startTime, c.start) << c.unit << c.relative;
    EXPECT_DOUBLE_EQ(+header.endTime, c.end) << c.unit << c.relative;
    EXPECT_DOUBLE_EQ(+header.absoluteStartTime, c.absoluteStart) << c.unit << c.relative;
    ScanRecord record{};
    ASSERT_EQ(run.Record(2, record, true, c.unit, c.relative), kStatusOk);
    EXPECT_DOUBLE_EQ(+record.time, c.time2) << c.unit << c.relative;
    EXPECT_DOUBLE_EQ(+record.absoluteTime, c.absolute2) << c.unit << c.relative;
    double value = 0;
    SignalPoint point{0, &value};
    ASSERT_EQ(run.Point(kOperationSignal, 2, point, c.unit, c.relative), kStatusOk);
    EXPECT_DOUBLE_EQ(+point.time, c.time2) << c.unit << c.relative;
  }
}

// The rate divides by the highest time minus the lowest, which is 0 here, so it has to be reported
// as unknown instead of being computed.
TEST(Mach3MsFileTest, EqualLowestAndHighestTimesLeaveTheRateUnknown) {
  Family f;
  f.scans = {{7000, {{50, 1}}}, {7000, {{50, 2}}}};
  FamilyReader run(BuildFamily(f));
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_EQ(+header.scanRate, -DBL_MAX);
}

// The pair -1 and 0 asks for the whole scan, 10 + 30 = 40. The window 99.5 to 200 includes its
// upper bound and so gives 40 as well, while 150 to 250 holds only the 30 at m/z 200. The zero
// pair closes the lists.
TEST(Mach3MsFileTest, WindowsSumTheKeptPoints) {
  FamilyReader run(BuildFamily(ThreeScans()));
  double low[] = {-1, 99.5, 150, 0};
  double high[] = {0, 200, 250, 0};
  run.lowMasses = low;
  run.highMasses = high;
  double values[3] = {};
  SignalPoint point{0, values};
  ASSERT_EQ(run.Point(kOperationSelectedIons, 1, point), kStatusOk);
  EXPECT_DOUBLE_EQ(values[0], 40);
  EXPECT_DOUBLE_EQ(values[1], 40);
  EXPECT_DOUBLE_EQ(values[2], 30);
  // The high masses stay as they were, so the first window now runs from 300 down to 0 and must be
  // refused.
  double bad[] = {300, 0};
  run.lowMasses = bad;
  EXPECT_EQ(run.Point(kOperationSelectedIons, 1, point), kStatusBadMassWindow);
}

// Only scan 2 points outside ".exact", at byte 2^30. Without ".tic" the totals have to be summed
// from the peak lists, so the run must survive one unreadable list while doing so. Scans 3 and 1
// are read after the failure to show that it leaves nothing behind, and the signal of scan 2 still
// succeeds in both variants.
TEST(Mach3MsFileTest, APeakListPastTheExactFileFailsOnlyItsScan) {
  for (bool tic : {true, false}) {
    Family f = ThreeScans();
    f.tic = tic;
    f.scans[1].position = 1u << 30;
    FamilyReader run(BuildFamily(f));
    ScanRecord record{};
    EXPECT_EQ(run.Record(2, record), kStatusReadFailure) << tic;
    EXPECT_EQ(run.Record(3, record), kStatusOk) << tic;
    EXPECT_EQ(Masses(record), std::vector<double>{60}) << tic;
    EXPECT_EQ(run.Record(1, record), kStatusOk) << tic;
    double value = 0;
    SignalPoint point{0, &value};
    EXPECT_EQ(run.Point(kOperationSignal, 2, point), kStatusOk) << tic;
  }
}

// Each family states more scans than one of its files can back, or none at all, and both the
// header and the record must answer with the read failure status.
TEST(Mach3MsFileTest, CountsBeyondTheFilesGiveOne) {
  struct Case {
    const char* name;
    Family family;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, auto change) {
    Family f = ThreeScans();
    change(f);
    cases.push_back({name, f});
  };
  // Last minus first plus one is 9 - 10 + 1 = 0 scans.
  add("last below first", [](Family& f) {
    f.first = 10;
    f.last = 9;
  });
  add("more scans than statistics", [](Family& f) { f.statsRecords = 2; });
  // From 0 to 0xFFFFFFFF there are 2^32 scans, a count that would wrap to 0 in 32 bits. It must be
  // turned down by comparison with the file size, without trying to allocate for it.
  add("four billion scans", [](Family& f) {
    f.first = 0;
    f.last = 0xFFFFFFFFu;
  });
  // The header and ".stats" agree on four scans, but ".tic" holds only the three built ones, 12
  // bytes instead of 16, so the trace alone causes the failure.
  add("tic too short", [](Family& f) {
    f.last = 4;
    f.statsRecords = 4;
  });
  for (const Case& c : cases) {
    FamilyReader run(BuildFamily(c.family));
    HeaderInfo header{};
    EXPECT_EQ(run.Header(header), kStatusReadFailure) << c.name;
    ScanRecord record{};
    EXPECT_EQ(run.Record(1, record), kStatusReadFailure) << c.name;
  }
}

TEST(Mach3MsFileTest, ANominalBlockPastTheFileFailsItsScan) {
  Family f;
  f.exact = false;
  f.tic = false;
  f.nominal = true;
  for (int i = 0; i < 3; ++i) {
    Scan s;
    s.nominal = {5, 6, 7};
    f.scans.push_back(s);
  }
  // In the second group, scan 3 has its 128 bytes at 8192 + 2 * 128 = 8448 and needs the file to
  // reach 8576. The cut at 8512 leaves half of them, whereas scan 2 ends exactly at 8448 and stays
  // readable from the shortened block.
  auto files = BuildFamily(f);
  // The last scan's second group ends 128 bytes into the second 8192-byte stride.
  files["0001.nominal"].resize(8192 + 2 * 128 + 64);
  FamilyReader run(files);
  ScanRecord record{};
  EXPECT_EQ(run.Record(1, record), kStatusOk);
  // Only the intensities 5, 6 and 7 are non-zero; the rest of the two groups is dropped.
  EXPECT_EQ(+record.pointCount, 3);
  EXPECT_EQ(run.Record(2, record), kStatusOk);
  EXPECT_EQ(run.Record(3, record), kStatusReadFailure);
}

// The format information needs no stream or bind. The fields are preset to show which ones the
// call writes: limit2 and limit3 keep 77 and -3, while values[0] goes from 9 to 0.
TEST(Mach3MsFileTest, FormatInfoLeavesItsLastTwoValues) {
  dorax::TMach3MSFile file;
  FormatInfo info{};
  info.limit2 = 77;
  info.limit3 = -3;
  info.values[0] = 9;
  ASSERT_EQ(file.GetFormatInfo(&info), kStatusOk);
  EXPECT_EQ(+info.limit2, 77);
  EXPECT_EQ(+info.limit3, -3);
  EXPECT_EQ(+info.values[0], 0);
  EXPECT_EQ(+info.values[1], 1);
  EXPECT_EQ(+info.textCapacities[0], 809);
  EXPECT_EQ(+info.textCapacities[2], 29);
  EXPECT_EQ(+info.massPrecision, DBL_MIN);
}

// The family is varied so that damage meets many paths: scans alternate between reversed and
// stored order, every third peak has the skipped flag 4, and 40 nominal values spill from the
// first group of 32 into a second.
TEST(Mach3MsFileTest, DamagedCopiesOfEveryCompanionGiveStatusCodesOnly) {
  Family f;
  for (int i = 0; i < 20; ++i) {
    Scan s;
    s.time = 250 * static_cast<std::uint32_t>(i);
    s.order = static_cast<std::uint8_t>(i % 2);
    for (int k = 0; k < 12; ++k)
      s.peaks.push_back({40.0 + 7 * k + i, static_cast<std::uint32_t>(100 * k + i),
                         static_cast<std::uint8_t>(k % 3 == 0 ? 4 : 0)});
    for (int v = 0; v < 40; ++v) s.nominal.push_back(static_cast<std::uint32_t>(v * i));
    f.scans.push_back(s);
  }
  const auto exact = BuildFamily(f);
  // This family has ".run", ".stats", ".exact" and ".tic", and each in turn is the one damaged
  // while the others stay whole.
  for (const auto& [name, bytes] : exact)
    vendor_testing::CheckDamagedCopies(exact, name, kFormatKratos, "0001.run");
  // The same scans are built again without ".exact" and ".tic", so that the points come from
  // ".nominal" and the totals must be summed from them.
  f.exact = false;
  f.tic = false;
  f.nominal = true;
  const auto nominal = BuildFamily(f);
  for (const char* name : {"0001.run", "0001.stats", "0001.nominal"})
    vendor_testing::CheckDamagedCopies(nominal, name, kFormatKratos, "0001.run");
}

}  // namespace
