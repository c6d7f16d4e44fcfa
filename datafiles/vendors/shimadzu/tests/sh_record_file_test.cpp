// TShRecordFile and TShDirFile: Shimadzu files built from the byte layout and read as the core
// drives them.
#include "datafiles/vendors/shimadzu/sh_record_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/vendors/shimadzu/sh_dir_file.h"
#include "datafiles/vendors/shimadzu/tests/sh_fixture.h"
#include "datafiles/vendors/testing/stream_driver.h"

namespace {

// Fields of the packed records are checked as copies (unary +).

using sh_testing::BuildDirectoryFile;
using sh_testing::BuildRecordFile;
using sh_testing::Point;
using sh_testing::RecordLayout;
using sh_testing::Scan;
using RecordReader = vendor_testing::StreamReader<dorax::TShRecordFile>;

// Three scans 1 s apart: m/z 50 (100) and 52.5 (300); m/z 60 (7); no points.
std::vector<Scan> ThreeScans() {
  // The numbers are chosen to tell sources apart: scan 1 has a total of 1000 but points adding up
  // to 400, the file numbers 11 to 13 differ from the scan numbers 1 to 3, and the highest total
  // belongs to the middle scan.
  return {{100, 1000, 1, {{1000, 100}, {1050, 300}}, 11},
          {200, 3000, 1, {{1200, 7}}, 12},
          {300, 2000, 1, {}, 13}};
}

TEST(ShRecordFileTest, ARecordFileAloneGivesTimesRangesAndDateWithoutTexts) {
  RecordReader run(BuildRecordFile(ThreeScans()));
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.startTime, 1000);
  EXPECT_DOUBLE_EQ(+header.endTime, 3000);
  EXPECT_DOUBLE_EQ(+header.absoluteStartTime, 1000);
  // The range covers the totals of the scans, not their masses: 1000 is the lowest and 3000 the
  // highest.
  EXPECT_DOUBLE_EQ(+header.rangeLow, 1000);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 3000);
  // Two intervals over the 2 s from 1000 to 3000 ms give one scan per second.
  EXPECT_DOUBLE_EQ(+header.scanRate, 1.0);
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_EQ(+header.firstScan, 1);
  EXPECT_EQ(+header.lastScan, 3);
  EXPECT_EQ(+header.fileFirstScan, 1);
  EXPECT_EQ(+header.formatId, kFormatShimadzu);
  EXPECT_STREQ(header.dateText, "12/05/26 10:20");
  // Without a directory these texts are null, not empty; only the date has a source in the record
  // file.
  EXPECT_EQ(+header.title, nullptr);
  EXPECT_EQ(+header.operatorName, nullptr);
  EXPECT_EQ(+header.commentText, nullptr);
  EXPECT_EQ(+header.miscText, nullptr);
  EXPECT_EQ(+header.channels, nullptr);
  EXPECT_EQ(run.file.GetFileType(), 102);

  // The request is changed without binding again, because the times are worked out from it at each
  // call. Relative to the first scan, the end is (3000 - 1000) / 1000 = 2 s, while the absolute
  // start stays at 1 s.
  run.request.relativeTime = 1;
  run.request.timeUnit = kTimeUnitSeconds;
  run.file.GetHeaderInfo(header);
  EXPECT_DOUBLE_EQ(+header.startTime, 0);
  EXPECT_DOUBLE_EQ(+header.endTime, 2);
  EXPECT_DOUBLE_EQ(+header.absoluteStartTime, 1);
}

// A rate needs a time span above zero. One scan has none, and neither do two scans both at 1000
// ms, so -DBL_MAX marks the rate as unknown.
TEST(ShRecordFileTest, ScanRateIsUnknownForOneScanOrEqualTimes) {
  const std::vector<std::vector<Scan>> runs = {
      {{100, 5, 1, {{1000, 1}}}},
      {{100, 5, 1, {{1000, 1}}}, {100, 6, 1, {{1000, 1}}}},
  };
  for (const auto& scans : runs) {
    RecordReader run(BuildRecordFile(scans));
    HeaderInfo header{};
    ASSERT_EQ(run.Header(header), kStatusOk);
    EXPECT_EQ(+header.scanRate, -DBL_MAX) << scans.size();
  }
}

