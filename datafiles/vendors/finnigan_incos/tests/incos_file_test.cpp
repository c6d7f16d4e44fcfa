// TIncFile: Finnigan INCOS runs built from the byte layout and read from memory and from disk.
#include "datafiles/vendors/finnigan_incos/incos_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <map>
#include <string>
#include <vector>

#include "datafiles/vendors/finnigan_incos/tests/incos_fixture.h"
#include "datafiles/vendors/testing/damaged_file.h"
#include "datafiles/vendors/testing/index_pair.h"

namespace {

// Fields of the packed records are checked as copies (unary +).

using dorax::TIncSpecEntry;
using incos_testing::BuildRun;
using incos_testing::RunFiles;
using incos_testing::RunLayout;
using incos_testing::RunReader;
using incos_testing::StoredScan;

// Scan 1: mass 50 (abundance 10) and 52 (2,068); scan 2: mass 60 (7). 16-bit steps.
std::vector<StoredScan> TwoScans() {
  // The step 0x3200 has exponent 1 and mantissa 0x1200, so it is (4608 + 8192) / 256 = 50; the
  // next, 0x0200, has exponent 0 and adds 512 / 256 = 2. Scan 2's 0x3C00 gives (7168 + 8192) / 256
  // = 60.
  return {{1, 4, {0x00, 0x0A, 0x32, 0x00, 0x06, 0x05, 0x02, 0x00}, 0},
          {2, 4, {0x00, 0x07, 0x3C, 0x00}, 0}};
}

// `count` scans of one point each, scan i at mass 40 + i with abundance i + 1, plain steps.
std::vector<StoredScan> ManyScans(int count) {
  std::vector<StoredScan> scans;
  // Abundance and mass each sit in the low byte of their word and BuildRun keeps 8 bits of it, so
  // masses hold up to 216 scans (40 + 215 = 255). The total word 100 + i differs from the
  // abundance i + 1, which lets a test tell a stored total from a summed one.
  for (int i = 0; i < count; ++i)
    scans.push_back({static_cast<std::uint16_t>(i + 1),
                     0,
                     {0, i + 1, 0, 40 + i},
                     static_cast<std::uint16_t>(100 + i)});
  return scans;
}

// Exponent 0 gives the mantissa itself, up to 511; a higher exponent x gives (mantissa + 512) x
// 2^(x - 1), so 0x0200 follows on at 512. In 0x9E00 the exponent is 15, and bit 15, which only
// sets the entry's width, must not change the value.
TEST(IncosFileTest, DecodesAbundanceWords) {
  struct Case {
    std::uint16_t word;
    double abundance;
  } cases[] = {{0x0200, 512}, {0x0005, 5}, {0x0605, 2068}, {0x01FF, 511}, {0x9E00, 512 << 14}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(TIncSpecEntry::Abundance(c.word), c.abundance) << std::hex << c.word;
}

// With exponent 0 the mantissa counts 1/256 (16 bits) or 1/65536 (24 bits). A higher exponent adds
// the hidden top bit: 0x4001 has exponent 2 and mantissa 1, so (8192 + 1) / 128 = 64 + 1/128.
// Coding 7 stands for the codings that fall back to a plain integer.
TEST(IncosFileTest, DecodesMassStepsOfEachCoding) {
  struct Case {
    const char* name;
    std::vector<int> bytes;
    int coding;
    bool wide;
    double step;
  } cases[] = {
      {"16-bit exponent 1", {0x20, 0x00}, 4, false, 32},
      {"16-bit exponent 0", {0x01, 0x00}, 4, false, 1},
      {"16-bit exponent 2", {0x40, 0x01}, 4, false, 64 + 1.0 / 128},
      {"24-bit exponent 0", {0x01, 0x80, 0x00}, 3, true, 1.5},
      {"24-bit exponent 1", {0x20, 0x00, 0x01}, 3, true, 32 + 1.0 / 65536},
      {"plain 2 bytes", {0x01, 0x02}, 0, false, 258},
      {"plain 4 bytes", {0x00, 0x01, 0x00, 0x02}, 7, true, 65538},
  };
  for (const Case& c : cases) {
    std::string bytes(c.bytes.begin(), c.bytes.end());
    // Each case gets four bytes, so a 2- or 3-byte step is followed by zeros and not by the end of
    // the buffer.
    bytes.resize(4, '\0');
    EXPECT_DOUBLE_EQ(TIncSpecEntry::MassStep(bytes.data(), c.coding, c.wide), c.step) << c.name;
  }
}

// Each scan passes through the whole reader, so entry width, running mass and skipping are tested
// together. In the 6-byte case only the first word has bit 15, so a 4-byte entry follows it and
// the width must be chosen anew for each entry.
TEST(IncosFileTest, ScansDecodeEntriesOfEachWidth) {
  struct Case {
    const char* name;
    StoredScan scan;
    std::vector<double> masses, abundances;
  } cases[] = {
      {"16-bit steps", TwoScans()[0], {50, 52}, {10, 2068}},
      {"bit 15 makes 6-byte entries",
       {1, 0, {0x80, 0x05, 0, 0, 0, 50, 0x00, 0x03, 0, 2}},
       {50, 52},
       {5, 3}},
      {"24-bit steps in 6-byte entries",
       {1, 3, {0x80, 0x09, 0x28, 0x00, 0x00, 0, 0x80, 0x01, 0x00, 0x80, 0x00, 0}},
       {40, 40.5},
       {9, 1}},
      {"no abundance or no step: skipped, the mass still moves",
       {1, 0, {0, 0, 0, 30, 0, 4, 0, 0, 0, 6, 0, 10}},
       {40},
       {6}},
      {"end mark first", {1, 0, {}}, {}, {}},
  };
  // In the skipping case the mass goes to 30 without a point, stays there for the entry with no
  // step, and reaches 40 with the one point kept. A reader that dropped the first entry's step
  // would answer 10.
  for (const Case& c : cases) {
    RunReader run(BuildRun({c.scan}));
    ScanRecord record{};
    ASSERT_EQ(run.Record(1, record), kStatusOk) << c.name;
    // The count must match before the loop, which indexes the record's arrays by the expected
    // size.
    ASSERT_EQ(+record.pointCount, c.masses.size()) << c.name;
    double total = 0;
    for (std::size_t i = 0; i < c.masses.size(); ++i) {
      EXPECT_DOUBLE_EQ(record.masses[i], c.masses[i]) << c.name;
      EXPECT_DOUBLE_EQ(record.abundances[i], c.abundances[i]) << c.name;
      total += c.abundances[i];
    }
    // BuildRun's default flags store no total, so the record's total has to be the sum of the
    // points kept.
    EXPECT_DOUBLE_EQ(+record.totalIntensity, total) << c.name;
    if (c.masses.empty()) {
      EXPECT_DOUBLE_EQ(+record.lowMass, 0) << c.name;
    }
  }
}

TEST(IncosFileTest, HeaderGivesTextsCountsRangesAndTheIndexAsChannelSource) {
  RunReader run(BuildRun(TwoScans()));
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_EQ(+header.scanCount, 2);
  EXPECT_EQ(+header.formatId, kFormatIncos);
  EXPECT_STREQ(header.title, "Title of the run");
  EXPECT_STREQ(header.operatorName, "oprtor");
  EXPECT_STREQ(header.dateText, "12/05/26");
  EXPECT_STREQ(header.miscText, "free text");
  EXPECT_STREQ(header.commentText, "a comment!");
  // The intensity range comes from the scan totals, 7 for scan 2 and 10 + 2068 = 2078 for scan 1,
  // while the mass range is the one the layout states and not the masses found in the scans.
  EXPECT_DOUBLE_EQ(+header.rangeLow, 7);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 2078);
  EXPECT_DOUBLE_EQ(+header.massLow, 35);
  EXPECT_DOUBLE_EQ(+header.massHigh, 450);
  // The default durations are two IBM floats of 0.25, so a scan takes 0.5 s and the rate is 2.
  EXPECT_DOUBLE_EQ(+header.scanRate, 2);
  const std::int16_t* channels = header.channels;
  ASSERT_NE(channels, nullptr);
  EXPECT_EQ(channels[0], 103);
  EXPECT_EQ(channels[1], 0);
  EXPECT_STREQ(header.channelSource, "run.mx");
}

// An IBM float is a sign bit, a 7-bit power of 16 biased by 64 and a 24-bit fraction. 0x41300000
// is 16 x 3/16 = 3 and 0xC1100000 is -1, which leaves 2 s a scan and a rate of 0.5. The last case
// needs a power below 64: 0x3F400000 is 1/4 / 16 = 1/64.
TEST(IncosFileTest, DurationsAreIbmFloatsWhoseSumIsTheScanTime) {
  struct Case {
    std::uint32_t words[4];
    double rate;
  } cases[] = {
      {{0x41100000, 0, 0, 0}, 1.0},           // 1.0
      {{0x41300000, 0xC1100000, 0, 0}, 0.5},  // 3.0 - 1.0
      {{0x40800000, 0, 0, 0x40800000}, 1.0},  // 0.5 + 0.5
      {{0x3F400000, 0x3F400000, 0, 0}, 32},   // 2 x 1/64
  };
  for (const Case& c : cases) {
    RunLayout layout;
    std::copy(std::begin(c.words), std::end(c.words), layout.durations);
    RunReader run(BuildRun(TwoScans(), layout));
    HeaderInfo header{};
    ASSERT_EQ(run.Header(header), kStatusOk) << c.rate;
    EXPECT_DOUBLE_EQ(+header.scanRate, c.rate);
    // The first scan lies one scan time after zero, in milliseconds: at rate 32 it is 31.25.
    EXPECT_DOUBLE_EQ(+header.startTime, 1000 / c.rate);
  }
}

// Scan times are worked out from the durations, so a sum of zero or less leaves nothing to place a
// scan by, and each kind of read has to fail alike.
TEST(IncosFileTest, NoScanTimeGivesOneForEveryRead) {
  struct Case {
    const char* name;
    std::uint32_t words[4];
  } cases[] = {{"all zero", {0, 0, 0, 0}},
               {"summing to 0", {0x41100000, 0xC1100000, 0, 0}},
               {"negative", {0xC1100000, 0, 0, 0}}};
  for (const Case& c : cases) {
    RunLayout layout;
    std::copy(std::begin(c.words), std::end(c.words), layout.durations);
    RunReader run(BuildRun(TwoScans(), layout));
    HeaderInfo header{};
    EXPECT_EQ(run.Header(header), kStatusReadFailure) << c.name;
    ScanRecord record{};
    EXPECT_EQ(run.Record(1, record), kStatusReadFailure) << c.name;
    EXPECT_EQ(run.Bind(kOperationSignal, 1), kStatusReadFailure) << c.name;
    // The header is asked for again to show that the reads in between did not turn the failure
    // into an accepted run.
    EXPECT_EQ(run.Header(header), kStatusReadFailure) << c.name;
  }
}

// BuildRun lays out the same index for first scan 0 as for 1, so the two runs differ only in the
// header word. Passing false makes the request count in the file's own scan numbers, where 2 must
// still reach the second scan.
TEST(IncosFileTest, FirstScanZeroActsAsOne) {
  RunLayout zero;
  zero.firstScan = 0;
  RunLayout one;
  RunReader a(BuildRun(TwoScans(), zero));
  RunReader b(BuildRun(TwoScans(), one));
  HeaderInfo ha{}, hb{};
  ASSERT_EQ(a.Bind(kOperationHeader, 0, false), kStatusOk);
  a.file.GetHeaderInfo(ha);
  ASSERT_EQ(b.Bind(kOperationHeader, 0, false), kStatusOk);
  b.file.GetHeaderInfo(hb);
  EXPECT_EQ(+ha.fileFirstScan, 1);
  EXPECT_EQ(+ha.firstScan, +hb.firstScan);
  EXPECT_EQ(+ha.lastScan, +hb.lastScan);
  EXPECT_EQ(+ha.scanCount, 2);
  EXPECT_DOUBLE_EQ(+ha.startTime, +hb.startTime);
  EXPECT_DOUBLE_EQ(+ha.endTime, +hb.endTime);
  ScanRecord record{};
  ASSERT_EQ(a.Record(2, record, false), kStatusOk);
  EXPECT_DOUBLE_EQ(record.masses[0], 60);
}

// Scan n lies at n times 500 ms, so scan 100 falls on the end time of 50000. Dividing the span by
// the count instead of stepping by the scan time would show as a drift over the hundred scans.
TEST(IncosFileTest, ScansAreOneScanTimeApartAndTheLastLiesAtTheEndTime) {
  RunReader run(BuildRun(ManyScans(100)));
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.startTime, 500);
  EXPECT_DOUBLE_EQ(+header.endTime, 50000);
  for (int n = 1; n <= 100; ++n) {
    ScanRecord record{};
    ASSERT_EQ(run.Record(n, record), kStatusOk) << n;
    EXPECT_DOUBLE_EQ(+record.time, 500.0 * n) << n;
    EXPECT_DOUBLE_EQ(record.masses[0], 39 + n) << n;
    EXPECT_EQ(+record.fileScanNumber, n);
  }
  // A run of one scan has no neighbour to measure a distance from, so its time can come from the
  // durations alone.
  RunReader single(BuildRun(ManyScans(1)));
  ScanRecord record{};
  ASSERT_EQ(single.Record(1, record), kStatusOk);
  EXPECT_DOUBLE_EQ(+record.time, 500);
}

