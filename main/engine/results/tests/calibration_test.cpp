// Retention-index calibration: interpolation, the calibration file and the RIs it gives the hits.
#include "main/engine/results/calibration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/engine/results/tests/res_text_builder.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// Checks the calibration code from interpolation up to the rewriting of hits and of the .RES file.
// Hits built in memory go through write_calibration_file into a temporary run.CAL, whose text is
// compared or read back as points. The later tests let apply_new_calibration and
// apply_internal_standard_ri work on tagged lines and compare the result exactly, including the
// penalty taken from the match factor. Tests that touch files have their own temporary directory,
// so they need no order among themselves.
TEST(InterpolateRiTest, FollowsTheTable) {
  const std::vector<CalibrationPoint> one_point = finishing_table({{10, 1000}});
  // From 10 to 20 the RI rises by 50 per minute: 1000 + 5 x 50 = 1250 at time 15, and the same
  // slope carried on gives 2000 at 30.
  const std::vector<CalibrationPoint> three =
      finishing_table({{20, 1500}, {10, 1000}});  // sorted with (0, 0) in front
  struct Case {
    const char* what;
    std::vector<CalibrationPoint> table;
    double time;
    double ri;
  } cases[] = {
      {"one point: line through the origin", one_point, 5, 500},
      {"one point, beyond it", one_point, 15, 1500},
      {"between points", three, 15, 1250},
      {"on a point", three, 10, 1000},
      {"beyond the last: last two points", three, 30, 2000},
      {"bare single point", {{10, 1000}}, 4, 400},
      {"bare single point at time 0", {{0, 1000}}, 4, 0},
      {"no point", {}, 4, 0},
      {"equal times", {{0, 0}, {5, 800}, {5, 900}}, 6, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(interpolate_ri(c.time, c.table), c.ri, 1e-9) << c.what;
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0].retention_time, 0);
  EXPECT_EQ(three[2].retention_time, 20);
}

// Builds a hit that counts for calibration; the name follows |NA, and that part is what the file
// shows after the numbers.
BestHit calibration_hit(double rt, double ri, double match, double sn, const char* name) {
  BestHit hit;
  hit.calibration_compound = 1;
  hit.retention_time = rt;
  hit.library_ri = ri;
  hit.match_factor = match;
  hit.signal_to_noise = sn;
  hit.name_line = std::string("|CA|FO|NA") + name;
  return hit;
}

// A (time 5, RI 1200) and B (time 6, RI 1100) contradict each other, since the RI has to rise with
// time, so one goes; C at RI 1300 fits both. A match factor must lead by more than 10 to decide:
// 91 against 80 does, 90 against 80 leaves it to S/N.
TEST(CalibrationFileTest, KeepsOneOfTwoCompoundsInFallingRiOrder) {
  TempDir dir;
  std::string path = dir.file("run.CAL");
  struct Case {
    const char* what;
    double earlier_match, earlier_sn, later_match, later_sn;
    const char* kept;
  } cases[] = {
      {"later clearly better match", 80, 500, 91, 100, "B"},
      {"earlier clearly better match", 91, 100, 80, 500, "A"},
      {"close matches: higher S/N, later", 85, 100, 90, 200, "B"},
      {"close matches: higher S/N, earlier", 90, 300, 85, 200, "A"},
      {"later 10 better is no lead: higher S/N, earlier", 80, 500, 90, 100, "A"},
      {"earlier 10 better is no lead: higher S/N, later", 90, 100, 80, 500, "B"},
  };
  for (const Case& c : cases) {
    std::vector<BestHit> hits = {calibration_hit(5, 1200, c.earlier_match, c.earlier_sn, "A"),
                                 calibration_hit(6, 1100, c.later_match, c.later_sn, "B"),
                                 calibration_hit(8, 1300, 90, 50, "C")};
    ASSERT_EQ(write_calibration_file(path.c_str(), hits), 2) << c.what;
    std::string text = dir.read("run.CAL");
    // The blank before and the line end after make this the whole name, not a letter inside
    // another field.
    EXPECT_NE(text.find(std::string(" ") + c.kept + "\r\n"), std::string::npos) << c.what;
    EXPECT_NE(text.find("8.000 1300.0 90 50 C\r\n"), std::string::npos) << c.what;
  }
}

