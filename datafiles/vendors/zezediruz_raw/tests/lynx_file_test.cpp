// TLynxMSFile: ZezedIruz RAW folders built from the byte layouts and read through the library.
#include "datafiles/vendors/zezediruz_raw/lynx_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "datafiles/vendors/testing/damaged_file.h"
#include "datafiles/vendors/zezediruz_raw/tests/lynx_folder.h"

namespace {

// Fields of the packed records are checked as copies (unary +).

using lynx_testing::CompressedWord;
using lynx_testing::Folder;
using lynx_testing::Function;
using lynx_testing::OpenFolder;
using lynx_testing::Records;
using lynx_testing::Scan;
using lynx_testing::StandardPoint;

// Mass 50 with abundance 10 and mass 52 with 3 x 4^2 = 48, as data type 0.
std::string TwoCompressed() {
  // Masses are written in 1/128 steps, so 50 * 128 decodes to exactly 50 and the tests can compare
  // doubles without a tolerance.
  return Records()
      .compressed(CompressedWord(0, 10, 50 * 128))
      .compressed(CompressedWord(2, 3, 52 * 128))
      .bytes();
}

// Three scans of data type 0 at 1, 2 and 2.5 minutes.
Folder ThreeScans() {
  // The index totals 1000, 3000 and 500 deliberately differ from the 58 that the two points of
  // each scan add up to, so a test can tell whether a value came from the index or from the
  // decoded points. The default function is data type 0 with a zero window.
  Folder folder;
  folder.header =
      "$$ Acquired Date: 03-Dec-2011\r\n$$ Acquired Time: 18:34:05\r\n$$ Instrument: QT\r\n"
      "$$ Submitter: \r\n$$ Bottle Number: 12\r\n";
  folder.scans = {{1.0f, 1000, 2, TwoCompressed()},
                  {2.0f, 3000, 2, TwoCompressed()},
                  {2.5f, 500, 2, TwoCompressed()}};
  return folder;
}

// Copies pointCount values out of the record, so one comparison covers both the number of points
// and their order. A count of 0 gives an empty vector.
std::vector<double> Masses(const ScanRecord& record) {
  return {record.masses, record.masses + record.pointCount};
}
std::vector<double> Abundances(const ScanRecord& record) {
  return {record.abundances, record.abundances + record.pointCount};
}

// With a zeroed request apart from numberFromOne, times come out in milliseconds: 1 minute is
// 60000 and 2.5 minutes is 150000.
TEST(LynxFileTest, HeaderGivesTheIndexRangesAndTheHeaderTexts) {
  OpenFolder run(ThreeScans());
  ASSERT_EQ(run.opened, kStatusOk);
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.startTime, 60000);
  EXPECT_DOUBLE_EQ(+header.endTime, 150000);
  EXPECT_DOUBLE_EQ(+header.absoluteStartTime, 60000);
  EXPECT_DOUBLE_EQ(+header.rangeLow, 500);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 3000);
  // Intervals per second rather than scans per second: three scans have two intervals across 150 -
  // 60 = 90 seconds.
  EXPECT_DOUBLE_EQ(+header.scanRate, 2.0 / 90);
  EXPECT_EQ(+header.firstScan, 1);
  EXPECT_EQ(+header.lastScan, 3);
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_EQ(+header.fileFirstScan, 1);
  EXPECT_STREQ(header.dateText, "03-Dec-2011 18:34:05");
  EXPECT_STREQ(header.instrumentText, "QT");
  // A tag that is present without a value gives an empty string, while the texts whose tags are
  // absent from this header stay null.
  EXPECT_STREQ(header.operatorName, "");
  EXPECT_EQ(header.title, nullptr);
  EXPECT_EQ(header.miscText, nullptr);
  EXPECT_EQ(header.commentText, nullptr);
  EXPECT_EQ(+header.vialNumber, 12);
  EXPECT_EQ(+header.headerCode1, -1);
  EXPECT_EQ(+header.formatId, kFormatZezedIruz);
  const std::int16_t* channels = header.channels;
  ASSERT_NE(channels, nullptr);
  EXPECT_EQ(std::vector<std::int16_t>(channels, channels + 4),
            (std::vector<std::int16_t>{107, 108, 109, 0}));
  EXPECT_STREQ(header.channelSource, run.path("_functns.inf").c_str());
  EXPECT_DOUBLE_EQ(+header.displayEnd, 150000);
  // -DBL_MAX stands for a value that is not given; the missing scan rate and scan duration are
  // reported in the same way.
  EXPECT_DOUBLE_EQ(+header.massLow, -DBL_MAX);
  EXPECT_EQ(+header.spectraFlag, 1);
}