// Each set flag bit adds one 2-byte word after the end mark, two here, and the total is the first.
// Scan n stores 99 + n while its single point has abundance n, so a summed total, or the zero
// second word, would not pass.
TEST(IncosFileTest, StoredTotalsAreEachScansOwnTrailerWord) {
  RunLayout layout;
  layout.flags[0] = 0x80;
  layout.flags[1] = 0x01;  // a second trailer word after the total
  RunReader run(BuildRun(ManyScans(3), layout));
  for (int n = 1; n <= 3; ++n) {
    double value = 0;
    SignalPoint point{0, &value};
    ASSERT_EQ(run.Bind(kOperationSignal, n), kStatusOk) << n;
    run.file.GetSignal(point);
    EXPECT_DOUBLE_EQ(value, 99 + n) << n;
    ScanRecord record{};
    ASSERT_EQ(run.Record(n, record), kStatusOk) << n;
    EXPECT_DOUBLE_EQ(+record.totalIntensity, 99 + n) << n;
    EXPECT_DOUBLE_EQ(record.abundances[0], n) << n;
  }
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  // The header's range must use the stored totals too, 100 to 102, where the sums would give 1 to
  // 3.
  EXPECT_DOUBLE_EQ(+header.rangeLow, 100);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 102);
}

TEST(IncosFileTest, WindowsSumTheScanOrGiveItsTotal) {
  RunReader run(BuildRun(TwoScans()));
  // A window from -1 to 0 asks for the scan's total, 10 + 2068 = 2078; the second holds only mass
  // 50. The pair 0, 0 ends the list, so two values are enough.
  double low[] = {-1, 49.5, 0};
  double high[] = {0, 50.5, 0};
  double values[2] = {};
  run.lowMasses = low;
  run.highMasses = high;
  ASSERT_EQ(run.Ions(1, values), kStatusOk);
  EXPECT_DOUBLE_EQ(values[0], 2078);
  EXPECT_DOUBLE_EQ(values[1], 10);
  double bad[] = {60, 0};
  double bad_high[] = {50, 0};
  run.lowMasses = bad;
  run.highMasses = bad_high;
  EXPECT_EQ(run.Ions(1, values), kStatusBadMassWindow);
}

