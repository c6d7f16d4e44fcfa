// THapMSFile: Inficon runs built from the byte layout and read from memory and from disk.
#include "datafiles/vendors/inficon/hap_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <string>
#include <vector>

#include "datafiles/vendors/inficon/tests/hap_fixture.h"
#include "datafiles/vendors/testing/damaged_file.h"
#include "datafiles/vendors/testing/index_pair.h"

namespace {

// Fields of the packed records are checked as copies (unary +).

using hap_testing::BuildRun;
using hap_testing::RunFiles;
using hap_testing::RunLayout;
using hap_testing::RunReader;
using hap_testing::StoredScan;

// Scans 1 s apart: m/z 50.5 (10) and 52 (300); then 60 (7).
std::vector<StoredScan> TwoScans() {
  // Index times are in 10 ms units, so 100 and 200 read back as 1000 and 2000 ms. The index
  // totals, 1000 and 2000, differ from the sums of the points, 310 and 7, so an expected value
  // shows which of the two a result came from.
  return {{100, 1000, {{505, 10}, {520, 300}}}, {200, 2000, {{600, 7}}}};
}

TEST(HapFileTest, HeaderGivesTimesTextsRangesAndTheIndexAsChannelSource) {
  RunReader run(BuildRun(TwoScans()));
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.startTime, 1000);
  EXPECT_DOUBLE_EQ(+header.endTime, 2000);
  EXPECT_DOUBLE_EQ(+header.rangeLow, 1000);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 2000);
  // Two scans have one interval between them, here 1000 ms, which gives a rate of 1.
  EXPECT_DOUBLE_EQ(+header.scanRate, 1);
  EXPECT_EQ(+header.scanCount, 2);
  EXPECT_EQ(+header.lastScan, 2);
  EXPECT_EQ(+header.formatId, kFormatInficon);
  // The date at 0x008 and the time at 0x011 are stored apart and come back joined by one space.
  EXPECT_STREQ(header.dateText, "16/12/26 10:20:30");
  EXPECT_STREQ(header.title, "an acquisition");
  EXPECT_DOUBLE_EQ(+header.massLow, 20);
  // The fixture stores 20 at 0x190 and 580 at 0x192. The second value is the width of the range,
  // not its end: 20 + 580 = 600.
  EXPECT_DOUBLE_EQ(+header.massHigh, 600);
  const std::int16_t* channels = header.channels;
  ASSERT_NE(channels, nullptr);
  EXPECT_EQ(channels[0], 106);
  EXPECT_STREQ(header.channelSource, "run.idx");
  EXPECT_EQ(run.file.GetFileType(), kFormatInficon);
}

TEST(HapFileTest, AWrongMarkIsStillReadButNotTheFormat) {
  RunLayout layout;
  layout.mark = 0x12345678;
  RunReader run(BuildRun(TwoScans(), layout));
  // The type is asked for twice because the answer changes. Before the first read the mark is
  // unknown and the format is assumed; once a record has been read, the wrong mark turns the
  // answer into kNotADataFile, although the scan itself is still delivered.
  EXPECT_EQ(run.file.GetFileType(), kFormatInficon);
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  EXPECT_EQ(+record.pointCount, 2);
  EXPECT_EQ(run.file.GetFileType(), kNotADataFile);
}

TEST(HapFileTest, IndexSizesGiveTheScansAndTheEndOfTheLast) {
  // The index takes 12 bytes a scan, 24 here, plus 4 for the end position. The 12 bytes appended
  // to the data are two more points with non-zero abundance. They stay out when the end position
  // closes the last record (1 point) and are counted when the record runs to the end of the file
  // (1 + 2 = 3). A tail of 7 bytes is no end position and is ignored.
  const RunFiles sound = BuildRun(TwoScans());
  struct Case {
    const char* name;
    std::string data, index;
    std::int16_t status;
    std::uint16_t lastPoints;  // points of the last scan
  } cases[] = {
      {"empty", sound.data, "", kStatusReadFailure, 0},
      {"11 bytes", sound.data, sound.index.substr(0, 11), kStatusReadFailure, 0},
      {"12n + 4: the end position", sound.data + std::string(12, '\x01'), sound.index, kStatusOk,
       1},
      {"12n: the data file's end", sound.data + std::string(12, '\x01'), sound.index.substr(0, 24),
       kStatusOk, 3},
      {"12n + 7: the data file's end", sound.data + std::string(12, '\x01'),
       sound.index.substr(0, 24) + "abcdefg", kStatusOk, 3},
  };
  // The header and the record must agree on the status: an index without one whole entry fails
  // both requests.
  for (const Case& c : cases) {
    RunReader run({c.data, c.index});
    HeaderInfo header{};
    EXPECT_EQ(run.Header(header), c.status) << c.name;
    ScanRecord record{};
    EXPECT_EQ(run.Record(2, record), c.status) << c.name;
    if (c.status == kStatusOk) {
      EXPECT_EQ(+record.pointCount, c.lastPoints) << c.name;
    }
  }
}

