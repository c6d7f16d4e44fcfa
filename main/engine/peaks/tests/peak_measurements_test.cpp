// Peak measurements: apex bins, heights, baselines, extents, sharpness, re-centring, retention
// indices and ion rates.
#include "main/engine/peaks/peak_measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/engine/peaks/tests/scan_rows_fixture.h"

namespace {

TEST(PeakMeasurementsTest, ApexBinsAreTenthsOfAScan) {
  struct Case {
    float p, v, q;
    int column;
    int bin;
  } cases[] = {
      {5, 10, 5, 60, 4},        // symmetric
      {0, 10, 10, 60, 9},       // u = 0.5
      {10, 10, 0, 60, 0},       // u = -0.5
      {0, 10, 0, 60, kNoPeak},  // a one-scan ion spike
      {0, 10, 0, kTicSlot, 4},  // the TIC may have one
      {12, 10, 5, 60, kNoPeak},
      {0, 0, 0, 60, kNoPeak},
      {kSaturatedAbundance, kSaturatedAbundance, 100, 60, kNoPeak},
  };
  for (const Case& c : cases) {
    ScanRowsFixture run(100, 10);
    run.row(4)[c.column] = c.p;
    run.row(5)[c.column] = c.v;
    run.row(6)[c.column] = c.q;
    EXPECT_EQ(apex_bin(run.rows.data(), 5, c.column, run.params), c.bin)
        << c.p << " " << c.v << " " << c.q;
  }
  ScanRowsFixture start(100, 10);
  start.row(0)[60] = 10;
  start.row(1)[60] = 5;
  EXPECT_EQ(apex_bin(start.rows.data(), 0, 60, start.params), 1);
  start.row(9)[60] = 10;  // the last scan: the row after it is outside the run and reads 0
  start.row(10)[60] = 50;
  start.row(8)[60] = 5;
  EXPECT_EQ(apex_bin(start.rows.data(), 9, 60, start.params), 3);
}

// A Gaussian of the given amplitude and sigma (scans) at `apex` on a flat baseline.
void gaussian(ScanRowsFixture& run, int column, double amplitude, double sigma, int apex,
              double baseline) {
  for (int s = 0; s < run.params.scan_count; ++s)
    run.row(s)[column] = static_cast<float>(
        baseline + amplitude * std::exp(-(s - apex) * (s - apex) / (2 * sigma * sigma)));
}

TEST(PeakMeasurementsTest, HeightIsTheApexAboveItsBaseInNoiseUnits) {
  ScanRowsFixture run(100, 60);
  gaussian(run, 50, 1000, 0.6, 30, 100);  // a sharp peak: the window's outer points are baseline
  PeakHeight out;
  double h = measure_peak_height(30, run.rows.data(), 50, &out, run.noise, run.params, 1.0, 1,
                                 false, false);
  // The walk reaches two scans each side (104, 349, 1100, 349, 104). Without the flat 104 the
  // window is 0, 245, 996, 245, 0; the line through its lowest three points (0, 0, 245) stands at
  // 75.4 under the apex: height 920.6 plus half of the two shoulders above it (2 x 169.6).
  double expected = (920.6 + 169.6) / std::sqrt(1100.0);
  EXPECT_NEAR(h, expected, 0.01 * expected);
  EXPECT_NEAR(out.noise, std::sqrt(1100.0), 1e-3);
  EXPECT_GE(out.window, 3);

  run.noise.noise_factor = 2.0;  // twice the noise: half the height
  double doubled = measure_peak_height(30, run.rows.data(), 50, &out, run.noise, run.params, 1.0, 1,
                                       false, false);
  EXPECT_NEAR(doubled, h / 2, 0.1 * h);

  ScanRowsFixture last(100, 31);  // the apex in the last scan: the window has no right side
  gaussian(last, 50, 1000, 0.6, 30, 100);
  double at_end = measure_peak_height(30, last.rows.data(), 50, &out, last.noise, last.params, 1.0,
                                      1, false, false);
  EXPECT_GE(out.window, 3);
  EXPECT_EQ(out.apex_index, out.window - 1);
  EXPECT_GT(at_end, 0.5 * h);

  ScanRowsFixture tiny(100, 2);  // no window of three scans
  tiny.row(0)[50] = 10;
  tiny.row(1)[50] = 5;
  EXPECT_EQ(measure_peak_height(0, tiny.rows.data(), 50, &out, tiny.noise, tiny.params, 1.0, 1,
                                false, false),
            0);
  EXPECT_EQ(out.window, 0);
}

TEST(PeakMeasurementsTest, BaselineSubtractionRemovesASlope) {
  std::vector<float> values;
  for (int i = 0; i < 11; ++i)
    values.push_back(10.0f + 2.0f * i + (i == 5 ? 50.0f : i == 4 || i == 6 ? 20.0f : 0.0f));
  subtract_peak_baseline(values.data(), 11, 5);
  EXPECT_NEAR(values[0], 0, 1e-4);
  EXPECT_NEAR(values[10], 0, 1e-4);
  EXPECT_NEAR(values[5], 50, 1e-4);
  EXPECT_NEAR(values[4], 20, 1e-4);

  struct Case {
    const char* name;
    std::vector<float> values;
    int apex;
    std::vector<float> expected;
  } cases[] = {
      {"the smallest values on both sides are one line", {3, 1, 9, 1, 3}, 2, {2, 0, 8, 0, 2}},
      {"no value left of the apex lies below it: the apex is both ends",
       {3, 5, 3, 4, 6},
       2,
       {3, 5, 3, 4, 6}},
      // Above the line from 27.6 to 56.6 everywhere else; its ends must not count as below it
      // when the line is rounded.
      {"both ends stay on their line",
       {96.4f, 27.6f, 63.2f, 500, 81.6f, 94.3f, 56.6f},
       3,
       {74.6f, 0, 29.8f, 460.8f, 36.6f, 43.5f, 0}},
  };
  for (const Case& c : cases) {
    std::vector<float> values = c.values;
    subtract_peak_baseline(values.data(), static_cast<int>(values.size()), c.apex);
    for (std::size_t i = 0; i < values.size(); ++i)
      EXPECT_NEAR(values[i], c.expected[i], 1e-3) << c.name << " [" << i << "]";
  }
}

TEST(PeakMeasurementsTest, StraightLineFit) {
  const double x[] = {0, 1, 2, 3};
  const double y[] = {1, 3, 5, 7};
  double intercept = 0, slope = 0;
  fit_straight_line(x, y, 4, &intercept, &slope);
  EXPECT_DOUBLE_EQ(slope, 2);
  EXPECT_DOUBLE_EQ(intercept, 1);
}

TEST(PeakMeasurementsTest, ExtentStopsAtZeroesAndFindsTheHalfWidth) {
  //                   0   1   2   3    4   5   6   7  8
  const float p[] = {0, 10, 40, 80, 100, 80, 40, 10, 0};
  double half = 0;
  ExtentDetail detail{&half, 0.0};
  int right = peak_extent(p, 9, 4, 4, 1.0, +1, &detail);
  EXPECT_NEAR(half, 1.75, 1e-9);  // 80 one scan out, 40 two out: half height 50 lies at 1.75
  EXPECT_EQ(right, 4);
  EXPECT_EQ(peak_extent(p, 9, 4, 0, 1.0, +1, nullptr), 0);
}

TEST(PeakMeasurementsTest, RecentringPutsTheApexAtHalfMinusOne) {
  std::vector<float> profile = {0, 1, 2, 3, 9, 4, 1, 0, 0};  // half 3: the apex at 4
  int apex = recentre_profile(100, profile.data(), 3, 7);
  EXPECT_EQ(apex, 101);
  EXPECT_FLOAT_EQ(profile[2], 9);
}

TEST(PeakMeasurementsTest, RetentionIndexNeedsTwoCalibrationPoints) {
  AnalysisParameters p;
  p.analysis_type = 1;
  EXPECT_EQ(retention_index_at(5.0, p), 0);
  p.calibration.count = 1;
  p.calibration.retention_times[0] = 4;
  p.calibration.retention_indices[0] = 1000;
  EXPECT_EQ(retention_index_at(5.0, p), 0);
  p.calibration.count = 3;
  p.calibration.retention_times[1] = 6;
  p.calibration.retention_indices[1] = 1100;
  p.calibration.retention_times[2] = 10;
  p.calibration.retention_indices[2] = 1300;
  struct Case {
    double time, index;
  } cases[] = {{5.0, 1050}, {8.0, 1200}, {2.0, 900}, {12.0, 1400}, {6.0, 1100}};
  for (const Case& c : cases) EXPECT_NEAR(retention_index_at(c.time, p), c.index, 1e-9) << c.time;
  p.analysis_type = 0;
  EXPECT_EQ(retention_index_at(5.0, p), 0);
}

TEST(PeakMeasurementsTest, IonRatesInterpolateBetweenSegments) {
  NoiseStatistics noise;
  double occurrence = -1;
  EXPECT_EQ(ion_rates_at(50, noise, 60, &occurrence), 0);  // no segments
  EXPECT_EQ(occurrence, 0);
  noise.segment_count = 2;
  noise.segment_length = 100;
  noise.onset_counts[0][60] = 10;
  noise.onset_counts[1][60] = 30;
  noise.occurrence_counts[0][60] = 50;
  noise.occurrence_counts[1][60] = 100;
  EXPECT_NEAR(ion_rates_at(100, noise, 60, &occurrence), 0.20, 1e-12);  // halfway between segments
  EXPECT_NEAR(occurrence, 0.75, 1e-12);
  EXPECT_NEAR(ion_rates_at(20, noise, 60, &occurrence), 0.10, 1e-12);   // before the first middle
  EXPECT_NEAR(ion_rates_at(190, noise, 60, &occurrence), 0.30, 1e-12);  // the last segment
}

TEST(PeakMeasurementsTest, SharpnessIsTheSteepestFallOnBothSides) {
  ScanRowsFixture run(100, 40);
  run.params.width = 3;
  gaussian(run, 50, 1000, 1.0, 20, 0);
  double s = peak_sharpness(1000, 20, 5, run.rows.data(), 50, 10.0, 1.0, run.params);
  double fall = (1000 - 1000 * std::exp(-0.5)) / 10.0;  // one scan away, per noise unit
  EXPECT_GT(s, 2 * fall * 0.99);
  EXPECT_GE(peak_sharpness(1000, 0, 5, run.rows.data(), 50, 10.0, 1.0, run.params),
            100.0);  // scan 0: v / d left
}

}  // namespace
