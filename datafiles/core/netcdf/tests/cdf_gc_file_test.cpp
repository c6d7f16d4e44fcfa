// TCDFGCFile on chromatography files the tests write: times, units, peaks, failures, writing.
#include "datafiles/core/netcdf/cdf_gc_file.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/core/netcdf/tests/cdf_fixture.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/temp_dir.h"

namespace {

using cdf_fixture::GcFile;
using cdf_fixture::Peak;
using dorax::TCDFGCFile;
using testing_support::request_from_one;

// Packed record fields are compared as copies (unary +): gtest binds its arguments to references.

struct Point {
  double time;  // in the request's unit
  double value;
};

// Reads points 1, 2, ... through `request` and checks each one's time and value.
void ExpectPoints(TCDFGCFile& reader, ReadRequest request, const std::vector<Point>& expected) {
  // Successful reads store the point's value through this pointer, so `value` changes with each
  // pass while `read` itself is set up once.
  double value = 0;
  SignalPoint read{0, &value};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Requests count points from 1 and `expected` from 0, so expected[0] is checked against point
    // 1. `request` is the function's own copy, so the caller's number stays as it was.
    request.number = static_cast<int>(i) + 1;
    // A failed read ends the helper at once, since the checks below would otherwise look at the
    // values of the point before. It ends only the helper: the calling test goes on.
    ASSERT_EQ(reader.ReadSignal(&read, &request), 0) << i;
    EXPECT_DOUBLE_EQ(read.time, expected[i].time) << i;
    EXPECT_EQ(value, expected[i].value) << i;
  }
}

// Gives each test its own directory, file path and reader. Tests that need several readers leave
// `reader` unopened and write to `path` with readers of their own.
class CdfGcFileTest : public ::testing::Test {
 protected:
  // Writes `file` and opens it in `reader`.
  void Open(const GcFile& file) {
    // A write error is reported without ending the test, so OpenRead below still runs after it.
    cdf_fixture::Write(path, file);
    ASSERT_EQ(reader.OpenRead(path.c_str()), 0);
  }
  // Runs after an ASSERT has left the test body too, and before `dir` is destroyed. It also runs
  // for tests that never opened `reader` or whose open failed, so CloseRead must accept such a
  // reader.
  void TearDown() override { reader.CloseRead(); }

  // Must stay above `path`, whose initializer calls it: members are initialized in the order they
  // are declared.
  testing_support::TempDir dir;
  std::string path = dir.file("run.cdf");
  TCDFGCFile reader;
  HeaderInfo header{};
  double value = 0;
  // Bound to `value` above, so a test that reads into `point` finds the result in `value`.
  SignalPoint point{0, &value};
};

// An interval of 0.5 s means 2 points per second. The delay of 10 s counts only in times that are
// not relative.
TEST_F(CdfGcFileTest, IntervalGivesTheRateOfHeaderAndSignalTimes) {
  GcFile file;
  file.interval = 0.5;
  file.delay = 10;
  file.retentionUnit = "Seconds";
  Open(file);
  ReadRequest request = request_from_one(0, kTimeUnitMinutes, true);
  ASSERT_EQ(reader.ReadHeaderInfo(&header, &request), 0);
  // 100 points at 2 per second last 50 s, or 0.8333 minutes. The end counts a full interval for
  // the last point too, although point 100 itself lies at 49.5 s.
  EXPECT_DOUBLE_EQ(+header.endTime, 100 / 2.0 * 1000 / 60000);
  EXPECT_DOUBLE_EQ(+header.scanRate, 2.0);
  EXPECT_EQ(+header.lastScan, 100);
  EXPECT_EQ(+header.formatId, 9);
  EXPECT_STREQ(header.title, "Chromatogram");

  // Point 3 lies two intervals after the first: 2 * 0.5 = 1 s relative, and 11 s once the delay of
  // 10 is added.
  struct Case {
    bool relative;
    double seconds;
  } cases[] = {{true, 1.0}, {false, 11.0}};
  for (const Case& c : cases) {
    ReadRequest third = request_from_one(3, kTimeUnitSeconds, c.relative);
    ASSERT_EQ(reader.ReadSignal(&point, &third), 0);
    EXPECT_DOUBLE_EQ(point.time, c.seconds) << c.relative;
    // The fixture's values count from 0, so point 3 holds 2.
    EXPECT_EQ(value, 2.0);
  }
}

