// Decision rules of preprocessing on both sides of their boundaries: the refinement trigger, which
// noise windows count and into which bin, the noise factor's scale, the saturation level and the
// cap on the signal ratio.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/input/tests/fake_data_library.h"
#include "main/engine/preprocessing/preprocessing.h"

namespace {

constexpr int kRulesMaxMz = 200;
constexpr int kRulesScans = 30;

// The run's rows as the scan ring holds them.
struct Rows {
  Rows() : storage(kScanRingRows, std::vector<float>(kRulesMaxMz)) {
    for (auto& row : storage) pointers.push_back(row.data());
  }
  std::vector<std::vector<float>> storage;
  std::vector<float*> pointers;
};

// Preprocesses `library`'s scans over m/z [2, kRulesMaxMz) into `noise`; returns the pass's code.
int preprocess(const FakeLibrary& library, NoiseStatistics& noise) {
  DataFileContext data;
  data.type = 2;
  data.low_mz = 2;
  data.high_mz = kRulesMaxMz;
  data.mz_span = kRulesMaxMz;
  data.scan_count = static_cast<int>(library.scans.size());
  AnalysisParameters params;
  params.max_mz = kRulesMaxMz;
  params.low_mz = 2;
  AnalysisContext context;
  Rows rows;
  return preprocess_scans(&data, rows.pointers.data(), &noise, &params, &context);
}

class PreprocessingRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    engine_mass_defect_offset() = 0.0;
  }
  void TearDown() override { reset_engine_state(); }
};

// 30 scans: the value 2 in scan 1 sets the unit; the 28 inner scans hold 40 ions of `value`
// (an odd multiple of half a unit, so the histogram explains each exactly); scan 0, which the
// histogram never sees, adds `first_scan` to the summed abundance. Returns the scans read.
int reads_of_run(double value, double first_scan, NoiseStatistics& noise) {
  FakeLibrary library;
  library.install();
  for (int s = 0; s < kRulesScans; ++s) {
    FakeScan scan{s * 0.01, {}, {}};
    if (s == 0) scan.masses.push_back(150), scan.abundances.push_back(first_scan);
    if (s == 1) scan.masses.push_back(50), scan.abundances.push_back(2);
    if (s > 0 && s < kRulesScans - 1)
      for (int mz = 60; mz < 100; ++mz) scan.masses.push_back(mz), scan.abundances.push_back(value);
    library.scans.push_back(scan);
  }
  EXPECT_EQ(preprocess(library, noise), 0);
  return library.reads;
}

using PreprocessingRefinementRule = PreprocessingRuleTest;

TEST_F(PreprocessingRefinementRule, RefinesWhileAQuarterOfTheRunIsUnexplained) {
  // Values of 101 (bin 50): the histogram explains 1120 x 101 = 113120 (the 2 that sets the unit
  // restarts it and is not counted) and the inner scans sum to 113122, so scan 0 decides: a
  // quarter of the sum reaches 113120 at 339358. Values of 21 (bin 10) and 23 (bin 11) put the
  // abundance factor at 9.5 and 10.5.
  struct Case {
    double value;
    double first_scan;
    bool refined;
  } cases[] = {
      {101, 339357, false},  // a quarter below the histogram's total
      {101, 339358, false},  // equal to it
      {101, 339359, true},   // above it
      {21, 1e6, false},      // factor 9.5
      {23, 1e6, true},       // factor 10.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " and " << c.first_scan);
    NoiseStatistics noise;
    const int reads = reads_of_run(c.value, c.first_scan, noise);
    EXPECT_EQ(reads > kRulesScans, c.refined) << reads;
    EXPECT_EQ(noise.abundance_unit != 2.0, c.refined) << noise.abundance_unit;
  }
}

using PreprocessingNoiseWindowRule = PreprocessingRuleTest;