// Of the four hits one is too early, one has an RI of 1 and one is not marked for calibration,
// which leaves Octane.
TEST(CalibrationFileTest, LeavesOutEarlyTimesLowRisAndOtherHits) {
  TempDir dir;
  std::string path = dir.file("run.CAL");
  BestHit plain = calibration_hit(9, 1400, 90, 10, "plain");
  plain.calibration_compound = 0;
  std::vector<BestHit> hits = {calibration_hit(0.001, 600, 90, 10, "early"),
                               calibration_hit(2, 1, 90, 10, "low RI"),
                               calibration_hit(3.25, 800, 88.6, 123.4, "Octane"), plain};
  ASSERT_EQ(write_calibration_file(path.c_str(), hits), 1);
  EXPECT_EQ(dir.read("run.CAL"), "3.250 800.0 89 123 Octane\r\n");
  // The directory `no` does not exist, so the file cannot be created.
  EXPECT_EQ(write_calibration_file(dir.file("no/run.CAL").c_str(), hits),
            kErrorCalibrationFileMissing);
}

TEST(CalibrationFileTest, AFailedWriteKeepsThePreviousCalibration) {
  TempDir dir;
  const std::string previous = "3.250 800.0 89 123 Octane\r\n";
  std::string path = dir.write("run.CAL", previous);
  std::vector<BestHit> hits;
  for (int i = 0; i < 200; ++i)
    hits.push_back(
        calibration_hit(1 + i, 100 + 10 * i, 90, 10, "a long calibration compound name"));
  {
    // The limit is 27 + 16 = 43 bytes, less than the first new line alone. The inner block lifts
    // it before the file is read back.
    testing_support::FileSizeLimit full_disk(previous.size() + 16);
    EXPECT_EQ(write_calibration_file(path.c_str(), hits), kErrorCalibrationFileMissing);
  }
  EXPECT_EQ(dir.read("run.CAL"), previous);
}

TEST(CalibrationFileTest, WrittenFileReadsBackAsTheSamePoints) {
  TempDir dir;
  std::string path = dir.file("run.CAL");
  std::vector<BestHit> hits = {calibration_hit(3.5, 800, 90, 10, "Octane"),
                               calibration_hit(5.25, 900, 90, 10, "Nonane"),
                               calibration_hit(7.125, 1000, 90, 10, "Decane")};
  ASSERT_EQ(write_calibration_file(path.c_str(), hits), 3);
  std::vector<CalibrationPoint> points = read_new_calibration(path.c_str(), 10);
  ASSERT_EQ(points.size(), hits.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Times are written with three decimals, so rounding may move them by up to half a thousandth.
    EXPECT_NEAR(points[i].retention_time, hits[i].retention_time, 0.0005);
    EXPECT_DOUBLE_EQ(points[i].retention_index, hits[i].library_ri);
  }
  EXPECT_EQ(read_new_calibration(path.c_str(), 2).size(), 2u);
}

TEST(CalibrationFileTest, ReadingBackStopsAtTimeZeroAndSkipsNonWholeRis) {
  TempDir dir;
  // The RI of 0.5 and the line without an RI are passed over; the time of 0 ends the reading, so
  // the entry at 6.000 is not reached.
  std::string path = dir.write("run.CAL",
                               "3.000 800.0 90 10 Octane\r\n4.000 0.5 90 10 x\r\n4.5\r\n"
                               "5.000 1000.0 90 10 Decane\r\n0.000 1100.0 90 10 y\r\n"
                               "6.000 1200.0 90 10 z\r\n");
  std::vector<CalibrationPoint> points = read_new_calibration(path.c_str(), 50);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].retention_index, 1000);
}

