// Model-peak finding over synthetic runs: no peaks, one compound of five ions, saturation, the full
// table, and the resolution settings.
#include "main/engine/peaks/model_peak_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/peaks/tests/model_pass.h"
#include "main/engine/peaks/tests/scan_rows_fixture.h"
#include "platform/testing/test_data.h"

namespace {

constexpr int kMaxMz = 120;
constexpr int kScans = 100;

struct Ion {
  int mz;
  double amplitude;
};

class ModelPeakFinderTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_engine_state(); }
  void TearDown() override { reset_engine_state(); }

  // Each scan's abundances: a flat baseline of 20 on m/z 40..99 and the compound's ions.
  using ScanFiller = std::function<void(int scan, float* row)>;

  // Walks the run as the scan loop does: scan i into the ring, then the models of scan
  // i - width - 2. Returns the models found.
  std::vector<ModelPeak> run(const ScanFiller& fill) {
    models.assign(kMaxModelPeaks, ModelPeak{});
    int count = 0;
    bool first = true;
    const int width = rows.params.width;
    for (int i = 0; i < kScans + 2 * width + 2; ++i) {
      if (i < kScans) {
        float* row = rows.fresh_row(i);
        fill(i, row);
        rows.seal(i);
      }
      int k = i - width - 2;
      if (k < 0) continue;
      count = find_model_peak(rows.rows.data(), k, count, models.data(), rows.noise, rows.params,
                              first ? 1 : 0);
      first = false;
    }
    return std::vector<ModelPeak>(models.begin(), models.begin() + count);
  }

  static void baseline(float* row) {
    for (int mz = 40; mz < 100; ++mz) row[mz] = 20;
  }

  static ScanFiller compound(std::vector<Ion> ions, int apex, double sigma) {
    return [ions, apex, sigma](int scan, float* row) {
      baseline(row);
      for (const Ion& ion : ions)
        row[ion.mz] += static_cast<float>(
            ion.amplitude * std::exp(-(scan - apex) * (scan - apex) / (2 * sigma * sigma)));
    };
  }

  ScanRowsFixture rows{kMaxMz, kScans};
  std::vector<ModelPeak> models;
};

TEST_F(ModelPeakFinderTest, AFlatRunHasNoModels) {
  EXPECT_TRUE(run([](int, float* row) { baseline(row); }).empty());
}

TEST_F(ModelPeakFinderTest, OneCompoundGivesOneIonModelAtItsApex) {
  std::vector<ModelPeak> found =
      run(compound({{70, 6000}, {50, 10000}, {90, 2000}, {60, 8000}, {80, 4000}}, 50, 2.0));
  std::vector<ModelPeak> ion_models;
  for (const ModelPeak& m : found)
    if (m.kind == kModelIons) ion_models.push_back(m);
  ASSERT_EQ(ion_models.size(), 1u);
  const ModelPeak& model = ion_models[0];
  EXPECT_EQ(model.apex_scan, 50);
  EXPECT_EQ(model.apex_bin, 4);  // a symmetric apex
  ASSERT_EQ(model.ion_count, 5);
  EXPECT_EQ(std::vector<int>(model.ions, model.ions + 5), (std::vector<int>{50, 60, 70, 80, 90}));
  EXPECT_EQ(model.model_mz, 50);
  EXPECT_NEAR(model.retention_time, 1.0 + 50 * 0.01 - 0.001, 1e-6);
  EXPECT_EQ(model.retention_index, 0);  // no calibration
  EXPECT_GT(model.height, 0);
  EXPECT_GT(model.sharpness, 0);
}

TEST_F(ModelPeakFinderTest, ASaturatedApexGivesASaturationModel) {
  std::vector<ModelPeak> found = run([](int scan, float* row) {
    baseline(row);
    if (scan == 39) row[75] = kSaturatedAbundance;
    if (scan == 40) row[75] = 1000000;
    if (scan == 41) row[75] = 500000;
  });
  bool saturation = false;
  for (const ModelPeak& m : found)
    if (m.kind == kModelSaturation) {
      saturation = true;
      EXPECT_EQ(m.apex_scan, 40);
      EXPECT_EQ(m.model_mz, 75);
      EXPECT_NEAR(m.height, std::sqrt(1000000.0), 1e-6);
    }
  EXPECT_TRUE(saturation);
}

