// Preprocessing: short runs, the noise factor on synthetic counting noise, spikes, stops, failures
// and a real run.
#include "main/engine/preprocessing/preprocessing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/input/ms_reader.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/input/tests/fake_data_library.h"
#include "platform/testing/test_data.h"

namespace {

constexpr int kPreprocessMaxMz = 200;

// The run's rows as the scan ring holds them.
struct PreprocessRows {
  explicit PreprocessRows(int length)
      : storage(kScanRingRows, std::vector<float>(static_cast<std::size_t>(length))) {
    for (auto& row : storage) pointers.push_back(row.data());
  }
  std::vector<std::vector<float>> storage;
  std::vector<float*> pointers;
};

class PreprocessingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    engine_mass_defect_offset() = 0.0;
    library.install();
    data.type = 2;
    data.low_mz = 2;
    data.high_mz = kPreprocessMaxMz;
    data.mz_span = kPreprocessMaxMz;
    params.max_mz = kPreprocessMaxMz;
    params.low_mz = 2;
    params.solvent_tailing_mz = 84;
  }
  void TearDown() override { reset_engine_state(); }

  int run() {
    data.scan_count = static_cast<int>(library.scans.size());
    return preprocess_scans(&data, rows.pointers.data(), &noise, &params, &context);
  }

  // Scans in which every m/z of [50, 150) scatters around `mean` by `scatter` x its square root.
  void add_noisy_scans(int count, double mean, double scatter, unsigned seed) {
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (int s = 0; s < count; ++s) {
      FakeScan scan{0.5 + s * 0.01, {}, {}};
      for (int mz = 50; mz < 150; ++mz) {
        scan.masses.push_back(mz);
        scan.abundances.push_back(
            std::max(1.0, mean + scatter * std::sqrt(mean) * normal(generator)));
      }
      library.scans.push_back(scan);
    }
  }

  FakeLibrary library;
  DataFileContext data;
  AnalysisParameters params;
  AnalysisContext context;
  NoiseStatistics noise;
  PreprocessRows rows{kPreprocessMaxMz};
};

TEST_F(PreprocessingTest, ShortRunsKeepTheirDefaults) {
  add_noisy_scans(11, 20, 1.0, 1);  // 9 inner scans of 100 values: fewer than 1000 entries
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(noise.segment_count, 0);
  EXPECT_EQ(noise.occurrence_counts[0][60], 0);
  EXPECT_DOUBLE_EQ(noise.noise_factor, 2.0);       // fewer than 14 scans: no noise window
  EXPECT_DOUBLE_EQ(noise.abundance_factor, 10.0);  // no median, no refinement
  EXPECT_EQ(noise.lowest_mz, 50);
  EXPECT_EQ(noise.highest_mz, 149);
  EXPECT_EQ(context.retention_times.size(), 11u);
  EXPECT_FLOAT_EQ(context.retention_times[3], 0.53f);
}

TEST_F(PreprocessingTest, NoiseFactorFollowsTheCountingScatter) {
  double k[2] = {};
  const double scatter[2] = {1.0, 3.0};
  for (int i = 0; i < 2; ++i) {
    library.scans.clear();
    noise = NoiseStatistics{};
    add_noisy_scans(240, 400, scatter[i], 7);
    ASSERT_EQ(run(), 0);
    k[i] = noise.noise_factor;
    // 1.5 x the median of the seventh largest of 12 deviations from their mean, in units of the
    // square root of the mean: about 0.85 x the scatter.
    EXPECT_GT(k[i], 0.75 * scatter[i]) << scatter[i];
    EXPECT_LT(k[i], 0.95 * scatter[i]) << scatter[i];
  }
  EXPECT_EQ(noise.segment_count, 2);
  EXPECT_EQ(noise.segment_length, 120);
  EXPECT_GT(noise.occurrence_counts[0][60], 100);
  EXPECT_EQ(noise.onset_counts[0][60], 0);  // present in every scan: never an onset
  EXPECT_EQ(noise.spike_count, 0);
}

TEST_F(PreprocessingTest, CountsSingleScanSpikesOnly) {
  for (int s = 0; s < 30; ++s) {
    FakeScan scan{s * 0.01, {60.0}, {100.0}};
    if (s == 10) scan.masses.push_back(70.0), scan.abundances.push_back(50.0);  // one scan: a spike
    if (s == 20 || s == 21)
      scan.masses.push_back(80.0), scan.abundances.push_back(50.0);  // two: none
    library.scans.push_back(scan);
  }
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(noise.spike_count, 1);
}