// The relative flag shifts the start and end but not the absolute start. In the last row
// 60000..150000 becomes 0..90000 while absoluteStartTime keeps 60000.
TEST(LynxFileTest, HeaderTimesFollowTheRequestsUnitAndRelativeFlag) {
  struct Case {
    std::uint16_t unit;
    bool relative;
    double start, end, absolute;
  } cases[] = {
      {kTimeUnitSeconds, false, 60, 150, 60},
      {kTimeUnitMinutes, false, 1, 2.5, 1},
      {kTimeUnitMilliseconds, true, 0, 90000, 60000},
  };
  OpenFolder run(ThreeScans());
  for (const Case& c : cases) {
    // The same open folder answers each case, so the unit and the flag have to be applied per
    // request and not fixed when the folder is opened.
    run.request.timeUnit = c.unit;
    run.request.relativeTime = c.relative ? 1 : 0;
    HeaderInfo header{};
    ASSERT_EQ(run.Header(header), kStatusOk);
    EXPECT_DOUBLE_EQ(+header.startTime, c.start) << c.unit;
    EXPECT_DOUBLE_EQ(+header.endTime, c.end) << c.unit;
    EXPECT_DOUBLE_EQ(+header.absoluteStartTime, c.absolute) << c.unit;
  }
}

TEST(LynxFileTest, HeaderRangesAreTheIndexExtremesAndScanTimesCountFromTheFirstEntry) {
  Folder folder = ThreeScans();
  // The entries are put out of time order (2, 3, 1 minutes), so the smallest time is not in the
  // first entry nor the largest in the last. Code that took only the first and last entries would
  // give 120000 and 60000 here.
  folder.scans[0].minutes = 2;
  folder.scans[0].tic = 5;
  folder.scans[1].minutes = 3;
  folder.scans[1].tic = 1;
  folder.scans[2].minutes = 1;
  folder.scans[2].tic = 9;
  OpenFolder run(folder);
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.startTime, 60000);
  EXPECT_DOUBLE_EQ(+header.endTime, 180000);
  EXPECT_DOUBLE_EQ(+header.rangeLow, 1);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 9);
  run.request.relativeTime = 1;
  ScanRecord record{};
  ASSERT_EQ(run.Record(3, record), kStatusOk);
  // Relative scan times subtract the time of the first index entry, not the earliest one: 1 minute
  // minus 2 minutes is -60000. Negative relative times are therefore valid when the index is
  // unordered.
  EXPECT_DOUBLE_EQ(+record.time, -60000);
  EXPECT_DOUBLE_EQ(+record.absoluteTime, 60000);
}

TEST(LynxFileTest, DateTextKeeps35Characters) {
  Folder folder = ThreeScans();
  folder.header =
      "$$ Acquired Date: 12345678901234567890\r\n$$ Acquired Time: ABCDEFGHIJKLMNOPQRST\r\n";
  OpenFolder run(folder);
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  // Date, a space and time are joined before the cut: 20 + 1 + 14 characters make 35, so the time
  // loses its last six letters.
  EXPECT_STREQ(header.dateText, "12345678901234567890 ABCDEFGHIJKLMN");
  folder.header = "$$ Acquired Time: 10:00\r\n";
  OpenFolder timeOnly(folder);
  ASSERT_EQ(timeOnly.Header(header), kStatusOk);
  // The separating space is kept even when the date is absent.
  EXPECT_STREQ(header.dateText, " 10:00");
}

