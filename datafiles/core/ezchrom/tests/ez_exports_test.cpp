// EZChrom files written and read back through the exports of dorax32.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "datafiles/core/exports.h"
#include "datafiles/core/ezchrom/tests/ez_fixture.h"
#include "datafiles/core/tests/read_request.h"
#include "datafiles/core/tests/signal_export.h"
#include "platform/testing/temp_dir.h"

namespace {

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

using Written = testing_support::WrittenPoint;

class EzExportsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ReadFileClose();
    WriteFileClose();
  }

  void WriteFile(std::int32_t announced, const std::vector<Written>& points) {
    testing_support::WriteSignalFile(path_.c_str(), kFormatEzChrom, announced, points);
    // The core opens a data file only with its results companion beside it.
    temp_.write("rRUN1.DAT", ez_testing::ResultsFixture{}.bytes());
  }

  // Reads the file back: the values within half a stored unit, times at the written spacing.
  void ExpectReadBack(const std::vector<Written>& points) {
    ASSERT_EQ(ReadFileOpen(path_.c_str(), kFormatEzChrom), kStatusOk);
    std::int16_t channels[2] = {0, 0};
    ReadRequest request = testing_support::request_from_one(0);
    request.channels = channels;
    HeaderInfo header{};
    ASSERT_EQ(ReadHeaderInfo(&header, &request), kStatusOk);
    ASSERT_EQ(+header.scanCount, static_cast<std::int32_t>(points.size()));
    EXPECT_EQ(channels[0], 1);
    EXPECT_STREQ(header.title, "round trip");
    double largest = 0;
    for (const Written& p : points) largest = std::max(largest, std::fabs(p.value));
    const double unit = largest / 2113929216.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      request = testing_support::request_from_one(static_cast<int>(i + 1));
      request.channels = channels;
      double value = 0;
      SignalPoint point{0, &value};
      ASSERT_EQ(ReadSignal(&point, &request), kStatusOk) << i;
      EXPECT_NEAR(point.time, points[i].time - points[0].time, 1e-3) << i;
      EXPECT_NEAR(value, points[i].value, unit) << i;
    }
  }

  testing_support::TempDir temp_;
  std::string path_ = temp_.file("RUN1.DAT");
};

TEST_F(EzExportsTest, WrittenPointsReadBackWithTheirValuesAndSpacing) {
  struct Case {
    const char* name;
    std::vector<Written> points;
  } cases[] = {
      {"signed values", {{0, -5}, {500, 0}, {1000, 10}, {1500, 2.5}}},
      {"small values at 50 ms", {{0, 1e-6}, {50, 3e-6}, {100, -2e-6}}},
      {"large values", {{0, 1e9}, {250, -4e8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(static_cast<std::int32_t>(c.points.size()), c.points);
    ExpectReadBack(c.points);
  }
}

TEST_F(EzExportsTest, AFileClosedEarlyReadsWithThePointsWritten) {
  const std::vector<Written> points = {{0, 3}, {200, 6}};
  WriteFile(3, points);
  ExpectReadBack(points);
}

TEST_F(EzExportsTest, AFullDiskIsReportedNotTakenForAWrittenFile) {
  for (rlim_t room : {100, 750})
    EXPECT_EQ(testing_support::WriteThreePointsWithRoom(path_.c_str(), kFormatEzChrom, room),
              kStatusWriteFailure)
        << room << " bytes of room";
}

}  // namespace
