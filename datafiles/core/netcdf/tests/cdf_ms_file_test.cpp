// TCDFMSFile on mass-spectrometry files the tests write: numbering, units, scales, totals,
// missing values, index checks, selected ions and writing.
#include "datafiles/core/netcdf/cdf_ms_file.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <cfloat>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/core/netcdf/tests/cdf_fixture.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/temp_dir.h"

namespace {

using cdf_fixture::MsFile;
using cdf_fixture::Scan;
using dorax::TCDFMSFile;
using testing_support::request_from_one;

// Packed record fields are compared as copies (unary +): gtest binds its arguments to references.

// Three scans, 0.5 s apart, of two, one and three points.
MsFile ThreeScans() {
  // The stored totals equal the sums of their scans: 30, 40 and 5 + 15 + 40 = 60. Laid out in
  // order, the scans start at points 0, 2 and 3 of six, and the index tests below build on these
  // numbers.
  MsFile file;
  file.scans = {
      {0.5, 30, {50.0, 51.0}, {10.0, 20.0}},
      {1.0, 40, {60.5}, {40.0}},
      {1.5, 60, {60.4, 60.5, 70.0}, {5.0, 15.0, 40.0}},
  };
  return file;
}

// ThreeScans with an index of its own: each scan's first point, its count, and whether the counts
// are stored at all.
MsFile ThreeScansIndexed(std::vector<int> scan_index, std::vector<int> point_count,
                         bool with_point_count) {
  // The six points stay as they are, so a case changes only how the scans refer to them.
  MsFile file = ThreeScans();
  file.scanIndex = std::move(scan_index);
  file.pointCount = std::move(point_count);
  file.withPointCount = with_point_count;
  return file;
}

// Shares one path among all the files of a test. Opening a file overwrites the one before, so a
// test with several cases closes each case's reader before the next Open.
class CdfMsFileTest : public ::testing::Test {
 protected:
  void Open(const MsFile& file) { Open(file, reader); }
  // Writes `file` over the last one and opens it in `into`, a reader of one case's own.
  void Open(const MsFile& file, TCDFMSFile& into) {
    cdf_fixture::Write(path, file);
    // This ASSERT leaves only Open. Loops over cases therefore wrap the call in
    // ASSERT_NO_FATAL_FAILURE, which ends the test as well.
    ASSERT_EQ(into.OpenRead(path.c_str()), 0);
  }
  // Also runs for tests that use only readers of their own, so CloseRead must accept a reader that
  // opened nothing.
  void TearDown() override { reader.CloseRead(); }

  // Declared before `path`, which is initialized from it.
  testing_support::TempDir dir;
  std::string path = dir.file("run.cdf");
  TCDFMSFile reader;
  HeaderInfo header{};
  ScanRecord record{};
};

TEST_F(CdfMsFileTest, HeaderGivesTimesCountsAndTexts) {
  MsFile file = ThreeScans();
  file.timeUnits = "Seconds";
  Open(file);
  ReadRequest request = request_from_one(0);
  ASSERT_EQ(reader.ReadHeaderInfo(&header, &request), 0);
  // Times come in milliseconds by default: 0.5 s reads as 500.
  EXPECT_DOUBLE_EQ(+header.startTime, 500);
  EXPECT_DOUBLE_EQ(+header.endTime, 1500);
  // Here the field holds the step, (1.5 - 0.5) / 2 = 0.5 s, while for a chromatogram the same
  // field holds points per second.
  EXPECT_DOUBLE_EQ(+header.scanRate, 0.5) << "seconds between scans";
  // The range spans the scans' total intensities, the lowest 30 and the highest 60, not their
  // masses.
  EXPECT_DOUBLE_EQ(+header.rangeLow, 30);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 60);
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_EQ(+header.formatId, 10);
  EXPECT_STREQ(header.title, "Fixture run");
  EXPECT_STREQ(header.dateText, "31 Dec 1999, 23:59:59");
  // Relative times count from the first scan, so 500 is taken off both ends.
  request.relativeTime = 1;
  ASSERT_EQ(reader.ReadHeaderInfo(&header, &request), 0);
  EXPECT_DOUBLE_EQ(+header.startTime, 0);
  EXPECT_DOUBLE_EQ(+header.endTime, 1000);
}