// A point's abundance is its mantissa times 4 to the power of its exponent. For 0x00000CCB the low
// three bits give exponent 3, the next eight give mantissa 153 and the rest give mass 1, so the
// point is 1/128 with 153 * 64 = 9792. Points with zero abundance or zero mass are dropped,
// although the index count includes them. Type 1 packs two points into each 10-byte record, so a
// count of 3 needs two records and ignores the second half of the last one.
TEST(LynxFileTest, DecodesThePointsOfEachDataType) {
  struct Case {
    const char* name;
    int dataType;
    std::uint32_t points;
    std::string records;
    std::vector<double> masses, abundances;
  } cases[] = {
      {"word 0x00000CCB", 0, 1, Records().compressed(0x00000CCB).bytes(), {0.0078125}, {9792}},
      {"word 0 is skipped",
       0,
       2,
       Records().compressed(0).compressed(CompressedWord(0, 5, 64 * 128)).bytes(),
       {64},
       {5}},
      {"mantissa 0 with exponent 1 is skipped",
       0,
       2,
       Records()
           .compressed(CompressedWord(1, 0, 70 * 128))
           .compressed(CompressedWord(0, 5, 71 * 128))
           .bytes(),
       {71},
       {5}},
      {"mass 0 is skipped",
       0,
       2,
       Records()
           .compressed(CompressedWord(3, 9, 0))
           .compressed(CompressedWord(0, 5, 71 * 128))
           .bytes(),
       {71},
       {5}},
      {"a type-1 record gives two points",
       1,
       2,
       Records().standard({1, 8191, 100 * 1024 + 512}, {7, 3, 16777215}).bytes(),
       {100.5, 16777215 / 1024.0},
       {8191 * 4.0, 3 * 16384.0}},
      {"an odd count of 3 gives 3 points",
       1,
       3,
       Records()
           .standard({0, 1, 41 * 1024}, {0, 2, 42 * 1024})
           .standard({0, 3, 43 * 1024}, {0, 4, 44 * 1024})
           .bytes(),
       {41, 42, 43},
       {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Folder folder;
    folder.functions = {{c.dataType}};
    folder.scans = {{1.0f, 100, c.points, c.records}};
    OpenFolder run(folder);
    ScanRecord record{};
    ASSERT_EQ(run.Record(1, record), kStatusOk) << c.name;
    // Exact equality holds because each expected mass is an integer divided by a power of two.
    EXPECT_EQ(Masses(record), c.masses) << c.name;
    EXPECT_EQ(Abundances(record), c.abundances) << c.name;
  }
}

// Only reads that need the points of a scan depend on its data type. The header and the signal
// come from the index and the texts, so they must keep working before and after a failed scan
// read.
TEST(LynxFileTest, DataTypesNotDecodedFailScanReadsOnly) {
  for (int type : {2, 3, 6, 8, 10}) {
    Folder folder;
    folder.functions = {{type}};
    folder.scans = {{1.0f, 100, 2, std::string(20, '\x11')}, {2.0f, 200, 2, std::string(20, 1)}};
    OpenFolder run(folder);
    HeaderInfo header{};
    EXPECT_EQ(run.Header(header), kStatusOk) << type;
    ScanRecord record{};
    EXPECT_EQ(run.Record(1, record), kStatusReadFailure) << type;
    EXPECT_EQ(+record.pointCount, 0) << type;
    double values[] = {7};
    SignalPoint point{0, values};
    // The signal is the index total of scan 2, so 200 replaces the starting 7 although the scan's
    // data cannot be decoded.
    EXPECT_EQ(run.Signal(2, point), kStatusOk) << type;
    EXPECT_DOUBLE_EQ(values[0], 200) << type;
    // The window lists end with a pair of zeros. Even a list holding only the -1 window, whose
    // value comes from the index, fails when the scan cannot be decoded.
    double low[] = {-1, 0}, high[] = {0, 0};
    EXPECT_EQ(run.Windows(2, low, high, values), kStatusReadFailure) << type;
    EXPECT_EQ(run.Header(header), kStatusOk) << type;
  }
}

TEST(LynxFileTest, RecordGivesTimesNumbersRangesAndBasePeak) {
  // The three abundances tie, since 10 * 4^1 is also 40, and the masses are not ascending. The
  // range must then come from comparing all points: 45 is the lowest mass although it is stored
  // second.
  Folder folder = ThreeScans();
  // Equal abundances: the earlier point stays the base peak.
  folder.scans[1].records = Records()
                                .compressed(CompressedWord(0, 40, 90 * 128))
                                .compressed(CompressedWord(1, 10, 45 * 128))
                                .compressed(CompressedWord(0, 40, 120 * 128))
                                .bytes();
  folder.scans[1].points = 3;
  OpenFolder run(folder);
  run.request.timeUnit = kTimeUnitSeconds;
  ScanRecord record{};
  ASSERT_EQ(run.Record(3, record), kStatusOk);
  EXPECT_DOUBLE_EQ(+record.time, 150);
  EXPECT_DOUBLE_EQ(+record.absoluteTime, 150);
  run.request.relativeTime = 1;
  ASSERT_EQ(run.Record(2, record), kStatusOk);
  // Scan 2 is at 120 seconds and the first entry at 60, so the relative time is 60 while the
  // absolute time stays 120.
  EXPECT_DOUBLE_EQ(+record.time, 60);
  EXPECT_DOUBLE_EQ(+record.absoluteTime, 120);
  EXPECT_EQ(+record.scanNumber, 2);
  EXPECT_EQ(+record.fileScanNumber, 2);
  // The total is the index value 3000, not the 120 that the three points add up to.
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 3000);
  EXPECT_EQ(Masses(record), (std::vector<double>{90, 45, 120}));
  EXPECT_DOUBLE_EQ(+record.lowMass, 45);
  EXPECT_DOUBLE_EQ(+record.highMass, 120);
  EXPECT_DOUBLE_EQ(+record.basePeakMass, 90);
  EXPECT_DOUBLE_EQ(+record.basePeakIntensity, 40);
  EXPECT_DOUBLE_EQ(+record.massPrecision, 1.0 / 128);
  // Scan duration and spectrum kind are not given for this format, and these are the values that
  // say so.
  EXPECT_DOUBLE_EQ(+record.scanDuration, -DBL_MAX);
  EXPECT_EQ(+record.spectrumKind, -1);
}

TEST(LynxFileTest, ScanWithoutPointsHasNoRangeOrBasePeak) {
  Folder folder = ThreeScans();
  // The index promises one point, but the zero word is dropped in decoding, so the scan is read
  // successfully and ends up empty.
  folder.scans[0].records = Records().compressed(0).bytes();
  folder.scans[0].points = 1;
  OpenFolder run(folder);
  ScanRecord record{};
  // Scan 2 is read first into the same record, so its range and base peak would show through if
  // the empty scan did not reset them to 0.
  ASSERT_EQ(run.Record(2, record), kStatusOk);
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  EXPECT_EQ(+record.pointCount, 0);
  EXPECT_DOUBLE_EQ(+record.lowMass, 0);
  EXPECT_DOUBLE_EQ(+record.highMass, 0);
  EXPECT_DOUBLE_EQ(+record.basePeakMass, 0);
  EXPECT_DOUBLE_EQ(+record.basePeakIntensity, 0);
}

// With several functions the largest step wins whatever their order: 1/128 is coarser than 1/1024.
// A type that is not decoded adds no step, so a table with only type 2 leaves DBL_MIN.
TEST(LynxFileTest, MassPrecisionIsTheCoarsestDecodedStep) {
  struct Case {
    std::vector<Function> functions;
    double precision;
  } cases[] = {
      {{{1}}, 1.0 / 1024},
      {{{1, 0, 1}, {0, 1, 2}}, 1.0 / 128},
      {{{0, 0, 1}, {1, 1, 2}}, 1.0 / 128},
      {{{2}}, DBL_MIN},
  };
  for (const Case& c : cases) {
    Folder folder;
    folder.functions = c.functions;
    folder.scans = {{0.5f, 100, 2, Records().standard({0, 1, 1024}, {0, 1, 2048}).bytes()}};
    OpenFolder run(folder);
    ScanRecord record{};
    // The status is not checked here because the read fails for data type 2; rows that start with
    // type 1 are checked below.
    run.Record(1, record);
    // The function table is also parsed directly, since a scan that cannot be decoded gives no
    // record from which to see the precision.
    dorax::TLynxFunctsInfFile table;
    std::istringstream input(folder.FunctionTable());
    table.Parse(input);
    EXPECT_EQ(table.massPrecision, c.precision) << c.functions.size();
    // The stored scan is a type 1 record, so its record is checked only when the first function,
    // whose window holds minute 0.5, has that type.
    if (rawreader::data_type(table.records[0]) == 1) {
      ASSERT_EQ(run.Record(1, record), kStatusOk);
      EXPECT_EQ(+record.massPrecision, c.precision);
    }
  }
}

TEST(LynxFileTest, ScansFindTheirFunctionByRetentionTime) {
  Folder folder;
  // Type 0 from 0 to 1 minute, type 1 from 1.5 minutes on.
  folder.functions = {{0, 0, 1}, {1, 1.5f, 0}};
  folder.scans = {{0.5f, 10, 1, Records().compressed(CompressedWord(0, 9, 60 * 128)).bytes()},
                  {1.2f, 20, 1, Records().compressed(CompressedWord(0, 9, 61 * 128)).bytes()},
                  {30.0f, 30, 2, Records().standard({0, 4, 62 * 1024}, {0, 5, 63 * 1024}).bytes()}};
  // An end of 0 leaves a window open, so the scan at 30 minutes belongs to the second function.
  // The scan at 1.2 minutes lies in the gap between the two windows and has no function to decode
  // it, so its read fails.
  OpenFolder run(folder);
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  EXPECT_EQ(Masses(record), std::vector<double>{60});
  EXPECT_EQ(run.Record(2, record), kStatusReadFailure);
  ASSERT_EQ(run.Record(3, record), kStatusOk);
  EXPECT_EQ(Masses(record), (std::vector<double>{62, 63}));
  // Going back from a type 1 scan to a type 0 scan checks that the function is chosen again for
  // each scan and not kept from the last one.
  ASSERT_EQ(run.Record(1, record), kStatusOk);

  Folder one;
  // A single function serves every scan whatever its window says: neither 0.5 nor 90 minutes lies
  // within 5 to 6, yet both scans are read.
  one.functions = {{0, 5, 6}};
  one.scans = {{0.5f, 10, 1, Records().compressed(CompressedWord(0, 9, 60 * 128)).bytes()},
               {90.0f, 10, 1, Records().compressed(CompressedWord(0, 9, 61 * 128)).bytes()}};
  OpenFolder single(one);
  ASSERT_EQ(single.Record(1, record), kStatusOk);
  ASSERT_EQ(single.Record(2, record), kStatusOk);
  EXPECT_EQ(Masses(record), std::vector<double>{61});
}

TEST(LynxFileTest, AFolderWithOnlyFunction2IsReadCalibratedByFunction1) {
  Folder folder = ThreeScans();
  // The index and data files become _func002.idx and _func002.dat, and no files for function 1
  // exist.
  folder.number = 2;
  folder.header = "$$ Cal Function 1: 0.5,1.0002,\r\n$$ Cal Function 2: 7,2,\r\n";
  OpenFolder run(folder);
  ASSERT_EQ(run.opened, kStatusOk);
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  // The masses follow 0.5 + 1.0002 * m from the list of function 1. Had the list of function 2
  // been applied, mass 50 would give 7 + 2 * 50 = 107.
  EXPECT_EQ(Masses(record), (std::vector<double>{0.5 + 1.0002 * 50, 0.5 + 1.0002 * 52}));
  // The range and the base peak mass must be calibrated too, or they would not match the point
  // arrays.
  EXPECT_DOUBLE_EQ(+record.lowMass, 0.5 + 1.0002 * 50);
  EXPECT_DOUBLE_EQ(+record.basePeakMass, 0.5 + 1.0002 * 52);
  // Without a comma after it the last number is not taken, which leaves one coefficient. A
  // calibration needs at least two, so the masses stay as stored.
  folder.header = "$$ Cal Function 1: 0.5,1.0002\r\n";
  OpenFolder uncalibrated(folder);
  ASSERT_EQ(uncalibrated.Record(1, record), kStatusOk);
  EXPECT_EQ(Masses(record), (std::vector<double>{50, 52}));
}

// Valid numbers run from 1 to the number of index entries, here 3, and the numberFromOne flag
// changes nothing: 0 is refused and 3 accepted with it cleared as well. Records and signals must
// agree on the status.
TEST(LynxFileTest, ScanNumbersCountFromOneUpToTheIndex) {
  struct Case {
    std::int32_t number;
    bool fromOne;
    std::int16_t status;
  } cases[] = {{0, true, kStatusOutOfRange}, {1, true, kStatusOk},          {3, true, kStatusOk},
               {4, true, kStatusOutOfRange}, {-1, true, kStatusOutOfRange}, {3, false, kStatusOk},
               {0, false, kStatusOutOfRange}};
  OpenFolder run(ThreeScans());
  for (const Case& c : cases) {
    run.request.numberFromOne = c.fromOne ? 1 : 0;
    ScanRecord record{};
    EXPECT_EQ(run.Record(c.number, record), c.status) << c.number;
    double values[] = {0};
    SignalPoint point{0, values};
    EXPECT_EQ(run.Signal(c.number, point), c.status) << c.number;
  }
}

TEST(LynxFileTest, WindowsSumTheScanAndMinusOneGivesTheIndexTotal) {
  OpenFolder run(ThreeScans());
  run.request.timeUnit = kTimeUnitSeconds;
  // Four entries describe three windows, because the last pair of zeros only ends the list; values
  // needs one slot per window.
  double low[] = {-1, 49.5, 52, 0};
  double high[] = {0, 52, 60, 0};
  double values[3] = {};
  ASSERT_EQ(run.Windows(2, low, high, values), kStatusOk);
  // Both window edges are inclusive. Mass 52 counts at the upper edge of 49.5..52, giving 10 + 48
  // = 58, and again at the lower edge of 52..60, giving 48. The -1 window gives 3000 from the
  // index instead of a sum.
  EXPECT_EQ(std::vector<double>(values, values + 3), (std::vector<double>{3000, 58, 48}));
  double sequential[3] = {};
  ASSERT_EQ(run.Windows(2, low, high, sequential, true), kStatusOk);
  EXPECT_EQ(std::vector<double>(sequential, sequential + 3), (std::vector<double>{3000, 58, 48}));
  double signal[] = {0};
  SignalPoint point{0, signal};
  ASSERT_EQ(run.Signal(3, point), kStatusOk);
  EXPECT_DOUBLE_EQ(point.time, 150);
  EXPECT_DOUBLE_EQ(signal[0], 500);
  double bad_low[] = {53, 0}, bad_high[] = {52, 0};
  // A window whose low mass exceeds its high mass has its own status, and the next request with
  // proper windows works again.
  EXPECT_EQ(run.Windows(1, bad_low, bad_high, values), kStatusBadMassWindow);
  EXPECT_EQ(run.Windows(1, low, high, values), kStatusOk);
}

TEST(LynxFileTest, SequentialReadSumsItsOwnScan) {
  OpenFolder run(ThreeScans());
  // A window of zero width still matches a point exactly at its mass. This is the first read on
  // the folder, so the sequential read has to load scan 1 itself.
  double low[] = {50, 0}, high[] = {50, 0};
  double values[] = {-5};
  ASSERT_EQ(run.Windows(1, low, high, values, true), kStatusOk);
  EXPECT_DOUBLE_EQ(values[0], 10);
}

// The data file holds three scans of 8 bytes, 24 in all. Offset 20 lies inside it, but two 4-byte
// records would end at 28. Offset 0x80000000 is negative when taken as a signed 32-bit value. In
// each case the neighbouring scan and the header must still be read.
TEST(LynxFileTest, ScanDataOutsideTheFileFailsThatScanOnly) {
  struct Case {
    const char* name;
    std::int64_t offset;
    std::uint32_t points;
  } cases[] = {
      {"offset past the end", 1000, 2},
      {"records past the end", 20, 2},
      {"negative offset", 0x80000000LL, 2},
      {"count past the end", 0, 0x3FFFFF},
  };
  for (const Case& c : cases) {
    Folder folder = ThreeScans();
    folder.scans[1].offset = c.offset;
    folder.scans[1].points = c.points;
    OpenFolder run(folder);
    ScanRecord record{};
    EXPECT_EQ(run.Record(2, record), kStatusReadFailure) << c.name;
    EXPECT_EQ(run.Record(3, record), kStatusOk) << c.name;
    HeaderInfo header{};
    EXPECT_EQ(run.Header(header), kStatusOk) << c.name;
  }
}

TEST(LynxFileTest, AScanCutShortFailsAloneAndTheNextScanReads) {
  Folder folder = ThreeScans();
  // The last scan starts at byte 16, so three 4-byte records would end at 28 in a file of 24
  // bytes. The whole scan fails; the two complete records are not returned.
  folder.scans[2].points = 3;  // one record more than the file holds
  OpenFolder run(folder);
  ScanRecord record{};
  EXPECT_EQ(run.Record(3, record), kStatusReadFailure);
  EXPECT_EQ(run.Record(2, record), kStatusOk);
  HeaderInfo header{};
  EXPECT_EQ(run.Header(header), kStatusOk);
}

TEST(LynxFileTest, MoreThan65535PointsGiveTheFirst65535) {
  Records records;
  // Masses rise by 1/128 from 1, so the mass at a position shows which stored point landed there.
  // The last one kept, at 65534, must be 1 + 65534 / 128.
  for (std::uint32_t i = 0; i < 70000; ++i) records.compressed(CompressedWord(0, 1, 128 + i));
  Folder folder;
  folder.scans = {{1.0f, 1, 70000, records.bytes()}};
  OpenFolder run(folder);
  ScanRecord record{};
  ASSERT_EQ(run.Record(1, record), kStatusOk);
  ASSERT_EQ(+record.pointCount, 65535);
  EXPECT_DOUBLE_EQ(record.masses[65534], 1 + 65534 / 128.0);
}

TEST(LynxFileTest, OneScanOrEqualTimesHaveNoScanRate) {
  Folder folder = ThreeScans();
  // Equal times leave a time span of 0, which cannot divide the number of intervals. A single scan
  // has no interval at all, and both report the rate as not given.
  for (Scan& s : folder.scans) s.minutes = 2;
  OpenFolder equal(folder);
  HeaderInfo header{};
  ASSERT_EQ(equal.Header(header), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.scanRate, -DBL_MAX);
  folder.scans.resize(1);
  OpenFolder one(folder);
  ASSERT_EQ(one.Header(header), kStatusOk);
  EXPECT_DOUBLE_EQ(+header.scanRate, -DBL_MAX);
  EXPECT_EQ(+header.scanCount, 1);
}

TEST(LynxFileTest, AnEmptyIndexGivesAnEmptyHeaderAndNoScans) {
  Folder folder = ThreeScans();
  folder.scans.clear();
  OpenFolder run(folder);
  // An index of zero bytes is a valid folder: opening and the header succeed with zero ranges, and
  // only requests for a scan are refused, as out of range.
  ASSERT_EQ(run.opened, kStatusOk);
  HeaderInfo header{};
  ASSERT_EQ(run.Header(header), kStatusOk);
  EXPECT_EQ(+header.scanCount, 0);
  EXPECT_EQ(+header.lastScan, 0);
  EXPECT_DOUBLE_EQ(+header.startTime, 0);
  EXPECT_DOUBLE_EQ(+header.endTime, 0);
  EXPECT_DOUBLE_EQ(+header.rangeLow, 0);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 0);
  EXPECT_DOUBLE_EQ(+header.scanRate, -DBL_MAX);
  ScanRecord record{};
  EXPECT_EQ(run.Record(1, record), kStatusOutOfRange);
  double values[] = {0};
  SignalPoint point{0, values};
  EXPECT_EQ(run.Signal(1, point), kStatusOutOfRange);
  double low[] = {-1, 0}, high[] = {0, 0};
  EXPECT_EQ(run.Windows(1, low, high, values), kStatusOutOfRange);
}