TEST(IncosFileTest, ScanNumbersOutsideTheRunGiveThree) {
  RunLayout layout;
  // The two scans carry the file numbers 5 and 6, so 4 and 7 fall just outside. The request for 3
  // counts from one instead and passes the count of 2.
  layout.firstScan = 5;
  RunReader run(BuildRun(TwoScans(), layout));
  ScanRecord record{};
  EXPECT_EQ(run.Record(4, record, false), kStatusOutOfRange);
  EXPECT_EQ(run.Record(7, record, false), kStatusOutOfRange);
  EXPECT_EQ(run.Record(3, record), kStatusOutOfRange);
  ASSERT_EQ(run.Record(6, record, false), kStatusOk);
  EXPECT_DOUBLE_EQ(record.masses[0], 60);
}

// Positions and counts that a damaged index states are refused before anything is read.
TEST(IncosFileTest, IndexesThatDoNotBoundTheScansGiveOne) {
  // Scan n of the file runs from position n - 1 to position n. The sound index holds 380, 394 and
  // 404, which bounds scans 1 and 2; first scan 3 would start at the last position, with nothing
  // to end it.
  const RunFiles sound = BuildRun(TwoScans());
  auto position = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16 & 0xFF),
                       static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)};
  };
  struct Case {
    const char* name;
    std::string index;
    std::uint16_t firstScan;
  } cases[] = {
      {"empty", "", 1},
      {"three bytes", sound.index.substr(0, 3), 1},
      {"one position", sound.index.substr(0, 4), 1},
      {"first scan above the positions", sound.index, 9},
      {"first scan at the last position", sound.index, 3},
      {"falling", position(380) + position(400) + position(390), 1},
      {"past the data file", sound.index.substr(0, 8) + position(1u << 30), 1},
  };
  for (const Case& c : cases) {
    RunLayout layout;
    layout.firstScan = c.firstScan;
    RunFiles run = BuildRun(TwoScans(), layout);
    // BuildRun pads the index to suit the layout's first scan, so the case's own index replaces it
    // to make the two disagree.
    run.index = c.index;
    RunReader reader(run);
    HeaderInfo header{};
    EXPECT_EQ(reader.Header(header), kStatusReadFailure) << c.name;
    ScanRecord record{};
    EXPECT_EQ(reader.Record(1, record), kStatusReadFailure) << c.name;
  }
}