TEST_F(CdfMsFileTest, TimeUnitsAreReadWhateverTheVariableId) {
  MsFile file = ThreeScans();
  file.timeUnits = "Minutes";
  // netCDF numbers variables from 0 in the order they are defined. A reader that took id 0 for
  // "not found" would miss the units and read seconds.
  file.timeValuesFirst = true;  // variable id 0
  Open(file);
  ReadRequest request = request_from_one(2, kTimeUnitSeconds);
  ASSERT_EQ(reader.ReadRecord(&record, &request), 0);
  // Scan 2 is at 1.0 in the file's unit; as minutes that makes 60 s.
  EXPECT_DOUBLE_EQ(+record.absoluteTime, 60.0);
}

TEST_F(CdfMsFileTest, ScanNumbersFollowTheFileOrCountFromOne) {
  MsFile file = ThreeScans();
  file.firstScanNumber = 101;
  Open(file);
  // The same three scans are addressed in two ways: by the file's numbers 101 to 103, or by 1 to
  // 3. Each way is tried at both ends and just outside them.
  struct Case {
    int number;
    bool from_one;
    int status;
  } cases[] = {{101, false, 0}, {103, false, 0}, {100, false, 3}, {104, false, 3},
               {1, true, 0},    {0, true, 3},    {4, true, 3}};
  for (const Case& c : cases) {
    ReadRequest request = request_from_one(c.number);
    // Overrides what request_from_one has set, so that `number` is taken as the file's own.
    request.numberFromOne = c.from_one ? 1 : 0;
    EXPECT_EQ(reader.ReadRecord(&record, &request), c.status) << c.number << " " << c.from_one;
    // Keeps a refused number from deciding the result of the next case.
    reader.ClearRequestFailure();
  }
  ReadRequest request = request_from_one(101);
  request.numberFromOne = 0;  // the file's own scan number
  ASSERT_EQ(reader.ReadRecord(&record, &request), 0);
  EXPECT_EQ(+record.pointCount, 2);
  EXPECT_EQ(+record.scanNumber, 101);
  ASSERT_EQ(reader.ReadHeaderInfo(&header, &request), 0);
  // The header gives the file's numbers: 101 for the first scan and 101 + 3 - 1 = 103 for the
  // last.
  EXPECT_EQ(+header.firstScan, 101);
  EXPECT_EQ(+header.lastScan, 103);
}

TEST_F(CdfMsFileTest, RecordGivesTheScanWithItsExtremes) {
  Open(ThreeScans());
  ReadRequest request = request_from_one(3);
  ASSERT_EQ(reader.ReadRecord(&record, &request), 0);
  ASSERT_EQ(+record.pointCount, 3);
  // The masses are stored as floats and 60.4 has no exact float, so the expected value must be
  // rounded the same way. 40.0 and 70.0 are exact and need no suffix.
  EXPECT_DOUBLE_EQ(record.masses[0], 60.4f);
  EXPECT_DOUBLE_EQ(record.abundances[2], 40.0);
  EXPECT_DOUBLE_EQ(+record.lowMass, 60.4f);
  EXPECT_DOUBLE_EQ(+record.highMass, 70.0);
  // The mass of the strongest point: 40 is the highest of 5, 15 and 40, and it lies at mass 70.
  EXPECT_DOUBLE_EQ(+record.basePeakMass, 70.0);
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 60);
  // Scans 1 and 2 hold 2 + 1 points, so this scan starts at point index 3. That it equals the
  // scan's number is a coincidence of this file.
  EXPECT_EQ(+record.fileScanNumber, 3) << "the scan's first point";
  EXPECT_DOUBLE_EQ(+record.absoluteTime, 1500);
}

