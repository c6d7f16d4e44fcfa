// netCDF MS files read by the engine through the data-file library route (data type 2).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datafiles/core/exports.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/input/library_reader.h"
#include "platform/testing/test_data.h"

namespace {

constexpr int kNetCdfType = 2;  // DataFileType of netCDF files

class NetCdfRouteTest : public EngineFixture {
 protected:
  void TearDown() override {
    // The run closes before the base fixture is torn down, because it was opened with that
    // fixture's context.
    close_data_context(&data);
    EngineFixture::TearDown();
  }
  // Opens the context's data file as a run does.
  int OpenForAnalysis() {
    // No file handle is set here: the library route finds the file by the context's path, so a
    // test has to set that path before the call.
    data.type = kNetCdfType;
    data.mass_defect_offset = 0.351;
    return open_data_for_analysis(&context(), description, sizeof description, &opened, &reader,
                                  &data);
  }

  DataFileContext data;
  char description[200] = {};
  // Neither value is one the tests expect, so a 0 or 1 found in `opened` afterwards was written by
  // the open.
  int opened = -1;
  int reader = -1;
};

TEST_F(NetCdfRouteTest, RealPetrolRunOpensAndReadsEveryScan) {
  const auto path = testing_support::test_data_path("andi-netcdf/cheminfo-agilent-gcms.cdf");
  if (!path) GTEST_SKIP() << "no test data";
  set_context_path(context().data_path, path->c_str());
  ASSERT_EQ(OpenForAnalysis(), 0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(data.scan_count, 6401);
  // Times are in minutes: a first scan at 5.25 s reads as 0.0875.
  EXPECT_NEAR(data.first_time, 5.25 / 60, 1e-6);
  EXPECT_NEAR(data.last_time, 3779.75 / 60, 1e-3);
  EXPECT_EQ(std::string(description),
            "P071 Essence super BP :: Santa Clara, CA 23 Sep 2007, 04:08:00");

  long points = 0;
  // The search starts from the wrong ends, so the first point replaces both bounds.
  int lowest = 2000, highest = 0;
  for (int scan = 0; scan < data.scan_count; ++scan) {
    // Success is 0 here, not a number of points as with read_msf_scan; the count has to be taken
    // from point_count.
    ASSERT_EQ(read_library_scan(&data, scan), 0) << scan;
    points += data.point_count;
    for (int p = 0; p < data.point_count; ++p) {
      lowest = std::min<int>(lowest, data.mz_list[p]);
      highest = std::max<int>(highest, data.mz_list[p]);
      EXPECT_GT(data.abundance_list[p], 0) << scan;
    }
  }
  EXPECT_GT(points, 150000) << "integer m/z merge few of the 157,201 points";
  EXPECT_EQ(lowest, 12);
  EXPECT_EQ(highest, 429);
}

TEST_F(NetCdfRouteTest, FileThatIsNotNetCdfDoesNotOpen) {
  dir.write("fake.cdf", "not a netCDF file");
  set_context_path(context().data_path, dir.file("fake.cdf").c_str());
  // A failed open has to write 0 to `opened`, not just return its code, since callers decide by it
  // whether there is something to close.
  EXPECT_EQ(OpenForAnalysis(), kErrorCannotOpenThroughReader);
  EXPECT_EQ(opened, 0);
}

TEST_F(NetCdfRouteTest, FillValuesInAScanDoNotCutItShort) {
  // A scan written by the library with a fill value in place of its second mass.
  const std::string path = dir.file("fill.cdf");
  // The writer works on one current file: open, header, records, close. The close has to come
  // before the file is opened for reading below.
  ASSERT_EQ(WriteFileOpen(path.c_str(), 10), 0);
  HeaderInfo header{};
  header.scanCount = 1;
  ASSERT_EQ(FillHeaderInfo(&header), 0);
  double masses[] = {50.0, 9.969209968386869e36, 70.0};
  double abundances[] = {100.0, 5.0, 300.0};
  ScanRecord record{};
  record.absoluteTime = 60000;
  record.pointCount = 3;
  record.masses = masses;
  record.abundances = abundances;
  ASSERT_EQ(WriteRecord(&record), 0);
  ASSERT_EQ(WriteFileClose(), 0);

  set_context_path(context().data_path, path.c_str());
  ASSERT_EQ(OpenForAnalysis(), 0);
  ASSERT_EQ(read_library_scan(&data, 0), 0);
  // The fill value goes together with its abundance of 5, and the point after it moves up: 70
  // lands in slot 1 still paired with 300.
  ASSERT_EQ(data.point_count, 2);
  EXPECT_EQ(data.mz_list[0], 50);
  EXPECT_EQ(data.mz_list[1], 70);
  EXPECT_EQ(data.abundance_list[1], 300.0f);
}

}  // namespace