TEST(ShRecordFileTest, ReadsTheRecordHeadAndPointsAndDropsZeroAbundances) {
  RecordReader run(BuildRecordFile(ThreeScans()));
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  EXPECT_DOUBLE_EQ(+record.time, 1000);
  EXPECT_EQ(+record.fileScanNumber, 11);
  EXPECT_EQ(+record.scanNumber, 1);
  // The total comes from the TIC block; adding up the points would give 400.
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 1000);
  ASSERT_EQ(+record.pointCount, 2);
  // The stored mass 1050 is in twentieths: 1050 / 20 = 52.5.
  EXPECT_DOUBLE_EQ(record.masses[1], 52.5);
  EXPECT_DOUBLE_EQ(+record.basePeakMass, 52.5);
  EXPECT_DOUBLE_EQ(+record.basePeakIntensity, 300);
  EXPECT_DOUBLE_EQ(+record.lowMass, 50);
  EXPECT_DOUBLE_EQ(+record.highMass, 52.5);
  EXPECT_DOUBLE_EQ(+record.massPrecision, 0.05);
  EXPECT_EQ(+record.scanDuration, -DBL_MAX);

  // The same record is reused, so the zeros also show that nothing of scan 1 is left behind. A
  // scan without points is a success.
  ASSERT_EQ(run.Record(3, record), kStatusOk);
  EXPECT_EQ(+record.pointCount, 0);
  EXPECT_DOUBLE_EQ(+record.lowMass, 0);
  EXPECT_DOUBLE_EQ(+record.basePeakMass, 0);
}

TEST(ShRecordFileTest, PointsTakeTheirSizeAndAbundanceFromTheType) {
  // Type 12 also loses bit 31, so 0x80000009 reads as 9, and its middle point with abundance 0
  // disappears, leaving m/z 50 and 52. Types 2 and 7 both use four-byte points with a 16-bit
  // abundance, up to 65535.
  struct Case {
    std::uint16_t type;
    std::vector<Point> points;
    std::vector<double> masses, abundances;
  } cases[] = {
      {1, {{1000, 0xFFFFFFFF}, {1020, 5}}, {50, 51}, {2147483647, 5}},  // bit 31 cleared
      {12, {{1000, 0x80000009}, {1020, 0}, {1040, 70000}}, {50, 52}, {9, 70000}},
      {2, {{1000, 0}, {1001, 65535}, {1002, 3}}, {50.05, 50.1}, {65535, 3}},
      {7, {{2000, 1}}, {100}, {1}},
  };
  for (const Case& c : cases) {
    Scan scan{100, 1, c.type, c.points, 1};
    // A second record follows directly, so a point size taken too large would run past the end of
    // the first record, and one too small would give wrong values.
    RecordReader run(BuildRecordFile({scan, {200, 1, c.type, c.points, 2}}));
    ScanRecord record{};
    ASSERT_EQ(run.Record(1, record), kStatusOk) << c.type;
    ASSERT_EQ(+record.pointCount, c.masses.size()) << c.type;
    for (std::size_t i = 0; i < c.masses.size(); ++i) {
      EXPECT_DOUBLE_EQ(record.masses[i], c.masses[i]) << c.type << " " << i;
      EXPECT_DOUBLE_EQ(record.abundances[i], c.abundances[i]) << c.type << " " << i;
    }
    ASSERT_EQ(run.Record(2, record), kStatusOk) << c.type << ": the second record follows";
    EXPECT_EQ(+record.fileScanNumber, 2) << c.type;
  }
}