// The same 100 points at an interval of 0.5 always span 50 units; only the unit's text changes the
// result. "msec" is expected on the same scale as "Time-Sec", 50000 ms, and only the spelled-out
// "milliseconds" gives 50 ms.
TEST_F(CdfGcFileTest, RetentionUnitSetsTheTimeScale) {
  struct Case {
    const char* unit;
    double end_ms;  // 100 points at 2 per unit
  } cases[] = {{"min", 50 * 60000.0},
               {"msec", 50 * 1000.0},
               {"milliseconds", 50.0},
               {"Time-Sec", 50 * 1000.0}};
  for (const Case& c : cases) {
    GcFile file;
    file.interval = 0.5;
    file.retentionUnit = c.unit;
    cdf_fixture::Write(path, file);
    // Each case rewrites the same path, so it takes a new reader and closes it before the next
    // write.
    TCDFGCFile gc;
    ASSERT_EQ(gc.OpenRead(path.c_str()), 0);
    ReadRequest request = request_from_one(0, kTimeUnitMilliseconds, true);
    ASSERT_EQ(gc.ReadHeaderInfo(&header, &request), 0) << c.unit;
    EXPECT_DOUBLE_EQ(+header.endTime, c.end_ms) << c.unit;
    gc.CloseRead();
  }
}

TEST_F(CdfGcFileTest, RunLengthGivesTheRateWhenNoIntervalIsStored) {
  GcFile file;
  file.runLength = 25;  // 100 points in 25 s
  Open(file);
  ReadRequest request = request_from_one(0, kTimeUnitSeconds, true);
  ASSERT_EQ(reader.ReadHeaderInfo(&header, &request), 0);
  // 100 points / 25 s = 4 points per second, and 100 / 4 leads back to the end time of 25 s. The
  // fixture names no unit here, and the length counts as seconds.
  EXPECT_DOUBLE_EQ(+header.scanRate, 4.0);
  EXPECT_DOUBLE_EQ(+header.endTime, 25.0);
}

TEST_F(CdfGcFileTest, UnusableRunLengthFailsTheDescription) {
  GcFile file;
  // A length of zero cannot be divided into a rate, and no interval is there to replace it.
  file.runLength = 0;
  Open(file);
  ReadRequest request = request_from_one(0, kTimeUnitSeconds, true);
  EXPECT_EQ(reader.ReadHeaderInfo(&header, &request), 2);
  // With both pointers null, the call must answer from the kept status without using either of
  // them.
  EXPECT_EQ(reader.ReadHeaderInfo(nullptr, nullptr), 2) << "the failure stays";
}

TEST_F(CdfGcFileTest, WithoutRateTheFileIsDescribedButHasNoTimes) {
  Open(GcFile{});
  EXPECT_EQ(reader.GetFileType(), 100) << "not described yet";
  // A null request asks for no times, so the missing rate does not matter. This call is also what
  // settles the file type: 100 before it, 9 after it.
  EXPECT_EQ(reader.ReadHeaderInfo(&header, nullptr), 0);
  EXPECT_EQ(reader.GetFileType(), 9);
  // With a request the times are wanted, and the file has neither an interval nor a run length to
  // derive them from.
  ReadRequest request = request_from_one(1, kTimeUnitSeconds, true);
  EXPECT_EQ(reader.ReadHeaderInfo(&header, &request), 2);
  EXPECT_EQ(reader.ReadSignal(&point, &request), 2);
}