TEST_F(CdfMsFileTest, UnusableTotalsAreTheSumsOfTheirScans) {
  struct Case {
    const char* name;
    double second_total;
    double first_read;   // what scan 1 reads
    double second_read;  // what scan 2 reads
    double header_low;
  } cases[] = {
      {"negative total: every total is a sum", -5, 30, 40, -5},
      {"null total: only that scan's is a sum", -9999, 1000, 40, 60},
  };
  for (const Case& c : cases) {
    MsFile file = ThreeScans();
    file.scans[0].total = 1000;  // differs from its sum, 30
    file.scans[1].total = c.second_total;
    // A new reader for each case, so nothing learned about the last file's totals carries over.
    TCDFMSFile ms;
    ASSERT_NO_FATAL_FAILURE(Open(file, ms)) << c.name;
    double value = 0;
    SignalPoint point{0, &value};
    // Scan 1 is read before scan 2, so the reader must already know of the negative total further
    // on.
    ReadRequest request = request_from_one(1);
    ASSERT_EQ(ms.ReadSignal(&point, &request), 0) << c.name;
    EXPECT_DOUBLE_EQ(value, c.first_read) << c.name;
    request.number = 2;
    ASSERT_EQ(ms.ReadRecord(&record, &request), 0) << c.name;
    EXPECT_DOUBLE_EQ(+record.totalIntensity, c.second_read) << c.name;
    ASSERT_EQ(ms.ReadHeaderInfo(&header, &request), 0) << c.name;
    // The header's range keeps the stored totals: -5 counts as the lowest, but a missing total is
    // left out, which leaves 1000 and 60.
    EXPECT_DOUBLE_EQ(+header.rangeLow, c.header_low) << c.name;
    ms.CloseRead();
  }
}

TEST_F(CdfMsFileTest, ShortIntensitiesTakeScaleAndOffset) {
  MsFile file;
  // Stored values become value * scale + offset: 5 * 2 + 10 = 20 and 7 * 2 + 10 = 24.
  file.scans = {{1.0, 0, {50.0, 51.0}, {5.0, 7.0}}};
  file.intensityType = NC_SHORT;
  file.intensityScale = 2;
  file.intensityOffset = 10;
  Open(file);
  ReadRequest request = request_from_one(1);
  ASSERT_EQ(reader.ReadRecord(&record, &request), 0);
  EXPECT_DOUBLE_EQ(record.abundances[0], 20.0);
  EXPECT_DOUBLE_EQ(record.abundances[1], 24.0);
}

TEST_F(CdfMsFileTest, FillValuesAreMissingPointsNeverMassesOrIntensities) {
  MsFile file;
  // Two kinds of fill value are in play: one declared for the masses, and the library's default
  // for the intensities, which declare none.
  file.massFill = -1.0;
  const double library_fill = NC_FILL_FLOAT;
  // The second point lacks its mass and the third its intensity. Either one drops the whole point,
  // so 50 and 53 remain, with their intensities 10 and 40 still paired to them.
  file.scans = {{1.0, 0, {50.0, -1.0, 52.0, 53.0}, {10.0, 20.0, library_fill, 40.0}}};
  Open(file);
  ReadRequest request = request_from_one(1);
  ASSERT_EQ(reader.ReadRecord(&record, &request), 0);
  ASSERT_EQ(+record.pointCount, 2);
  EXPECT_DOUBLE_EQ(record.masses[0], 50.0);
  EXPECT_DOUBLE_EQ(record.masses[1], 53.0);
  EXPECT_DOUBLE_EQ(+record.highMass, 53.0);
  // A stored total of 0 is usable and is not replaced by the sum, which would be 50.
  EXPECT_DOUBLE_EQ(+record.totalIntensity, 0) << "the stored total";
  double value = 0;
  SignalPoint point{0, &value};
  // The window lists end with a 0 in both arrays, so this is a single window from 49 to 60.
  double lows[] = {49, 0};
  double highs[] = {60, 0};
  request.lowMasses = lows;
  request.highMasses = highs;
  ASSERT_EQ(reader.ReadSEL(&point, &request), 0);
  // 10 + 40: the fill value of the third point, whose mass lies in the window, must not enter the
  // sum.
  EXPECT_DOUBLE_EQ(value, 50.0);
}

TEST_F(CdfMsFileTest, CountsComeFromTheScanIndexWithoutPointCount) {
  MsFile file = ThreeScans();
  file.withPointCount = false;
  // The last scan has no next scan to end it, so its count depends on the points in the file: 6 -
  // 3 = 3. Extra points would blur that.
  file.extraPoints = 0;
  Open(file);
  // Each count is the distance to the next scan's first point: 2 - 0, 3 - 2, then 6 - 3 for the
  // last.
  const int expected[] = {2, 1, 3};
  for (int i = 0; i < 3; ++i) {
    ReadRequest request = request_from_one(i + 1);
    ASSERT_EQ(reader.ReadRecord(&record, &request), 0);
    EXPECT_EQ(+record.pointCount, expected[i]) << i;
  }
}