TEST(LynxFileTest, AFunctionTableOfPartRecordsFailsEveryRequest) {
  // One table record takes 416 bytes, so these sizes are an empty table, one byte over and one
  // byte short. An empty table fails like a cut one.
  for (std::size_t size : {std::size_t{0}, std::size_t{417}, std::size_t{415}}) {
    testing_support::TempDir temp;
    for (const auto& [name, bytes] : ThreeScans().Files()) temp.write(name, bytes);
    // This overwrites the good table after all files are written. The folder helper cannot build
    // such a table itself, since it writes whole records only.
    temp.write("_functns.inf", std::string(size, '\0'));
    dorax::DataFileLibrary library;
    // Opening still succeeds; the bad table shows only once a request is made.
    ASSERT_EQ(library.ReadFileOpen(temp.file("_header.txt").c_str(), kFormatZezedIruz), kStatusOk);
    ReadRequest request{};
    request.numberFromOne = 1;
    HeaderInfo header{};
    EXPECT_EQ(library.ReadHeaderInfo(&header, &request), kStatusReadFailure) << size;
    EXPECT_EQ(header.title, nullptr) << size;
    request.number = 1;
    double values[] = {0};
    SignalPoint point{0, values};
    EXPECT_EQ(library.ReadSignal(&point, &request), kStatusReadFailure) << size;
    // Asking again must give the same failure, so the first failed attempt may not leave the table
    // looking as if it had been read.
    EXPECT_EQ(library.ReadHeaderInfo(&header, &request), kStatusReadFailure) << size;
    library.ReadFileClose();
  }
}