TEST_F(CdfGcFileTest, MassSpectraAreTypedAsMsAndRefusedAsChromatograms) {
  cdf_fixture::MsFile file;
  file.scans = {{1.0, 30, {50.0}, {30.0}}};
  // Ordinates in the file must not be enough to have it typed as a chromatogram.
  file.withOrdinateValues = true;
  cdf_fixture::Write(path, file);
  ASSERT_EQ(reader.OpenRead(path.c_str()), 0);
  EXPECT_EQ(reader.ReadHeaderInfo(&header, nullptr), 0) << "file-type detection's description";
  // 10 is the format that the mass-spectrometry reader reports for its files, against 9 for
  // chromatograms.
  EXPECT_EQ(reader.GetFileType(), 10);
  ReadRequest request = request_from_one(0, kTimeUnitSeconds, true);
  EXPECT_EQ(reader.ReadHeaderInfo(&header, &request), 2);
}

TEST_F(CdfGcFileTest, PointOutOfRangeFailsEveryLaterRead) {
  GcFile file;
  file.interval = 1;
  cdf_fixture::Write(path, file);
  // 101 is one past the fixture's default of 100 points. The two limits catch index arithmetic
  // that would overflow, such as INT32_MIN - 1.
  for (int number : {101, 0, -1, INT32_MIN, INT32_MAX}) {
    // The failure stays with its reader, so every number needs a new one.
    TCDFGCFile run;
    ASSERT_EQ(run.OpenRead(path.c_str()), 0);
    ReadRequest request = request_from_one(number, kTimeUnitSeconds, true);
    EXPECT_EQ(run.ReadSignal(&point, &request), 3) << number;
    request.number = 0;
    EXPECT_EQ(run.ReadSignal(&point, &request), 3) << number;
    // The file has an interval, so this header read would succeed on a new reader; its 3 is the
    // failure kept from the first read.
    request.number = 1;
    EXPECT_EQ(run.ReadHeaderInfo(&header, &request), 3) << number;
    run.CloseRead();
  }
}

TEST_F(CdfGcFileTest, PeaksNeedTheQuantitationReadAndFillMissingValues) {
  GcFile file;
  file.interval = 0.1;  // 10 s of run
  file.methodName = "AREA%";
  // The explicit length of 11 keeps the NUL and the "xyz" after it in the string. Built from the
  // literal alone, it would end at "Toluene".
  file.peaks = {
      {0, 2.0, 3.0, 150, std::string("Toluene\0xyz", 11)},  // no retention time
      {4.0, 3.5, 4.5, 0, "  Xylene "},
      {0, 0, 0, 10, "Lost"},  // neither retention time nor limits
  };
  Open(file);
  PeakInfo peak{};
  ReadRequest request = request_from_one(1, kTimeUnitSeconds);
  // Unlike a failed signal read, this failure does not stay: the quantitation read that follows
  // succeeds.
  EXPECT_EQ(reader.ReadPeakInfo(&peak, &request), 3) << "no peaks before the quantitation read";

  QuantInfo quant{};
  ASSERT_EQ(reader.ReadQuantInfo(&quant, &request), 0);
  // The count includes the third peak, although reading that one fails below.
  EXPECT_EQ(+quant.peakCount, 3);
  EXPECT_EQ(+quant.code, 8);
  EXPECT_STREQ(quant.sampleText, "AREA%");

  ASSERT_EQ(reader.ReadPeakInfo(&peak, &request), 0);
  // The missing retention time becomes the middle of the peak's limits: (2.0 + 3.0) / 2 = 2.5.
  EXPECT_DOUBLE_EQ(+peak.retentionTime, 2.5);
  EXPECT_DOUBLE_EQ(+peak.area, 150);
  EXPECT_STREQ(peak.name, "Toluene");
  request.number = 2;
  ASSERT_EQ(reader.ReadPeakInfo(&peak, &request), 0);
  EXPECT_NEAR(+peak.retentionTime, 4.0, 1e-6);
  // Blanks on both sides of the stored name are dropped.
  EXPECT_STREQ(peak.name, "Xylene");
  request.number = 3;
  EXPECT_EQ(reader.ReadPeakInfo(&peak, &request), 2);
  // One past the count of 3. The answer is 3 and not the 2 of the peak before, so a peak's failure
  // does not carry over to the next read.
  request.number = 4;
  EXPECT_EQ(reader.ReadPeakInfo(&peak, &request), 3);
}