TEST_F(CdfMsFileTest, UncountedTailPointsAreNotRead) {
  MsFile file = ThreeScans();
  // The file now holds 56 points, 53 of them from scan 3's first point on, but the stored count of
  // 3 decides.
  file.extraPoints = 50;
  Open(file);
  ReadRequest request = request_from_one(3);
  ASSERT_EQ(reader.ReadRecord(&record, &request), 0);
  EXPECT_EQ(+record.pointCount, 3);
}

TEST_F(CdfMsFileTest, IndexOutsideThePointVariablesFailsTheFile) {
  // The file has points 0 to 5. A count of 4 from point 3 would need a seventh point, and a first
  // point of 7 fails even with a count of 0. Without counts, going from 3 back to 2 would give
  // scan 2 a count of -1.
  struct Case {
    const char* name;
    std::vector<int> scan_index;
    std::vector<int> point_count;
    bool with_point_count;
  } cases[] = {
      {"count beyond the end", {0, 2, 3}, {2, 1, 4}, true},
      {"negative first point", {0, -1, 3}, {2, 1, 3}, true},
      {"negative count", {0, 2, 3}, {2, -1, 3}, true},
      {"index beyond the end", {0, 2, 7}, {2, 1, 0}, true},
      {"index going back without counts", {0, 3, 2}, {}, false},
  };
  for (const Case& c : cases) {
    TCDFMSFile ms;
    ASSERT_NO_FATAL_FAILURE(
        Open(ThreeScansIndexed(c.scan_index, c.point_count, c.with_point_count), ms))
        << c.name;
    // Scan 1 is sound in every case, yet reading it fails too: one bad entry rules out the whole
    // file. The file still opens, and the reads report the 1.
    ReadRequest request = request_from_one(1);
    EXPECT_EQ(ms.ReadHeaderInfo(&header, &request), 1) << c.name;
    EXPECT_EQ(ms.ReadRecord(&record, &request), 1) << c.name;
    ms.CloseRead();
  }
}

// A scan whose first point or point count is missing reads as a scan without points; without
// stored counts, the scan before it runs to the next scan's first point.
TEST_F(CdfMsFileTest, MissingIndexValuesGiveScansWithoutPoints) {
  // A value counts as missing if it is -9999 or the library's fill value; other negative numbers
  // fail the file, as in the test above. In the last case scan 1 runs from 0 to scan 3's first
  // point and so reads 3 points, not 2.
  struct Case {
    const char* name;
    std::vector<int> scan_index;
    std::vector<int> point_count;
    bool with_point_count;
    std::vector<int> counts;  // what each scan reads
  } cases[] = {
      {"null count", {0, 2, 3}, {2, -9999, 3}, true, {2, 0, 3}},
      {"fill count", {0, 2, 3}, {2, NC_FILL_INT, 3}, true, {2, 0, 3}},
      {"null first point", {0, -9999, 3}, {2, 1, 3}, true, {2, 0, 3}},
      {"fill first point without counts", {0, NC_FILL_INT, 3}, {}, false, {3, 0, 3}},
  };
  for (const Case& c : cases) {
    TCDFMSFile ms;
    ASSERT_NO_FATAL_FAILURE(
        Open(ThreeScansIndexed(c.scan_index, c.point_count, c.with_point_count), ms))
        << c.name;
    for (int i = 0; i < 3; ++i) {
      ReadRequest request = request_from_one(i + 1);
      // The scan with the missing value must itself read without an error, and the scans around it
      // must stay readable.
      ASSERT_EQ(ms.ReadRecord(&record, &request), 0) << c.name << " scan " << i + 1;
      EXPECT_EQ(+record.pointCount, c.counts[i]) << c.name << " scan " << i + 1;
    }
    ms.CloseRead();
  }
}