// The record takes 32 + 8000 * 10 = 80032 bytes. A length kept in 16 bits would wrap to 14496 and
// lose most of the points.
TEST(ShRecordFileTest, ARecordOfEightyThousandBytesReadsWhole) {
  Scan big{100, 1, 12, {}, 1};
  // Abundances run from 1 to 8000, so no point is dropped and the last one is the base peak.
  for (std::uint32_t i = 0; i < 8000; ++i)
    big.points.push_back({static_cast<std::uint16_t>(1000 + i), i + 1});
  RecordReader run(BuildRecordFile({big}));
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  ASSERT_EQ(+record.pointCount, 8000);
  EXPECT_DOUBLE_EQ(record.masses[7999], (1000 + 7999) / 20.0);
  EXPECT_DOUBLE_EQ(record.abundances[7999], 8000);
  EXPECT_DOUBLE_EQ(+record.basePeakIntensity, 8000);
}

TEST(ShRecordFileTest, DirectoryAndTablesThatCannotHoldTheRunFail) {
  struct Case {
    const char* name;
    RecordLayout layout;
    std::int16_t status;
  };
  // Each case starts from a layout that opens and changes one thing, so the status can be traced
  // to that change.
  auto layout = [](auto change) {
    RecordLayout l;
    change(l);
    return l;
  };
  // A missing or misplaced block or a wrong mark means the format is not handled; a block that is
  // there but can't hold the run is a read failure. In the case of the huge count, 3 + 0x3FFFFFFF
  // scans at 4 bytes each would wrap to 8 in 32 bits and seem to fit the 12-byte TIC block.
  const Case cases[] = {
      {"no entries", layout([](RecordLayout& l) { l.names.clear(); }), kStatusReadFailure},
      {"no TIC block", layout([](RecordLayout& l) { l.names[6] = "XXX"; }), kStatusNotImplemented},
      {"no SPI block", layout([](RecordLayout& l) { l.names.resize(5); }), kStatusNotImplemented},
      {"STT not at its place", layout([](RecordLayout& l) { std::swap(l.names[0], l.names[1]); }),
       kStatusNotImplemented},
      {"a directory mark", layout([](RecordLayout& l) { l.mark = "DA"; }), kStatusNotImplemented},
      {"mark OB", layout([](RecordLayout& l) { l.mark = "OB"; }), kStatusOk},
      {"more scans than the TIC block", layout([](RecordLayout& l) { l.countShift = 1; }),
       kStatusReadFailure},
      {"a count beyond the file", layout([](RecordLayout& l) { l.countShift = 0x3FFFFFFF; }),
       kStatusReadFailure},
      {"a record beyond the file", layout([](RecordLayout& l) { l.spiShift = 1u << 30; }),
       kStatusReadFailure},
  };
  for (const Case& c : cases) {
    RecordReader run(BuildRecordFile(ThreeScans(), c.layout));
    HeaderInfo header{};
    EXPECT_EQ(run.Header(header), c.status) << c.name;
    ScanRecord record{};
    // Scan 1 itself is intact in these files, even where only the last position is shifted. It
    // must still fail, because the failure belongs to the run as a whole.
    EXPECT_EQ(run.Record(1, record), c.status) << c.name << ": the failure stays";
  }
}

TEST(ShFilesTest, BlockSizesBeyondSixteenBitsAreReadWhole) {
  // Sizes of 64 KiB and more: kept as 16 bits they would read nothing of the block.
  for (std::uint32_t size : {0x10000u, 0x10008u}) {
    std::string record = BuildRecordFile(ThreeScans());
    // Directory entries are 12 bytes from offset 4 with the size in their last four, so entry 1
    // has its size at 4 + 12 + 8 = 24. The braces build a string of four bytes, zeros included,
    // lowest byte first.
    record.replace(24, 4,
                   std::string{static_cast<char>(size & 0xFF), static_cast<char>(size >> 8 & 0xFF),
                               static_cast<char>(size >> 16), 0});  // STT, entry 1
    RecordReader run(record);
    HeaderInfo header{};
    // The claimed size is larger than the whole file, yet the run must open. Cut to 16 bits,
    // 0x10008 would be 8 and end before the scan count at offset 10 of the block.
    ASSERT_EQ(run.Header(header), kStatusOk) << size;
    EXPECT_EQ(+header.scanCount, 3) << size;

    std::string directory = BuildDirectoryFile({});
    directory.replace(
        12, 4,
        std::string{static_cast<char>(size & 0xFF), static_cast<char>(size >> 8 & 0xFF),
                    static_cast<char>(size >> 16), 0});  // FIX, entry 0
    std::istringstream input(directory);
    dorax::TShDirFile texts;
    texts.BindInputStream(input);
    ASSERT_EQ(texts.status, kStatusOk) << size;
    // Eight bytes of the block would hold only "method.m", so the full name shows the size was not
    // cut.
    EXPECT_EQ(texts.directoryName, "method.met") << size;
  }
}