TEST(IncosFileTest, ScansWhoseEntriesRunPastTheirEndGiveOne) {
  // The second scan lacks its end mark: its entries run into the end of the data file.
  RunFiles run = BuildRun(TwoScans());
  run.data.resize(run.data.size() - 2);
  run.index.replace(run.index.size() - 4, 4, std::string{0, 0, 0, 0});
  // The last position is moved to the new end, 402 instead of 404. Left alone it would lie past
  // the data file and the index would be refused, and the entries would never be tested.
  const std::uint32_t end = static_cast<std::uint32_t>(run.data.size());
  run.index.replace(run.index.size() - 4, 4,
                    std::string{static_cast<char>(end >> 24), static_cast<char>(end >> 16 & 0xFF),
                                static_cast<char>(end >> 8 & 0xFF), static_cast<char>(end & 0xFF)});
  RunReader reader(run);
  HeaderInfo header{};
  EXPECT_EQ(reader.Header(header), kStatusReadFailure);
}

TEST(IncosFileTest, NamedByItsIndexTheRunOpensAtItsDataFile) {
  const RunFiles run = BuildRun(TwoScans());
  vendor_testing::CheckOpensByEitherName(kFormatIncos,
                                         {"run.mi", run.data, "run.mx", run.index, 2, 2, 0, 60});
}