TEST_F(CdfMsFileTest, SelectedIonWindowsSumTheirPoints) {
  Open(ThreeScans());
  // Scan 3 has intensities 5, 15 and 40 at 60.4, 60.5 and 70. A low mass of -1 asks for the scan's
  // total, 60. The next case gives 5 + 15 = 20 and 40, with the upper limits 60.5 and 70 inside
  // their windows. A window whose low mass exceeds its high mass, or a low mass of -2, is refused
  // with 4.
  struct Case {
    std::vector<double> lows;
    std::vector<double> highs;
    int status;
    std::vector<double> values;
  } cases[] = {
      {{-1, 0}, {0, 0}, 0, {60}},
      {{60.4, 69, 0}, {60.5, 70, 0}, 0, {20, 40}},
      {{60.5, 0}, {60.4, 0}, 4, {}},
      {{-2, 0}, {5, 0}, 4, {}},
  };
  for (const Case& c : cases) {
    std::vector<double> lows = c.lows, highs = c.highs;
    // One slot for each list entry, the closing 0 included. The -1 matches no expected sum, so a
    // window that was never filled shows.
    std::vector<double> values(lows.size(), -1);
    SignalPoint point{0, values.data()};
    ReadRequest request = request_from_one(3);
    request.lowMasses = lows.data();
    request.highMasses = highs.data();
    // Each case starts without the failure of the one before, as they share one reader.
    reader.ClearRequestFailure();
    ASSERT_EQ(reader.ReadSEL(&point, &request), c.status) << lows[0];
    for (std::size_t w = 0; w < c.values.size(); ++w)
      EXPECT_NEAR(values[w], c.values[w], 1e-9) << lows[0] << " window " << w;
  }
}

TEST_F(CdfMsFileTest, RefusesFilesThatAreNotMassSpectra) {
  // Starts with the same three letters as a classic netCDF file, so checking those alone would not
  // be enough to refuse it.
  dir.write("text.cdf", "CDF? no, plain text");
  EXPECT_EQ(reader.OpenRead(dir.file("text.cdf").c_str()), 1);

  cdf_fixture::GcFile chromatogram;
  chromatogram.interval = 1;
  cdf_fixture::Write(path, chromatogram);
  // The same reader opens a valid file after the refused one, so a failed open must leave it
  // usable. What the file contains is judged only by the reads below.
  ASSERT_EQ(reader.OpenRead(path.c_str()), 0);
  ReadRequest request = request_from_one(1);
  EXPECT_EQ(reader.ReadHeaderInfo(&header, &request), 2) << "a chromatogram has no scans";
  EXPECT_EQ(reader.ReadRecord(&record, &request), 2);
}

TEST(CdfMsWriteTest, WrittenScansReadBackTheSame) {
  testing_support::TempDir dir;
  const std::string path = dir.file("out.cdf");
  struct Written {
    double time_ms;
    std::vector<double> masses;
    std::vector<double> abundances;
  } scans[] = {
      {1000, {50, 51}, {100, 200}},
      {2000, {}, {}},
      {3000, {40, 41.5, 42, 43}, {1, 2, 3, 4}},
  };
  TCDFMSFile writer;
  ASSERT_EQ(writer.OpenWrite(path.c_str()), 0);
  ScanRecord record{};
  // Being refused here does not spoil the writer: FillHeaderInfo still succeeds afterwards.
  EXPECT_EQ(writer.WriteRecord(&record), 10) << "no header yet";
  HeaderInfo header{};
  char title[] = "Round trip";
  header.title = title;
  header.scanCount = 3;
  ASSERT_EQ(writer.FillHeaderInfo(&header), 0);
  for (Written& scan : scans) {
    // Starts from an empty record, so no field of the last scan reaches the next one.
    record = ScanRecord{};
    record.absoluteTime = scan.time_ms;
    record.pointCount = static_cast<std::uint16_t>(scan.masses.size());
    // For the empty scan data() may return null, so with a count of 0 WriteRecord must not depend
    // on these pointers.
    record.masses = scan.masses.data();
    record.abundances = scan.abundances.data();
    double total = 0;
    for (double a : scan.abundances) total += a;
    record.totalIntensity = total;
    record.lowMass = scan.masses.empty() ? 0 : scan.masses.front();
    record.highMass = scan.masses.empty() ? 0 : scan.masses.back();
    ASSERT_EQ(writer.WriteRecord(&record), 0);
  }
  // The refused fourth scan does not turn the file into a failed write: the close still returns 0.
  EXPECT_EQ(writer.WriteRecord(&record), 10) << "only the announced scans";
  ASSERT_EQ(writer.CloseWrite(), 0);

  // The empty scan adds no points, so it shares its first point, 2, with the scan after it.
  EXPECT_EQ(cdf_fixture::ReadVariable(path, "scan_index"), (std::vector<double>{0, 2, 2}));
  EXPECT_EQ(cdf_fixture::ReadVariable(path, "point_count"), (std::vector<double>{2, 0, 4}));
  // The records carried no scan number; the writer counts them from 1.
  EXPECT_EQ(cdf_fixture::ReadVariable(path, "actual_scan_number"), (std::vector<double>{1, 2, 3}));

  TCDFMSFile reader;
  ASSERT_EQ(reader.OpenRead(path.c_str()), 0);
  ReadRequest request = request_from_one(0);
  ASSERT_EQ(reader.ReadHeaderInfo(&header, &request), 0);
  EXPECT_STREQ(header.title, "Round trip");
  EXPECT_EQ(+header.scanCount, 3);
  for (int i = 0; i < 3; ++i) {
    request.number = i + 1;
    ASSERT_EQ(reader.ReadRecord(&record, &request), 0) << i;
    EXPECT_DOUBLE_EQ(+record.absoluteTime, scans[i].time_ms) << i;
    ASSERT_EQ(+record.pointCount, scans[i].masses.size()) << i;
    for (std::size_t p = 0; p < scans[i].masses.size(); ++p) {
      EXPECT_DOUBLE_EQ(record.masses[p], scans[i].masses[p]) << i << " " << p;
      EXPECT_DOUBLE_EQ(record.abundances[p], scans[i].abundances[p]) << i << " " << p;
    }
  }
  reader.CloseRead();
}

