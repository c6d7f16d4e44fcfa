// ChromPerfect files written and read back through the exports of dorax32.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "datafiles/core/exports.h"
#include "datafiles/core/tests/read_request.h"
#include "datafiles/core/tests/signal_export.h"
#include "platform/testing/temp_dir.h"

namespace {

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

using Written = testing_support::WrittenPoint;

class CpExportsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ReadFileClose();
    WriteFileClose();
  }

  // Announces `announced` points, writes `points` and closes the file.
  void WriteFile(std::int32_t announced, const std::vector<Written>& points) {
    testing_support::WriteSignalFile(path_.c_str(), kFormatChromPerfect, announced, points);
  }

  // Reads the file back and compares every point with what was written, in milliseconds.
  void ExpectReadBack(const std::vector<Written>& points, double start_minutes) {
    ASSERT_EQ(ReadFileOpen(path_.c_str(), kFormatChromPerfect), kStatusOk);
    ReadRequest request = testing_support::request_from_one(0, kTimeUnitMinutes);
    HeaderInfo header{};
    ASSERT_EQ(ReadHeaderInfo(&header, &request), kStatusOk);
    EXPECT_EQ(+header.scanCount, static_cast<std::int32_t>(points.size()));
    EXPECT_NEAR(+header.startTime, start_minutes, 1e-6);
    EXPECT_STREQ(header.title, "round trip");
    for (std::size_t i = 0; i < points.size(); ++i) {
      request = testing_support::request_from_one(static_cast<int>(i + 1));
      double value = 0;
      SignalPoint point{0, &value};
      ASSERT_EQ(ReadSignal(&point, &request), kStatusOk) << i;
      EXPECT_NEAR(point.time, points[i].time, 1e-3) << i;
      EXPECT_EQ(value, points[i].value) << i;
    }
  }

  testing_support::TempDir temp_;
  std::string path_ = temp_.file("RUN1.01R");
};

TEST_F(CpExportsTest, WrittenPointsReadBackAtTheirTimes) {
  struct Case {
    const char* name;
    std::vector<Written> points;
    double start_minutes;
  } cases[] = {
      {"five points from 0", {{0, 1}, {100, 2.5}, {200, -3}, {300, 4}, {400, 5}}, 0},
      {"from a minute", {{60000, 7}, {60500, 8}, {61000, 9}}, 1.0},
      {"slow sampling", {{0, 1}, {2000, 2}, {4000, 3}, {6000, 4}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(static_cast<std::int32_t>(c.points.size()), c.points);
    ExpectReadBack(c.points, c.start_minutes);
  }
}

TEST_F(CpExportsTest, AFileClosedEarlyHoldsThePointsWritten) {
  const std::vector<Written> points = {{0, 1}, {250, 2}, {500, 3}};
  WriteFile(5, points);
  ExpectReadBack(points, 0);
}

TEST_F(CpExportsTest, AFullDiskIsReportedNotTakenForAWrittenFile) {
  for (rlim_t room : {100, 350})
    EXPECT_EQ(testing_support::WriteThreePointsWithRoom(path_.c_str(), kFormatChromPerfect, room),
              kStatusWriteFailure)
        << room << " bytes of room";
}

}  // namespace