TEST_F(PreprocessingNoiseWindowRule, CountsTheSeventhDeviationOfWindowsThatChangeSignOften) {
  // Scan 24 closes the window of scans 13 to 24. The values are 100 plus the deviations, so the
  // mean is 100 and a deviation d lands in bin d / 10 x 10 + 0.5, truncated: d rounded.
  constexpr int kWindowEnd = 24;
  constexpr int kMz = 70;
  struct Case {
    const char* what;
    double deviations[12];
    int bin;  // -1: the window does not count
  } cases[] = {
      {"4 sign changes", {5, -5, 5, -5, -5, -5, -5, -5, 5, 5, 5, 5}, -1},
      {"5 sign changes", {5, -5, 5, -5, 5, 5, 5, 5, -5, -5, -5, -5}, 5},
      {"seventh of 12 > 11 > ... > 1", {12, -11, 9, -10, 8, -7, 5, -6, 4, -3, 1, -2}, 6},
      {"seventh 6.25 rounds down", {12, -11, 9, -10, 8, -7, 5, -6.25, 4, -3, 1.25, -2}, 6},
      {"seventh 6.75 rounds up", {12, -11, 9, -10, 8, -7, 5, -6.75, 4, -3, 1.75, -2}, 7},
  };
  AnalysisParameters params;
  params.max_mz = kRulesMaxMz;
  params.low_mz = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(std::accumulate(std::begin(c.deviations), std::end(c.deviations), 0.0), 0.0);
    Rows rows;
    for (int k = 0; k < 12; ++k)
      rows.pointers[kWindowEnd - 11 + k][kMz] = static_cast<float>(100 + c.deviations[k]);
    NoiseHistogram histogram;
    NoiseStatistics noise;
    noise_histogram(histogram, rows.pointers.data(), 0, &noise, 1, &params);
    noise_histogram(histogram, rows.pointers.data(), kWindowEnd, &noise, 2, &params);
    const double entries =
        std::accumulate(histogram.counts, histogram.counts + kHistogramBins, 0.0);
    EXPECT_EQ(entries, c.bin < 0 ? 0 : 1);
    if (c.bin >= 0) {
      EXPECT_EQ(histogram.counts[c.bin], 1);
    }
  }
}

// A window counts for an m/z only where each of its 12 scans holds the m/z, wherever the m/z lies
// in the row and whichever scan lacks it.
TEST_F(PreprocessingNoiseWindowRule, CountsOnlyMzHeldByEveryScanOfTheWindow) {
  constexpr int kWindowEnd = 24;
  constexpr double kDeviations[12] = {5, -5, 5, -5, 5, 5, 5, 5, -5, -5, -5, -5};  // bin 5
  struct Case {
    const char* what;
    int mz;
    int absent_at;  // the window's scan (0 .. 11) without the m/z, -1 for none
  } cases[] = {
      {"the lowest m/z, held throughout", 2, -1},
      {"a middle m/z, held throughout", 70, -1},
      {"the highest m/z, held throughout", kRulesMaxMz - 1, -1},
      {"the lowest m/z, absent from the first scan", 2, 0},
      {"a middle m/z, absent from the first scan", 70, 0},
      {"a middle m/z, absent from the sixth scan", 70, 5},
      {"the highest m/z, absent from the last scan", kRulesMaxMz - 1, 11},
  };
  AnalysisParameters params;
  params.max_mz = kRulesMaxMz;
  params.low_mz = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows rows;
    for (int k = 0; k < 12; ++k)
      if (k != c.absent_at)
        rows.pointers[kWindowEnd - 11 + k][c.mz] = static_cast<float>(100 + kDeviations[k]);
    NoiseHistogram histogram;
    NoiseStatistics noise;
    noise_histogram(histogram, rows.pointers.data(), 0, &noise, 1, &params);
    noise_histogram(histogram, rows.pointers.data(), kWindowEnd, &noise, 2, &params);
    EXPECT_EQ(histogram.counts[5], c.absent_at < 0 ? 1 : 0);
    EXPECT_EQ(std::accumulate(histogram.counts, histogram.counts + kHistogramBins, 0.0),
              histogram.counts[5]);
  }
}