TEST_F(PreprocessingTest, RefinementRaisesTheUnitUntilTheNoiseLevelSettles) {
  // A value of 2 in the first tenth sets the unit; 40 ions of 100 are 50 units; one ion of 1e6
  // carries nearly all the abundance and lies beyond the histogram, so the first pass explains
  // too little of the run and its factor (49.5) is above 10.
  for (int s = 0; s < 30; ++s) {
    FakeScan scan{s * 0.01, {}, {}};
    if (s == 1) scan.masses.push_back(50), scan.abundances.push_back(2);
    for (int mz = 60; mz <= 100; ++mz)
      scan.masses.push_back(mz), scan.abundances.push_back(mz == 100 ? 1e6 : 100);
    library.scans.push_back(scan);
  }
  ASSERT_EQ(run(), 0);
  // No noise window varies, so K stays 2: the first raise takes the unit to K^2 = 4 and one
  // more pass reads every scan (1200 values of 25 units and the 2). The level 24.5 x 4 lies
  // within 20 % of 49.5 x 2, so the refinement stops after doubling the unit once more.
  EXPECT_EQ(library.reads, 60);
  EXPECT_DOUBLE_EQ(noise.abundance_unit, 8.0);
  EXPECT_NEAR(noise.abundance_factor, 25 - 600.5 / 1200, 1e-9);
  EXPECT_DOUBLE_EQ(noise.minimum_abundance, 2.0);
  const double ratio = std::sqrt(noise.abundance_factor * 2.0) / 2.0;
  EXPECT_NEAR(noise.signal_fraction, ratio / (ratio + 1), 1e-12);
}

TEST_F(PreprocessingTest, StopsFailuresAndEmptyRuns) {
  add_noisy_scans(50, 400, 1.0, 3);
  context.progress_callback = [](ProgressUserValue, int percent, const char* text) {
    EXPECT_STREQ(text, "Preprocessing");
    return percent < 40 ? 1 : 0;
  };
  EXPECT_EQ(run(), kErrorStopped);
  context.progress_callback = nullptr;

  library.fail_from_read = 20;  // a scan that cannot be read fails the pass
  EXPECT_EQ(run(), -17);
  library.fail_from_read = -1;

  library.scans.assign(20, FakeScan{1.0, {}, {}});
  EXPECT_EQ(run(), kErrorNoPoints);
}

TEST(PreprocessingHelpersTest, MediansQuartilesAndTimes) {
  const double values[] = {5, 1, 4, 2, 3, 9, 7, 8};
  double quartile = 0;
  EXPECT_DOUBLE_EQ(median_and_quartile(values, 8, &quartile), 5);
  EXPECT_DOUBLE_EQ(quartile, 3);

  double bins[10] = {};
  EXPECT_DOUBLE_EQ(histogram_median(bins, 10), -1);
  bins[5] = 10;
  EXPECT_DOUBLE_EQ(histogram_median(bins, 10), 4.5);

  AnalysisParameters params;
  std::vector<float> times = {1.0f, 2.0f, 3.0f, 4.0f};
  params.retention_times = times.data();
  params.scan_count = 4;
  const double falling[] = {9, 8, 1, 1};
  EXPECT_DOUBLE_EQ(time_below(falling, 5, &params), 3.0);
  EXPECT_DOUBLE_EQ(time_below(falling, 100, &params), 0.0);
  EXPECT_DOUBLE_EQ(time_below(falling, 0.5, &params), -1.0);
}

TEST(PreprocessingRealDataTest, MeasuresTheAgilentRun) {
  auto path = testing_support::test_data_path("agilent-msd/pyms-GC01_0812_066.D/DATA.MS");
  if (!path) GTEST_SKIP() << "no test data";
  reset_engine_state();
  DataFileContext data;
  data.file = open_own_data_file(path->c_str());
  ASSERT_NE(data.file, nullptr);
  ASSERT_EQ(read_ms_header(&data, nullptr, 0), 1);
  data.low_mz = 2;
  data.high_mz = 610;
  data.mz_span = 610;
  AnalysisParameters params;
  params.max_mz = 610;
  params.low_mz = 2;
  params.solvent_tailing_mz = 84;
  params.column_bleed_mz = 207;
  AnalysisContext context;
  NoiseStatistics noise;
  PreprocessRows rows(610);
  ASSERT_EQ(preprocess_scans(&data, rows.pointers.data(), &noise, &params, &context), 0);
  std::fclose(data.file);
  EXPECT_EQ(noise.lowest_mz, 50);
  EXPECT_EQ(noise.highest_mz, 600);
  EXPECT_GT(noise.noise_factor, 0.3);
  EXPECT_LT(noise.noise_factor, 10.0);
  EXPECT_GE(noise.minimum_abundance, 1.0);
  EXPECT_EQ(noise.segment_count, 5);
  EXPECT_GT(noise.total_abundance, 0);
  EXPECT_EQ(context.retention_times.size(), 9865u);
  RecordProperty("K", std::to_string(noise.noise_factor));
  std::printf(
      "K=%.3f MinAb=%.1f LoHi=%d:%d unit=%.1f A=%.3f spikes=%d%% S=%d pk/u=%.3f bleed=%.2f/%.2f\n",
      noise.noise_factor, noise.minimum_abundance, noise.lowest_mz, noise.highest_mz,
      noise.abundance_unit, noise.abundance_factor, noise.spike_percent, noise.saturated_values,
      noise.peaks_per_unit, noise.bleed_level_start, noise.bleed_level_end);
}

}  // namespace