// Scans alternate 4-byte and 6-byte entries. The first step, about 40 or more, needs exponent 1
// and the later steps of 9 exponent 0, while abundances climb from below 512 to about 58,870, so
// damage meets many forms of the words.
TEST(IncosFileTest, DamagedDataAndIndexFilesGiveStatusCodesOnly) {
  std::vector<StoredScan> scans;
  for (int i = 0; i < 12; ++i) {
    std::vector<double> masses, abundances;
    for (int m = 0; m < 30; ++m) {
      masses.push_back(40 + 9 * m + i + 0.25);
      abundances.push_back(70.0 * m * m + i);
    }
    scans.push_back({static_cast<std::uint16_t>(i + 1), i % 2 == 0 ? 4 : 3,
                     incos_testing::EncodeSpectrum(masses, abundances, i % 2 == 0 ? 4 : 3), 0});
  }
  // With 0x00 totals are summed from the points, and with 0x80 they are read from a trailer word,
  // so both ways of finding a total meet the damaged bytes.
  for (std::uint8_t flags : {0x00, 0x80}) {
    RunLayout layout;
    layout.flags[0] = flags;
    const RunFiles run = BuildRun(scans, layout);
    const std::map<std::string, std::string> files = {{"run.mi", run.data}, {"run.mx", run.index}};
    vendor_testing::CheckDamagedCopies(files, "run.mi", kFormatIncos, "run.mi");
    vendor_testing::CheckDamagedCopies(files, "run.mx", kFormatIncos, "run.mx");
  }
}

}  // namespace