TEST(ShRecordFileTest, SeaListedOutOfItsPlaceIsIgnored) {
  struct Case {
    std::vector<std::string> names;
    std::int16_t status;
  } cases[] = {
      // SEA in STT's place: the STT the run needs is missing.
      {{"SCN", "SEA", "XXX", "RAW", "MCI", "SPI", "TIC"}, kStatusNotImplemented},
      {{"SCN", "STT", "SEA", "RAW", "MCI", "SPI", "TIC"}, kStatusOk},
  };
  for (const Case& c : cases) {
    RecordLayout layout;
    // The fixture places blocks by name, so the SEA block and its date are present in both files;
    // only the entry's place in the directory changes.
    layout.names = c.names;
    RecordReader run(BuildRecordFile(ThreeScans(), layout));
    HeaderInfo header{};
    ASSERT_EQ(run.Header(header), c.status) << c.names[1];
    if (c.status == kStatusOk) {
      EXPECT_STREQ(header.dateText, "") << "the date of an SEA block out of place";
    }
  }
}

TEST(ShRecordFileTest, AFailedScanAnswersItsOwnRequestOnly) {
  std::vector<Scan> scans = ThreeScans();
  // Scan 2 now claims 501 points while holding one.
  scans[1].extraCount = 500;  // points beyond the record, into the next one
  RecordReader run(BuildRecordFile(scans));
  ScanRecord record{};
  EXPECT_EQ(run.Record(2, record), kStatusReadFailure);
  HeaderInfo header{};
  EXPECT_EQ(run.Header(header), kStatusOk);
  EXPECT_EQ(+header.scanCount, 3);
  double value = 0;
  SignalPoint point{0, &value};
  // The signal of the damaged scan is its total from the TIC block, so it can be given although
  // its points can't be read.
  run.Bind(kOperationSignal, 2);
  run.file.GetSignal(point);
  EXPECT_EQ(run.file.status, kStatusOk);
  EXPECT_DOUBLE_EQ(value, 3000);
  EXPECT_EQ(run.Record(4, record), kStatusOutOfRange);
  EXPECT_EQ(run.Header(header), kStatusOk);
  // Good scans still read after a failed and an out-of-range request, so neither status may stick
  // to the run.
  EXPECT_EQ(run.Record(1, record), kStatusOk);
  EXPECT_EQ(run.Record(2, record), kStatusReadFailure) << "read again, still beyond";
}

// Number 3 without the from-one flag must give the last scan; counting from 0 it would be out of
// range, and 0 would be the first scan.
TEST(ShRecordFileTest, ScansCountFromOneWhateverTheRequestSays) {
  RecordReader run(BuildRecordFile(ThreeScans()));
  struct Case {
    std::int32_t number;
    bool fromOne;
    std::int16_t status;
  } cases[] = {{1, true, kStatusOk},         {1, false, kStatusOk},        {3, false, kStatusOk},
               {0, true, kStatusOutOfRange}, {4, true, kStatusOutOfRange}, {-1, false, 3}};
  for (const Case& c : cases) {
    ScanRecord record{};
    EXPECT_EQ(run.Record(c.number, record, c.fromOne), c.status) << c.number << c.fromOne;
  }
}