TEST(NewCalibrationTest, GivesHitsTheirRiAndPenalty) {
  TempDir dir;
  std::string path = dir.write("run.CAL", "10.000 1000.0 90 10 A\r\n20.000 1500.0 90 10 B\r\n");
  AnalysisParameters p;
  p.calibration_path = path.c_str();
  p.ri_min_abs = 10;
  p.ri_level = 10;
  p.ri_max = 20;
  BestHit without_ri;
  without_ri.component_line = "|SC10|RT15.0000|MPTIC|CN1";
  without_ri.score_line = "|CO|LI0|FN90|EI1200.00|LT0";
  BestHit with_ri;
  with_ri.component_line = "|SC20|RT5.0000|MPTIC|CN2|RI444.4|EW0-0";
  with_ri.score_line = "|CO|LI1|FN80|EI500.00|LT0";
  BestHit missed;
  missed.component_line = "RI = 700.00";
  std::vector<BestHit> hits = {without_ri, with_ri, missed};
  // The 2 covers the hits of the run; the third, a missed standard, must keep its line. At time 5
  // the line through the origin gives RI 500, equal to the library's, so the second hit has its
  // |RI replaced without a penalty.
  apply_new_calibration(p, hits, 2);
  // RI 1250 against 1200 with a window of 10: penalty min(20, 10 x (50 / 10 - 1)) = 20.
  EXPECT_EQ(hits[0].component_line, "|SC10|RT15.0000|MPTIC|CN1|RI1250.0|RD50.0");
  EXPECT_EQ(hits[0].score_line, "|CO|LI0|FN70|EI1200.00|LT0|RP-20.0");
  EXPECT_EQ(hits[1].component_line, "|SC20|RT5.0000|MPTIC|CN2|RI500.00|EW0-0");
  EXPECT_EQ(hits[1].score_line, with_ri.score_line);
  EXPECT_EQ(hits[2].component_line, "RI = 700.00");
}

// Sets a window of 50, a level of 10 and a cap of 30, so an RI that is 100 off costs 10 x (100 /
// 50 - 1) = 10.
class InternalStandardRiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(p.res_path, dir.file("RUN1.RES").c_str());
    p.ri_min_abs = 50;
    p.ri_level = 10;
    p.ri_max = 30;
  }
  TempDir dir;
  AnalysisParameters p;
};

TEST_F(InternalStandardRiTest, RewritesHitLinesWithRisFromTheStandards) {
  res_text::Block b;
  b.retention_time = 10;
  res_text::Hit target;
  target.match = 90;
  target.library_ri = 900;
  b.hits = {target};
  std::string original = res_text::file_text({b});
  dir.write("RUN1.RES", original);
  BestHit standard;
  standard.component_line = "|SC50|RT5.0000|MPTIC";
  // |LT1 makes this hit a standard; with |LT0, as at the end of the next test, no point comes from
  // it and the result is 0.
  standard.score_line = "|CO|LI0|FN95|EI500.00|LT1";
  ASSERT_EQ(apply_internal_standard_ri(p, {standard}), 2);
  // RI 1000 on the line through (0, 0) and (5, 500); 100 off with a window of 50: penalty 10.
  std::string score = res_text::score_line(target);
  std::string edited = score;
  edited.replace(edited.find("|FN90"), 5, "|FN80");
  std::string expected = original;
  expected.replace(expected.find(score), score.size(), edited + "|RD100.0|RI1000.0|RP-10.0");
  EXPECT_EQ(dir.read("RUN1.RES"), expected);
}

// The hit line has no |EI field to compare with, so the file must stay byte for byte the same
// although the standard still gives its points.
TEST_F(InternalStandardRiTest, LeavesTheFileAloneWhenALineLacksItsField) {
  std::string text = res_text::crlf({"|SC1|RT5.0000|MPTIC", "|CO|LI0|FN90|LT0", "|CA|FO|NAx"});
  dir.write("RUN1.RES", text);
  BestHit standard;
  standard.component_line = "|SC50|RT5.0000|MPTIC";
  standard.score_line = "|CO|LI0|FN95|EI500.00|LT1";
  EXPECT_EQ(apply_internal_standard_ri(p, {standard}), 2);
  EXPECT_EQ(dir.read("RUN1.RES"), text);
  BestHit target = standard;
  target.score_line = "|CO|LI0|FN95|EI500.00|LT0";
  EXPECT_EQ(apply_internal_standard_ri(p, {target}), 0);
}

}  // namespace