// Single values are read from scalar or one-dimensional variables only: a point index of one
// coordinate says nothing about the further dimensions of a larger variable.
TEST_F(CdfGcFileTest, MultiDimensionalValuesAreNotRead) {
  // Built with netCDF calls because GcFile has no field for the shape of a variable.
  int ncid = 0, points = 0, one = 0, ordinate = 0, interval = 0;
  ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER, &ncid), NC_NOERR);
  ASSERT_EQ(nc_def_dim(ncid, "point_number", 10, &points), NC_NOERR);
  ASSERT_EQ(nc_def_dim(ncid, "one", 1, &one), NC_NOERR);
  ASSERT_EQ(nc_def_var(ncid, "ordinate_values", NC_FLOAT, 1, &points, &ordinate), NC_NOERR);
  // One value in two dimensions: only the number of dimensions, not the number of values, makes
  // the interval unusable.
  const int shape[2] = {one, one};
  ASSERT_EQ(nc_def_var(ncid, "actual_sampling_interval", NC_FLOAT, 2, shape, &interval), NC_NOERR);
  // Data can be written only after define mode has ended.
  ASSERT_EQ(nc_enddef(ncid), NC_NOERR);
  const float half = 0.5f;
  ASSERT_EQ(nc_put_var_float(ncid, interval, &half), NC_NOERR);
  ASSERT_EQ(nc_close(ncid), NC_NOERR);

  ASSERT_EQ(reader.OpenRead(path.c_str()), 0);
  EXPECT_EQ(reader.ReadHeaderInfo(&header, nullptr), 0);
  ReadRequest request = request_from_one(1, kTimeUnitSeconds, true);
  EXPECT_EQ(reader.ReadHeaderInfo(&header, &request), 2) << "no usable sampling interval";
}

TEST_F(CdfGcFileTest, RefusesAFileThatIsNotNetCdf) {
  dir.write("fake.cdf", "this is not netCDF at all");
  EXPECT_EQ(reader.OpenRead(dir.file("fake.cdf").c_str()), 1);
  // The failed open is remembered, so the header read reports the same 1.
  EXPECT_EQ(reader.ReadHeaderInfo(&header, nullptr), 1);
}

TEST(CdfGcWriteTest, WrittenPointsReadBackWithTheirSummary) {
  testing_support::TempDir dir;
  const std::string path = dir.file("out.cdf");
  TCDFGCFile writer;
  ASSERT_EQ(writer.OpenWrite(path.c_str()), 0);
  HeaderInfo header{};
  char title[] = "Written";
  header.title = title;
  header.scanCount = 3;
  SignalPoint point{};
  // Calls out of order are refused without harming the writer: the header is still accepted after
  // this one, and the points after the second header.
  EXPECT_EQ(writer.WriteSignal(&point), 10) << "no header yet";
  ASSERT_EQ(writer.FillHeaderInfo(&header), 0);
  EXPECT_EQ(writer.FillHeaderInfo(&header), 10) << "defined once";
  // Only the first number of each row is the point's value. DBL_MAX must not reach the file's
  // summary, whose maximum is expected to be 7.
  const double values[][2] = {{5, DBL_MAX}, {7, DBL_MAX}, {6, DBL_MAX}};
  for (int i = 0; i < 3; ++i) {
    point.time = 500.0 * i;
    point.values = const_cast<double*>(values[i]);
    ASSERT_EQ(writer.WriteSignal(&point), 0) << i;
  }
  EXPECT_EQ(writer.WriteSignal(&point), 10) << "only the announced points";
  ASSERT_EQ(writer.CloseWrite(), 0);

  // Points are written in milliseconds and the summary is stored in seconds. The run length goes
  // from the first point to the last, 1000 - 0 ms = 1.0 s, not three intervals of 0.5.
  struct Case {
    const char* variable;
    double value;
  } cases[] = {{"actual_run_time_length", 1.0},
               {"actual_sampling_interval", 0.5},
               {"actual_delay_time", 0.0},
               {"detector_maximum_value", 7.0},
               {"detector_minimum_value", 5.0}};
  for (const Case& c : cases) {
    int ncid = 0, id = 0;
    ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &ncid), NC_NOERR);
    double stored = -1;
    ASSERT_EQ(nc_inq_varid(ncid, c.variable, &id), NC_NOERR) << c.variable;
    ASSERT_EQ(nc_get_var_double(ncid, id, &stored), NC_NOERR) << c.variable;
    EXPECT_DOUBLE_EQ(stored, c.value) << c.variable;
    nc_close(ncid);
  }

  TCDFGCFile reader;
  ASSERT_EQ(reader.OpenRead(path.c_str()), 0);
  ReadRequest request = request_from_one(0, kTimeUnitMilliseconds, true);
  ASSERT_EQ(reader.ReadHeaderInfo(&header, &request), 0);
  EXPECT_EQ(+header.scanCount, 3);
  EXPECT_STREQ(header.title, "Written");
  ExpectPoints(reader, request, {{0, 5}, {500, 7}, {1000, 6}});
  reader.CloseRead();
}