TEST_F(ModelPeakFinderTest, TheTableHoldsTwoHundredModels) {
  std::vector<ModelPeak> table(kMaxModelPeaks);
  ScanFiller fill = compound({{50, 10000}, {60, 8000}}, 50, 2.0);
  for (int s = 0; s < kScans; ++s) {
    fill(s, rows.fresh_row(s));
    rows.seal(s);
  }
  // Scans 47..52 are in the ring around the apex; the first call clears the workspace.
  auto models_from = [&](int count) {
    for (int k = 44; k <= 52; ++k)
      count = find_model_peak(rows.rows.data(), k, count, table.data(), rows.noise, rows.params,
                              k == 44);
    return count;
  };
  const int formed = models_from(0);
  ASSERT_GE(formed, 2);  // the ion model and the TIC model of the apex
  EXPECT_EQ(models_from(kMaxModelPeaks - 1), kMaxModelPeaks);
  EXPECT_EQ(table[kMaxModelPeaks - 1].apex_scan, table[0].apex_scan);  // the first one is kept
}

TEST_F(ModelPeakFinderTest, ResolutionSetsTheCodeWindowAndSpan) {
  ModelPeakWorkspace work;
  work.sharpness_sum[24] = 60;
  work.sharpness_sum[23] = 25;
  work.sharpness_sum[26] = 15;  // inside the +-2 window, outside the +-1 window
  AnalysisParameters p;
  p.resolution_half_window = 2;
  struct Case {
    int resolution;
    int span;
  } cases[] = {
      {0, 1},   // +-1 codes: 50 / 85 rounds to 1, the window itself
      {1, 2},   // +-2 codes: 500 / 100 gives 5, no larger maxima around: 5 / 2 at least 2
      {2, 10},  // 5000 / 100 caps at 20 codes: half of it
  };
  for (const Case& c : cases) {
    p.resolution_level = 2 - c.resolution;
    p.resolution_constant = c.resolution == 0 ? 50.0 : c.resolution == 1 ? 500.0 : 5000.0;
    EXPECT_EQ(model_code_span(work, 24, p), c.span) << c.resolution;
  }
  EXPECT_EQ(model_code_span(work, 23, p), 0);  // a larger neighbour
  EXPECT_EQ(model_code_span(work, 30, p), 0);  // nothing there

  // 5000 over a barely sharp code (2^32 + 1) is beyond any int: still the 20-code cap, halved.
  ModelPeakWorkspace faint;
  faint.sharpness_sum[25] = 5000.0 / 4294967297.0;
  EXPECT_EQ(model_code_span(faint, 25, p), 10);
}

TEST(ModelPeakRealDataTest, FindsModelsAcrossRealRuns) {
  struct Case {
    const char* file;
    int type;
    int scans;
  } cases[] = {
      {"agilent-msd/pyms-GC01_0812_066.D/DATA.MS", kTypeAgilent, 9865},
      {"andi-netcdf/cheminfo-agilent-gcms.cdf", kTypeNetCdf, 6401},
  };
  for (const Case& c : cases) {
    auto path = testing_support::test_data_path(c.file);
    if (!path) GTEST_SKIP() << "no test data";
    ModelPassResult result = run_model_pass(*path, 610, c.type);
    ASSERT_EQ(result.code, 0) << c.file;
    EXPECT_EQ(result.scans, c.scans) << c.file;
    EXPECT_GT(result.ion_models, 50) << c.file;
    EXPECT_LT(result.models, c.scans) << c.file;
    std::printf("%s: models=%d ion models=%d K=%.3f\n", c.file, result.models, result.ion_models,
                result.noise_factor);
  }
}

TEST(ModelPeakTableTest, PruningKeepsRecentModelsAndFollowsTheKey) {
  ModelPeak models[5];
  const int scans[5] = {10, 40, 20, 50, 60};
  for (int i = 0; i < 5; ++i) models[i].apex_scan = scans[i];
  int key = 3;
  EXPECT_EQ(prune_model_peaks(60, 5, models, &key, 12), 3);  // keeps scans 40, 50, 60 (>= 24)
  EXPECT_EQ(key, 1);
  EXPECT_EQ(models[0].apex_scan, 40);
  key = 3;
  EXPECT_EQ(prune_model_peaks(90, 3, models, &key, 12),
            1);  // only 60 remains; the key was the count
  EXPECT_EQ(key, 1);
  key = 0;
  ModelPeak again[2];
  again[0].apex_scan = 1;
  again[1].apex_scan = 90;
  EXPECT_EQ(prune_model_peaks(100, 2, again, &key, 12), 1);
  EXPECT_EQ(key, 0);  // the model it named was dropped
}

}  // namespace