// Closing after fewer scans than announced: the file holds the scans written, no more, and its
// header spans them.
TEST(CdfMsWriteTest, AFileClosedEarlyReadsBackWithTheScansWritten) {
  testing_support::TempDir dir;
  const std::string path = dir.file("early.cdf");
  std::vector<double> masses[] = {{50, 51}, {40, 41.5, 42}};
  std::vector<double> abundances[] = {{100, 200}, {1, 2, 3}};
  const double times_ms[] = {1000, 2000};
  const double totals[] = {300, 6};
  TCDFMSFile writer;
  ASSERT_EQ(writer.OpenWrite(path.c_str()), 0);
  HeaderInfo header{};
  // Five scans are announced and two written, so anything sized by the announcement would show up
  // in the lengths checked below.
  header.scanCount = 5;
  ASSERT_EQ(writer.FillHeaderInfo(&header), 0);
  ScanRecord record{};
  for (int i = 0; i < 2; ++i) {
    record = ScanRecord{};
    record.absoluteTime = times_ms[i];
    record.pointCount = static_cast<std::uint16_t>(masses[i].size());
    record.masses = masses[i].data();
    record.abundances = abundances[i].data();
    record.totalIntensity = totals[i];
    ASSERT_EQ(writer.WriteRecord(&record), 0);
  }
  ASSERT_EQ(writer.CloseWrite(), 0);

  EXPECT_EQ(cdf_fixture::ReadVariable(path, "scan_index"), (std::vector<double>{0, 2}));
  EXPECT_EQ(cdf_fixture::ReadVariable(path, "point_count"), (std::vector<double>{2, 3}));
  // Written as 1000 and 2000 ms, stored in seconds.
  EXPECT_EQ(cdf_fixture::ReadVariable(path, "scan_acquisition_time"), (std::vector<double>{1, 2}));
  // 2 + 3 points, with no padding after them.
  EXPECT_EQ(cdf_fixture::ReadVariable(path, "mass_values").size(), 5u);

  TCDFMSFile reader;
  ASSERT_EQ(reader.OpenRead(path.c_str()), 0);
  ReadRequest request = request_from_one(0);
  ASSERT_EQ(reader.ReadHeaderInfo(&header, &request), 0);
  EXPECT_EQ(+header.scanCount, 2);
  EXPECT_DOUBLE_EQ(+header.startTime, 1000);
  EXPECT_DOUBLE_EQ(+header.endTime, 2000);
  // One step between the two scans: 2 - 1 = 1 s.
  EXPECT_DOUBLE_EQ(+header.scanRate, 1.0);
  // The range comes from the totals of the two written scans, 300 and 6. The three announced but
  // unwritten ones must not add a 0 or a fill value.
  EXPECT_DOUBLE_EQ(+header.rangeLow, 6);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 300);
  for (int i = 0; i < 2; ++i) {
    request.number = i + 1;
    ASSERT_EQ(reader.ReadRecord(&record, &request), 0) << i;
    EXPECT_DOUBLE_EQ(+record.absoluteTime, times_ms[i]) << i;
    EXPECT_DOUBLE_EQ(+record.totalIntensity, totals[i]) << i;
    ASSERT_EQ(+record.pointCount, masses[i].size()) << i;
    for (std::size_t p = 0; p < masses[i].size(); ++p) {
      EXPECT_DOUBLE_EQ(record.masses[p], masses[i][p]) << i << " " << p;
      EXPECT_DOUBLE_EQ(record.abundances[p], abundances[i][p]) << i << " " << p;
    }
  }
  request.number = 3;
  EXPECT_EQ(reader.ReadRecord(&record, &request), 3) << "no scan beyond the written ones";
  reader.CloseRead();
}