TEST_F(PreprocessingNoiseWindowRule, NoiseFactorIsOneAndAHalfTimesTheMedianRatio) {
  // Bins are tenths of a ratio: K = 0.15 x the interpolated median bin; with fewer than 6
  // windows K stays 2.0.
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> counts;  // bin and windows in it
    double k;
  } cases[] = {
      {"6 windows in bin 20: median 19.5", {{20, 6}}, 2.925},
      {"3 in bin 10, 3 in bin 11: median 10", {{10, 3}, {11, 3}}, 1.5},
      {"6 windows in bin 0: median 1", {{0, 6}}, 0.15},
      {"5 windows are too few", {{20, 5}}, 2.0},
  };
  AnalysisParameters params;
  params.max_mz = kRulesMaxMz;
  Rows rows;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoiseHistogram histogram;
    NoiseStatistics noise;
    noise_histogram(histogram, rows.pointers.data(), 0, &noise, 1, &params);
    for (const auto& [bin, windows] : c.counts) histogram.counts[bin] = windows;
    noise_histogram(histogram, rows.pointers.data(), kRulesScans, &noise, 3, &params);
    EXPECT_DOUBLE_EQ(noise.noise_factor, c.k);
  }
}

using PreprocessingSaturationRule = PreprocessingRuleTest;

TEST_F(PreprocessingSaturationRule, CountsValuesFromTheDetectorsOverloadLevelOn) {
  // Five scans with the value at m/z 60: the three inner scans count.
  struct Case {
    float value;
    int saturated;
  } cases[] = {
      {6535679.5f, 0},  // the float just below
      {6535680.0f, 3},
      {6535681.0f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    FakeLibrary library;
    library.install();
    for (int s = 0; s < 5; ++s) library.scans.push_back({s * 0.01, {60, 61}, {c.value, 10}});
    NoiseStatistics noise;
    ASSERT_EQ(preprocess(library, noise), 0);
    EXPECT_EQ(noise.saturated_values, c.saturated);
  }
}

using PreprocessingSignalCapRule = PreprocessingRuleTest;

TEST_F(PreprocessingSignalCapRule, CapsTheSignalRatioAboveEight) {
  // 20 scans, too few for a noise window, so K = 2. Scan 1 opens with the run's smallest value m,
  // which becomes the unit; 18 inner scans of 60 ions of 640 put 1080 entries into bin 1, so
  // A = 0.5 and R = sqrt(0.5 m) / 2, which is 8 at m = 512. Above 8, A = 8 K / sqrt(unit) =
  // 16 / sqrt(m).
  const float just_above = std::nextafter(512.0f, 1000.0f);
  struct Case {
    float smallest;
    bool capped;
  } cases[] = {{400.0f, false}, {512.0f, false}, {just_above, true}, {600.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smallest);
    FakeLibrary library;
    library.install();
    for (int s = 0; s < 20; ++s) {
      FakeScan scan{s * 0.01, {}, {}};
      if (s == 1) scan.masses.push_back(50), scan.abundances.push_back(c.smallest);
      if (s > 0 && s < 19)
        for (int mz = 60; mz < 120; ++mz) scan.masses.push_back(mz), scan.abundances.push_back(640);
      library.scans.push_back(scan);
    }
    NoiseStatistics noise;
    ASSERT_EQ(preprocess(library, noise), 0);
    ASSERT_EQ(noise.noise_factor, 2.0);
    ASSERT_EQ(noise.abundance_unit, c.smallest);
    const double m = c.smallest;
    const double factor = c.capped ? 16 / std::sqrt(m) : 0.5;
    const double ratio = std::sqrt(factor * m) / 2;
    EXPECT_DOUBLE_EQ(noise.abundance_factor, factor);
    EXPECT_DOUBLE_EQ(noise.signal_fraction, ratio / (ratio + 1));
  }
}

}  // namespace