// Closing after fewer points than announced: the file holds the points written, and its summary
// describes them.
TEST(CdfGcWriteTest, AFileClosedEarlyReadsBackWithThePointsWritten) {
  testing_support::TempDir dir;
  const std::string path = dir.file("early.cdf");
  TCDFGCFile writer;
  ASSERT_EQ(writer.OpenWrite(path.c_str()), 0);
  HeaderInfo header{};
  // Announces three points, of which two are written. The title stays null, which FillHeaderInfo
  // must accept.
  header.scanCount = 3;
  ASSERT_EQ(writer.FillHeaderInfo(&header), 0);
  double values[] = {5, 7};
  for (int i = 0; i < 2; ++i) {
    SignalPoint point{2000 + 500.0 * i, &values[i]};
    ASSERT_EQ(writer.WriteSignal(&point), 0) << i;
  }
  ASSERT_EQ(writer.CloseWrite(), 0);
  // Exactly two values: the third announced point leaves no fill value behind.
  EXPECT_EQ(cdf_fixture::ReadVariable(path, "ordinate_values"), (std::vector<double>{5, 7}));

  TCDFGCFile reader;
  ASSERT_EQ(reader.OpenRead(path.c_str()), 0);
  ReadRequest request = request_from_one(0, kTimeUnitMilliseconds);
  ASSERT_EQ(reader.ReadHeaderInfo(&header, &request), 0);
  EXPECT_EQ(+header.scanCount, 2);
  // The first point's time, 2000 ms, comes back as the start, and the single step of 500 ms gives
  // 2 points per second.
  EXPECT_DOUBLE_EQ(+header.startTime, 2000);
  EXPECT_DOUBLE_EQ(+header.scanRate, 2.0) << "points per second";
  EXPECT_DOUBLE_EQ(+header.rangeLow, 5);
  EXPECT_DOUBLE_EQ(+header.rangeHigh, 7);
  ExpectPoints(reader, request, {{2000, 5}, {2500, 7}});
  double value = 0;
  SignalPoint read{0, &value};
  request.number = 3;
  EXPECT_EQ(reader.ReadSignal(&read, &request), 3) << "no point beyond the written ones";
  reader.CloseRead();
}

TEST(CdfGcWriteTest, AFileClosedBeforeItsFirstPointIsAFailedWriteAndRemoved) {
  testing_support::TempDir dir;
  TCDFGCFile writer;
  // The check works through the base class TGenericFile, so the mass-spectrometry writer is held
  // to the same rule.
  cdf_fixture::ExpectAnEmptyWriteFailsAndLeavesNoFile(writer, dir.file("empty.cdf"));
}

}  // namespace