TEST(ShRecordFileTest, WindowsSumThePointsOrGiveTheTic) {
  RecordReader run(BuildRecordFile(ThreeScans()));
  // The pair -1 to 0 asks for the scan's total, 1000. The window 49.5 to 50.5 holds only m/z 50
  // and gives 100, and 52 to 53 holds only 52.5 and gives 300. The closing pair of zeros gets no
  // value, as there is room for three.
  double low[] = {-1, 49.5, 52, 0};
  double high[] = {0, 50.5, 53, 0};
  double values[3] = {};
  run.lowMasses = low;
  run.highMasses = high;
  ASSERT_EQ(run.Ions(1, values), kStatusOk);
  EXPECT_DOUBLE_EQ(values[0], 1000);
  EXPECT_DOUBLE_EQ(values[1], 100);
  EXPECT_DOUBLE_EQ(values[2], 300);
  // A window whose low end, 60, lies above its high end, 50, is refused with its own status.
  double bad_low[] = {60, 0};
  double bad_high[] = {50, 0};
  run.lowMasses = bad_low;
  run.highMasses = bad_high;
  EXPECT_EQ(run.Ions(1, values), kStatusBadMassWindow);
}

TEST(ShDirFileTest, TakesTheFixAndSeaTextsAndTheChannel) {
  sh_testing::DirectoryTexts texts;
  texts.recordName = "RUN.R01";
  std::istringstream input(BuildDirectoryFile(texts));
  dorax::TShDirFile directory;
  directory.BindInputStream(input);
  ASSERT_EQ(directory.status, kStatusOk);
  EXPECT_EQ(directory.GetFileType(), 101);
  EXPECT_EQ(directory.directoryName, "method.met");
  EXPECT_EQ(directory.recordName, "RUN.R01");
  HeaderInfo header{};
  // A leftover count set beforehand shows that the directory clears the header before filling it
  // in.
  header.scanCount = 9;
  directory.GetHeaderInfo(header);
  EXPECT_EQ(+header.scanCount, 0) << "cleared";
  EXPECT_STREQ(header.title, "Sample title");
  EXPECT_STREQ(header.operatorName, "operator");
  EXPECT_STREQ(header.miscText, "free");
  EXPECT_STREQ(header.commentText, "a comment");
  EXPECT_STREQ(header.dateText, "01/02/26");
  // The directory object read alone has only its first FIX text to offer as the source.
  EXPECT_STREQ(header.channelSource, "method.met");
  ASSERT_NE(+header.channels, nullptr);
  // The list names the type a record file reports, 102, and ends with 0.
  EXPECT_EQ(header.channels[0], 102);
  EXPECT_EQ(header.channels[1], 0);
  EXPECT_EQ(+header.formatId, kFormatShimadzu);
}

// The type follows from the mark alone, apart from the status. "OA" is known as a record file but
// not read here, 3 bytes are too few for the 4-byte start, and 200 bytes hold the whole directory
// but cut the FIX block, so the type is still 101.
TEST(ShDirFileTest, ARecordMarkOrAShortFileGivesNoTexts) {
  struct Case {
    std::string bytes;
    std::int16_t status, type;
  } cases[] = {
      {BuildDirectoryFile({}, "OA"), kStatusNotImplemented, 102},
      {BuildDirectoryFile({}).substr(0, 3), kStatusReadFailure, kNotADataFile},
      {BuildDirectoryFile({}).substr(0, 200), kStatusReadFailure, 101},
  };
  for (const Case& c : cases) {
    std::istringstream input(c.bytes);
    dorax::TShDirFile directory;
    directory.BindInputStream(input);
    EXPECT_EQ(directory.status, c.status) << c.bytes.size();
    EXPECT_EQ(directory.GetFileType(), c.type) << c.bytes.size();
    HeaderInfo header{};
    // Asking for the header after a failed bind is allowed and must leave the title null.
    directory.GetHeaderInfo(header);
    EXPECT_EQ(+header.title, nullptr) << c.bytes.size();
  }
}

}  // namespace