TEST(LynxFileTest, NothingIsGivenOfAScanBeforeAnyIsSelected) {
  // The file class is used directly, because through the library a scan is requested by number
  // before its record or signal is given.
  dorax::TLynxMSFile file;
  ReadRequest request{};
  request.operation = kOperationRecord;
  file.request = &request;
  ScanRecord record{};
  // A starting count of 9 shows that GetRecord clears the count, while GetSignal below leaves the
  // time and the value as they were.
  record.pointCount = 9;
  file.GetRecord(record);
  EXPECT_EQ(+record.pointCount, 0);
  double value = 7;
  SignalPoint point{-1, &value};
  file.GetSignal(point);
  EXPECT_DOUBLE_EQ(point.time, -1);
  EXPECT_DOUBLE_EQ(value, 7);
}

TEST(LynxFileTest, DamagedCopiesOfEachFileGiveStatusCodesOnly) {
  Folder folder;
  folder.header = "$$ Instrument: QT\r\n$$ Cal Function 1: 0.5,1.0002,\r\n$$ Bottle Number: 4\r\n";
  // The windows meet at 1 minute. Scan times are 0.15 * (i + 1), so scans 0 to 5 end at 0.9 and
  // use type 0, and scans 6 to 11 start at 1.05 and use type 1.
  folder.functions = {{0, 0, 1.0f}, {1, 1.0f, 0}};
  for (int i = 0; i < 12; ++i) {
    const bool compressed = i < 6;
    Records records;
    for (std::uint32_t p = 0; p < 10; ++p) {
      if (compressed)
        records.compressed(CompressedWord(p % 4, 20 + p, (40 + p + i) * 128));
      else
        records.standard({p % 8, 100 * p, (40 + p) * 1024}, {1, 7 * p, (41 + p) * 1024});
    }
    // Ten type 1 records hold 20 points, but the count is 19, so the odd count with an unused last
    // half is part of the damaged input too.
    folder.scans.push_back(
        {0.15f * static_cast<float>(i + 1), 1000.0f * i, compressed ? 10u : 19u, records.bytes()});
  }
  // Each file of the folder is damaged in turn while the complete set is passed along.
  for (const auto& [name, bytes] : folder.Files())
    vendor_testing::CheckDamagedCopies(folder.Files(), name, kFormatZezedIruz, "_header.txt");
}

}  // namespace