TEST(HapFileTest, NumbersCountFromOneWhateverTheRequestSays) {
  RunReader run(BuildRun(TwoScans()));
  ScanRecord record{};
  EXPECT_EQ(run.Record(0, record), kStatusOutOfRange);
  EXPECT_EQ(run.Record(3, record), kStatusOutOfRange);
  ASSERT_EQ(run.Record(2, record, false), kStatusOk);
  EXPECT_DOUBLE_EQ(record.masses[0], 60);
  EXPECT_EQ(+record.fileScanNumber, 2);
  // The total is the index's 2000, not the 7 of the scan's single point, and the time is 200 x 10
  // ms.
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 2000);
  EXPECT_DOUBLE_EQ(+record.time, 2000);
  EXPECT_DOUBLE_EQ(+record.massPrecision, 0.1);
}

// Zero abundances are dropped from the masses, but the flags keep one entry for each stored point.
// In "flagged and dropped" the word 0xC0000000 has both flag bits set and abundance 0, so one mass
// remains beside the two flags 64 and 0. The word 0x40000009 splits into a flag and abundance 9,
// and 0x3FFFFFFF is the largest abundance that 30 bits hold.
TEST(HapFileTest, PointsAreDecodedDroppedAndFlagged) {
  struct Case {
    const char* name;
    std::vector<hap_testing::StoredPoint> points;
    std::vector<double> masses, abundances;
    double basePeak;
    std::vector<std::uint16_t> flags;
  } cases[] = {
      {"all zero", {{500, 0}, {510, 0}}, {}, {}, 0, {}},
      {"flagged and dropped", {{500, 0xC0000000}, {510, 5}}, {51}, {5}, 51, {64, 0}},
      {"flag bit 30 kept", {{500, 3}, {510, 0x40000009}}, {50, 51}, {3, 9}, 51, {0, 64}},
      {"equal largest: the first", {{500, 9}, {510, 9}}, {50, 51}, {9, 9}, 50, {}},
      {"m/z 65535", {{65535, 0x3FFFFFFF}}, {6553.5}, {1073741823}, 6553.5, {}},
  };
  for (const Case& c : cases) {
    RunReader run(BuildRun({{10, 5, c.points}}));
    ScanRecord record{};
    ASSERT_EQ(run.Record(1, record), kStatusOk) << c.name;
    ASSERT_EQ(+record.pointCount, c.masses.size()) << c.name;
    for (std::size_t i = 0; i < c.masses.size(); ++i) {
      EXPECT_DOUBLE_EQ(record.masses[i], c.masses[i]) << c.name;
      EXPECT_DOUBLE_EQ(record.abundances[i], c.abundances[i]) << c.name;
    }
    EXPECT_DOUBLE_EQ(+record.basePeakMass, c.basePeak) << c.name;
    // With no point kept, the mass range must be 0 and not the start values of a search for the
    // minimum and maximum.
    if (c.masses.empty()) {
      EXPECT_DOUBLE_EQ(+record.lowMass, 0) << c.name;
      EXPECT_DOUBLE_EQ(+record.highMass, 0) << c.name;
    }
    std::size_t flagged = 0;
    for (std::uint16_t f : c.flags) flagged += f != 0;
    EXPECT_EQ(+record.flagCount, flagged) << c.name;
    const std::uint16_t* flags = record.flags;
    // A scan without any flagged point gives a null pointer, not an array of zeros, so a reader of
    // the flags has to test for null first.
    if (c.flags.empty()) {
      EXPECT_EQ(flags, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(flags, nullptr) << c.name;
    // The loop runs over the stored points, which can outnumber the kept ones; a flag index is
    // therefore not an index into the masses.
    for (std::size_t j = 0; j < c.flags.size(); ++j) EXPECT_EQ(flags[j], c.flags[j]) << c.name;
  }
}

TEST(HapFileTest, ARecordOf70000BytesReadsWhole) {
  StoredScan big{10, 5, {}};
  // 11667 points of 6 bytes make 70002 bytes, which a 16-bit byte count would cut to 4466. The
  // number of points itself still fits the record's 16-bit count. The abundances rise from 1, so
  // the last point is the base peak and a shortened read would show there.
  for (int i = 0; i < 11667; ++i)
    big.points.push_back({static_cast<std::uint16_t>(100 + i), static_cast<std::uint32_t>(i + 1)});
  RunReader run(BuildRun({big}));
  ASSERT_GT(big.points.size() * 6, 70000u);
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  ASSERT_EQ(+record.pointCount, 11667);
  EXPECT_DOUBLE_EQ(record.masses[11666], (100 + 11666) / 10.0);
  EXPECT_DOUBLE_EQ(+record.basePeakIntensity, 11667);
}

TEST(HapFileTest, RunsOfOneScanOrOneTimeHaveNoRate) {
  std::vector<StoredScan> same = TwoScans();
  same[1].time = same[0].time;
  // One scan has no interval, and two scans at the same time have an interval of 0 to divide by.
  // Both give -DBL_MAX in place of a rate.
  const std::vector<StoredScan> cases[] = {{TwoScans()[0]}, same};
  for (const std::vector<StoredScan>& scans : cases) {
    RunReader run(BuildRun(scans));
    HeaderInfo header{};
    ASSERT_EQ(run.Header(header), kStatusOk);
    EXPECT_EQ(+header.scanRate, -DBL_MAX) << scans.size();
  }
}

TEST(HapFileTest, WindowsSumTheScanOrGiveTheIndexTotal) {
  RunReader run(BuildRun(TwoScans()));
  // The window from -1 to 0 asks for the index total, 1000. The window from 50 to 51 takes in m/z
  // 50.5 but not 52, so its sum is 10. The closing pair of zeros has no value of its own in the
  // result.
  double low[] = {-1, 50, 0};
  double high[] = {0, 51, 0};
  double values[2] = {};
  run.lowMasses = low;
  run.highMasses = high;
  ASSERT_EQ(run.Ions(1, values), kStatusOk);
  EXPECT_DOUBLE_EQ(values[0], 1000);
  EXPECT_DOUBLE_EQ(values[1], 10);
}

// Records the index places outside the data file are refused before anything is read.
TEST(HapFileTest, EntriesOutsideTheDataFileGiveOne) {
  // The data file is 530 bytes long, with records at 512 and 524. Index offsets 0 and 12 hold the
  // positions of the two records and 24 holds the end position, so each case breaks one field: 100
  // lies before 512, 100000 lies past 530, and 512 lies before the last record's start at 524.
  const RunFiles sound = BuildRun(TwoScans());
  struct Case {
    const char* name;
    std::size_t at;  // the index field changed
    std::uint32_t value;
  } cases[] = {
      {"first past the end", 0, 1u << 31},
      {"second before the first", 12, 100},
      {"end position past the file", 24, 100000},
      {"end position before the last record", 24, 512},
  };
  for (const Case& c : cases) {
    vendor_testing::ByteBuilder index;
    index.text(0, sound.index).le32(c.at, c.value);
    RunReader run({sound.data, index.bytes()});
    HeaderInfo header{};
    EXPECT_EQ(run.Header(header), kStatusReadFailure) << c.name;
    ScanRecord record{};
    // Scan 1 fails even where its own position is sound, because one bad position refuses the
    // whole run.
    EXPECT_EQ(run.Record(1, record), kStatusReadFailure) << c.name;
  }
  RunReader run({sound.data.substr(0, 500), sound.index});
  HeaderInfo header{};
  EXPECT_EQ(run.Header(header), kStatusReadFailure) << "data file shorter than its header";
}

TEST(HapFileTest, NamedByItsIndexTheRunOpensAtItsDataFile) {
  const RunFiles run = BuildRun(TwoScans());
  vendor_testing::CheckOpensByEitherName(kFormatInficon,
                                         {"run.acq", run.data, "run.idx", run.index, 2, 1, 1, 52});
}

TEST(HapFileTest, DamagedDataAndIndexFilesGiveStatusCodesOnly) {
  std::vector<StoredScan> scans;
  // Twelve scans of 30 points, 9 m/z apart and shifted by 0.1 from scan to scan. Only the very
  // first point has abundance 0, so nearly all of the data takes part in decoding.
  for (std::uint32_t i = 0; i < 12; ++i) {
    StoredScan s{10 * i, 1000 * i, {}};
    for (std::uint32_t m = 0; m < 30; ++m)
      s.points.push_back({static_cast<std::uint16_t>(400 + 90 * m + i), 70 * m * m + i});
    scans.push_back(s);
  }
  const RunFiles run = BuildRun(scans);
  const std::map<std::string, std::string> files = {{"run.acq", run.data}, {"run.idx", run.index}};
  vendor_testing::CheckDamagedCopies(files, "run.acq", kFormatInficon, "run.acq");
  vendor_testing::CheckDamagedCopies(files, "run.idx", kFormatInficon, "run.idx");
}

}  // namespace