TEST(CdfMsWriteTest, AFileClosedBeforeItsFirstScanIsAFailedWriteAndRemoved) {
  testing_support::TempDir dir;
  TCDFMSFile writer;
  // The writer goes in as its base class TGenericFile, so the rule is the same as for
  // chromatograms.
  cdf_fixture::ExpectAnEmptyWriteFailsAndLeavesNoFile(writer, dir.file("empty.cdf"));
}

}  // namespace

// Scans spanning several reads of consecutive points, one of them larger than such a read, one
// empty and one with a fill value, read in three orders: each gives its own points.
TEST_F(CdfMsFileTest, ScansReadInAnyOrderGiveTheirOwnPoints) {
  MsFile file;
  file.massFill = -1.0;
  std::vector<int> sizes(30, 1500);
  // After 30 scans of 1500 points, 45000 in all, come the empty scan at index 30, the large one at
  // 31 and three small ones. 40000 is more than a signed 16-bit number holds but still fits the
  // record's unsigned point count.
  sizes.insert(sizes.end(), {0, 40000, 10, 10, 10});
  for (std::size_t s = 0; s < sizes.size(); ++s) {
    Scan scan{1.0 + static_cast<double>(s), 0, {}, {}};
    for (int p = 0; p < sizes[s]; ++p) {
      // Eighths up to 5049.875 and whole numbers up to 70999 are exact as floats, so the vectors
      // below can be compared for equality.
      scan.masses.push_back(50.0 + p / 8.0);
      // Each scan starts 1000 higher than the one before, so points taken from a wrong scan or a
      // wrong start do not match.
      scan.intensities.push_back(static_cast<double>(s) * 1000 + p);
    }
    file.scans.push_back(std::move(scan));
  }
  // The scan at index 10 therefore reads 1499 points, and those after the gap must keep their own
  // intensities.
  file.scans[10].masses[7] = -1.0;
  cdf_fixture::Write(path, file);

  const int last = static_cast<int>(sizes.size()) - 1;
  std::vector<int> ascending, descending;
  for (int s = 0; s <= last; ++s) ascending.push_back(s);
  descending.assign(ascending.rbegin(), ascending.rend());
  // The third order jumps back and forth: from near the end to the first scan, to the large one,
  // then into the middle and to both sides of the empty scan.
  const std::vector<int> orders[] = {ascending, descending, {33, 0, 31, 15, 16, 2, 29, 30, 14}};
  for (const std::vector<int>& order : orders) {
    // A new reader for each order, so no order profits from points that an earlier one has read.
    TCDFMSFile fresh;
    ASSERT_EQ(fresh.OpenRead(path.c_str()), 0);
    for (int s : order) {
      ReadRequest request = request_from_one(s + 1);
      ASSERT_EQ(fresh.ReadRecord(&record, &request), 0) << s;
      std::vector<double> masses, intensities;
      const Scan& written = file.scans[static_cast<std::size_t>(s)];
      for (std::size_t p = 0; p < written.masses.size(); ++p) {
        // The expected points are those of the scan without its fill value. Comparing with ==
        // works because -1.0 is the very number put in above.
        if (written.masses[p] == -1.0) continue;
        masses.push_back(written.masses[p]);
        intensities.push_back(written.intensities[p]);
      }
      ASSERT_EQ(+record.pointCount, masses.size()) << s;
      EXPECT_EQ(std::vector<double>(record.masses, record.masses + record.pointCount), masses) << s;
      EXPECT_EQ(std::vector<double>(record.abundances, record.abundances + record.pointCount),
                intensities)
          << s;
    }
    fresh.CloseRead();
  }
}
