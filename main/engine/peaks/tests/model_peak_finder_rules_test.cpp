// The rules of model-peak finding on both sides of their boundaries: an ion's apex scan, the
// pruning of a model's ions, the compounded ion threshold, the floor-to-minimum condition, the
// span of codes that form one model, the saturation model, the mass-spill and minor-ion tests and
// the surroundings test of uncertain runs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/peaks/model_peak_finder.h"
#include "main/engine/peaks/peak_measurements.h"
#include "main/engine/peaks/tests/scan_rows_fixture.h"

namespace {

constexpr int kPeakScan = 20;

class ModelPeakRules : public ::testing::Test {
 protected:
  void SetUp() override { reset_engine_state(); }
  void TearDown() override { reset_engine_state(); }

  // The readings of `mz` from scan `first` on; every other scan reads 0.
  void readings(int mz, int first, const std::vector<float>& values) {
    for (int s = 0; s < rows.params.scan_count; ++s) rows.row(s)[mz] = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
      rows.row(first + static_cast<int>(i))[mz] = values[i];
  }
  void seal_all() {
    for (int s = 0; s < rows.params.scan_count; ++s) rows.seal(s);
  }

  // Examines scan a (the scans around it already read): the ion peaks of scan a + 2 enter the
  // newest block of the workspace.
  int examine(int a, bool first) {
    models.assign(kMaxModelPeaks, ModelPeak{});
    return find_model_peak(rows.rows.data(), a, 0, models.data(), rows.noise, rows.params,
                           first ? 1 : 0);
  }
  const ModelPeakWorkspace::Block& newest() const {
    return engine_model_workspace().block(kCodeBlocks - 1);
  }

  // The height measure of `mz` at the peak scan with the finder's arguments.
  double height(int mz, int min_half_window, bool floor_to_minimum, int* window) {
    double occurrence = 0;
    const double local_noise = std::sqrt(ion_rates_at(kPeakScan, rows.noise, mz, &occurrence));
    PeakHeight measured;
    const double h =
        measure_peak_height(kPeakScan, rows.rows.data(), mz, &measured, rows.noise, rows.params,
                            local_noise, min_half_window, floor_to_minimum, false);
    *window = measured.window;
    return h;
  }

  ScanRowsFixture rows{100, 50};
  std::vector<ModelPeak> models;
};

TEST_F(ModelPeakRules, AnIonPeaksInTheScanThatReadsMostWithThePreviousOneWinning) {
  struct Case {
    float before, here, after;
    int apex;
  } cases[] = {
      {1, 5, 1, 20}, {5, 5, 5, 20},  // the scan itself, also on equal readings
      {1, 5, 7, 21}, {7, 5, 1, 19},  // the larger neighbour
      {7, 5, 9, 19},                 // both larger: the previous scan
  };
  for (const Case& c : cases) {
    readings(50, 19, {c.before, c.here, c.after});
    EXPECT_EQ(ion_apex_scan(rows.rows.data(), 20, 50, rows.params.scan_count), c.apex)
        << c.before << " " << c.here << " " << c.after;
  }
  readings(50, 0, {5, 7});  // the first scan has no previous one
  EXPECT_EQ(ion_apex_scan(rows.rows.data(), 0, 50, rows.params.scan_count), 1);
}

// Two ions of one model, each read over three scans: the first (100, 600, 100) has 0.75 of its
// sum at the apex; the second (x, 90, x) stays while its share exceeds 0.75 x 0.75 = 0.5625.
TEST_F(ModelPeakRules, AModelKeepsAnIonWhoseApexShareExceedsThreeQuartersOfTheFirstIons) {
  struct Case {
    float side;
    int ions;
  } cases[] = {
      {34, 2},  // 90 / 158 = 0.570
      {35, 1},  // 90 / 160 = 0.5625
      {36, 1},  // 90 / 162 = 0.556
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side);
    readings(50, kPeakScan - 1, {100, 600, 100});
    readings(60, kPeakScan - 1, {c.side, 90, c.side});
    seal_all();
    examine(kPeakScan - 2, true);
    examine(kPeakScan - 1, false);
    const int count = examine(kPeakScan, false);
    int ion_models = 0;
    for (int m = 0; m < count; ++m) {
      if (models[static_cast<std::size_t>(m)].kind != kModelIons) continue;
      ++ion_models;
      const ModelPeak& model = models[static_cast<std::size_t>(m)];
      EXPECT_EQ(model.apex_scan, kPeakScan);
      ASSERT_EQ(model.ion_count, c.ions);
      EXPECT_EQ(model.ions[0], 50);
      if (c.ions == 2) {
        EXPECT_EQ(model.ions[1], 60);
      }
    }
    EXPECT_EQ(ion_models, 1);
  }
}

// A first height between the ion threshold T and T (w + 4) / w is measured again over the peak
// width, and the threshold is multiplied once more by (w' + 4) / w' of the new window.
TEST_F(ModelPeakRules, AMeasureRepeatedOverThePeakWidthCompoundsTheIonThreshold) {
  constexpr int kMz = 70;
  // A peak on a pedestal: its first window ends at the zeros beside the pedestal and has its base
  // on it; the window over the peak width has its base on the zeros and a larger height.
  readings(kMz, 15, {100, 100, 100, 100, 100, 400, 100, 100, 100, 100, 100});
  seal_all();
  int w = 0, wide = 0;
  const double h = height(kMz, 1, false, &w);
  const double h_wide = height(kMz, rows.params.width, false, &wide);
  ASSERT_GT(w, 0);
  ASSERT_GT(wide, w);
  const double narrow_factor = (w + 4.0) / w, wide_factor = (wide + 4.0) / wide;
  const double compounded_bound = h_wide / (narrow_factor * wide_factor);
  struct Case {
    const char* name;
    double threshold;
    bool measured_again;
    bool kept;
  } cases[] = {
      {"clear of the first bound", 0.98 * h / narrow_factor, false, true},
      {"below the compounded bound", 0.98 * compounded_bound, true, true},
      {"above the compounded bound", 1.02 * compounded_bound, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.measured_again) {  // the fixture's first height lies between T and T (w + 4) / w
      ASSERT_LT(c.threshold, h);
      ASSERT_LT(h, c.threshold * narrow_factor);
    }
    rows.params.sensitivity_constants[0] = c.threshold;
    examine(kPeakScan - 2, true);
    EXPECT_EQ(newest().bin_mark[kMz] != 0, c.kept);
    if (!c.kept) continue;
    const double expected = c.measured_again ? h_wide - c.threshold * narrow_factor * wide_factor
                                             : h - c.threshold * narrow_factor;
    EXPECT_NEAR(newest().height_excess[kMz], expected, 1e-4 * h);
  }
}

// The zeros beside a peak read as the floor 1.414 x MinAb x sqrt(onset rate); with more than 25 %
// uncertain and more than 10 % merged points they are raised to the window's smallest reading.
TEST_F(ModelPeakRules, HeightsFloorToTheWindowMinimumWithManyUncertainAndMergedPoints) {
  constexpr int kMz = 70;
  readings(kMz, 18, {40, 150, 400, 150, 40});
  seal_all();
  rows.noise.segment_count = 1;
  rows.noise.segment_length = 100;
  rows.noise.onset_counts[0][kMz] = 100;  // onset rate 1
  rows.params.sensitivity_constants[0] = 1;
  int w = 0;
  const double floored = height(kMz, 1, true, &w);
  const double plain = height(kMz, 1, false, &w);
  ASSERT_NE(floored, plain);
  struct Case {
    int uncertain_percent;
    int merged_percent;
    bool floor_to_minimum;
  } cases[] = {
      {26, 11, true},
      {25, 11, false},
      {26, 10, false},
      {90, 90, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.uncertain_percent << " % uncertain, " << c.merged_percent << " % merged");
    rows.noise.high_defect_percent = c.uncertain_percent;
    rows.noise.merged_percent = c.merged_percent;
    examine(kPeakScan - 2, true);
    ASSERT_NE(newest().bin_mark[kMz], 0);
    const double h = c.floor_to_minimum ? floored : plain;
    EXPECT_NEAR(newest().height_excess[kMz], h - (w + 4.0) / w, 1e-4 * h);
  }
}

// The codes of one model around code 24 of the sharpness sums, with a +-2 code window: the
// resolution constant over the window's sum, rounded, is the span h; without larger local maxima
// beyond the window the answer is h / 2 (at least 2); k such maxima stretch the span to
// h^(2k / 34 + 1), rounded, and any larger code within it leaves no model.
TEST_F(ModelPeakRules, TheCodeSpanRoundsStretchesAndYieldsToLargerCodes) {
  struct Case {
    const char* what;
    double constant;
    std::vector<std::pair<int, double>> sums;  // code and sharpness sum; code 24 holds 100
    int span;
  } cases[] = {
      {"5.49 rounds to 5", 549, {}, 2},
      {"5.5 rounds to 6", 550, {}, 3},
      {"an equal code 2 away is in the window", 1100, {{26, 100}}, 3},
      {"one larger maximum: 5^(36 / 34) = 5.497, still 5", 500, {{30, 200}}, 2},
      {"two: 5^(38 / 34) = 6.04 reaches the larger code 6 away", 500, {{30, 200}, {14, 200}}, 0},
      {"a larger plateau 4 away is no maximum", 500, {{28, 200}, {29, 200}}, 2},
      {"an equal code within the stretched span", 500, {{27, 100}, {31, 200}, {14, 200}}, 2},
  };
  AnalysisParameters p;
  p.resolution_level = 1;
  p.resolution_half_window = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelPeakWorkspace work;
    work.sharpness_sum[24] = 100;
    for (const auto& [code, sum] : c.sums) work.sharpness_sum[code] = sum;
    p.resolution_constant = c.constant;
    EXPECT_EQ(model_code_span(work, 24, p), c.span);
  }
}

// A saturation model at the examined scan needs a saturated neighbour, an unsaturated value and a
// value above one of its neighbours; the highest such m/z wins, its height is sqrt(v) x K.
TEST_F(ModelPeakRules, ASaturationModelStandsBesideASaturatedNeighbour) {
  constexpr float kFull = kSaturatedAbundance;
  constexpr float kJustBelow = 6535679.5f;
  struct Case {
    const char* what;
    float before, value, after;  // m/z `mz` at scans 19, 20, 21
    bool second_at_80;           // m/z 80 reads the same
    int model_mz;                // 0: no saturation model
    int mz = 70;
  } cases[] = {
      {"saturated before", kFull, 1e6f, 5e5f, false, 70},
      {"saturated after", 5e5f, 1e6f, kFull, false, 70},
      {"just below saturation", kJustBelow, 1e6f, 5e5f, false, 0},
      {"the value itself saturated", kFull, kFull, 5e5f, false, 0},
      {"below both neighbours", kFull, 1e6f, 2e6f, false, 0},
      {"equal to the other neighbour", kFull, 1e6f, 1e6f, false, 0},
      {"just above the other neighbour", kFull, 1e6f, 999999, false, 70},
      {"the highest m/z wins", kFull, 1e6f, 5e5f, true, 80},
      {"saturated before at the lowest m/z", kFull, 1e6f, 5e5f, false, 2, 2},
      {"saturated after at the highest m/z", 5e5f, 1e6f, kFull, false, 99, 99},
      {"saturated before in the last eight m/z", kFull, 1e6f, 5e5f, false, 97, 97},
      {"as large but negative before", -kFull, 1e6f, 5e5f, false, 0},
      {"not a number after", 5e5f, 1e6f, std::nanf(""), false, 0},
  };
  rows.noise.noise_factor = 2.0;
  int previous_mz = 70;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    readings(previous_mz, 19, {});  // nothing is left of the case before
    readings(70, 19, {});           // a case at another m/z reads nothing at 70
    readings(c.mz, 19, {c.before, c.value, c.after});
    previous_mz = c.mz;
    readings(
        80, 19,
        c.second_at_80 ? std::vector<float>{c.before, c.value, c.after} : std::vector<float>{});
    seal_all();
    const int count = examine(kPeakScan, true);
    std::vector<ModelPeak> saturation;
    for (int i = 0; i < count; ++i)
      if (models[i].kind == kModelSaturation) saturation.push_back(models[i]);
    if (c.model_mz == 0) {
      EXPECT_TRUE(saturation.empty());
      continue;
    }
    ASSERT_EQ(saturation.size(), 1u);
    EXPECT_EQ(saturation[0].model_mz, c.model_mz);
    EXPECT_EQ(saturation[0].apex_scan, kPeakScan);
    EXPECT_DOUBLE_EQ(saturation[0].height, 2000.0);  // sqrt(1e6) x K
  }
}

// An ion peak of 400 at m/z 70 that rises from nothing: the scan before it decides. It is a mass
// spill when m/z 69 and 71 read more than 5 x 400 there; in ion-count mode (the factor set and the
// examined scan's total at least NIONS) it is a minor ion when 400 is at most 0.01 of that scan's
// total.
TEST_F(ModelPeakRules, AnIonRisingFromNothingIsNoSpillNorMinorIon) {
  constexpr int kMz = 70;
  struct Case {
    const char* what;
    float beside;        // m/z 71 in the scan before the peak
    float total_before;  // m/z 90 in the scan before the peak
    double ion_count;    // NIONS; the examined scan totals 5; 0: ion-count mode off
    bool kept;
  } cases[] = {
      {"neighbours at 5 x the ion", 2000, 0, 0, true},
      {"neighbours above 5 x the ion", 2001, 0, 0, false},
      {"the ion above 0.01 of the total", 0, 39999, 5, true},
      {"the ion at 0.01 of the total", 0, 40000, 5, false},
      {"the examined scan's total below NIONS", 0, 40000, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    readings(kMz, kPeakScan - 1, {0, 400, 200});
    readings(kMz + 1, kPeakScan - 1, {c.beside});
    readings(90, kPeakScan - 2, {5, c.total_before});
    seal_all();
    rows.params.ion_count_factor = c.ion_count != 0 ? 1 : 0;
    rows.params.ion_count = static_cast<std::int32_t>(c.ion_count);
    examine(kPeakScan - 2, true);
    EXPECT_EQ(newest().bin_mark[kMz] != 0, c.kept);
  }
}

// With more than 20 % uncertain points an ion peak must stand above its surroundings over the
// peak width (12 scans each side): the three centre scans' mean must exceed the mean m of the
// lower scans around them by more than sqrt(m) x K x (uncertain percent / 20). Here m = 100 and
// K = 1, so 40 % needs a centre total above 360.
TEST_F(ModelPeakRules, WithManyUncertainPointsAnIonStandsAboveItsSurroundings) {
  constexpr int kMz = 70;
  struct Case {
    int uncertain_percent;
    float before, apex, after;  // scans 19, 20, 21
    bool kept;
  } cases[] = {
      {40, 120, 140, 100, false},  // 120 - 100 = 20: not above 10 x 2
      {40, 120, 141, 100, true},
      {21, 110, 120, 100, false},  // 110 - 100 below 10 x 1.05
      {20, 110, 120, 100, true},   // 20 % or less: no test (it would fail at 10 x 1)
  };
  rows.params.sensitivity_constants[0] = 0.01;
  rows.params.sensitivity_constants[3] = 0.01;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.uncertain_percent << " %, apex " << c.apex);
    std::vector<float> values(25, 100.0f);  // scans 8 .. 32
    values[11] = c.before;
    values[12] = c.apex;
    values[13] = c.after;
    readings(kMz, kPeakScan - 12, values);
    seal_all();
    rows.noise.high_defect_percent = c.uncertain_percent;
    examine(kPeakScan - 2, true);
    EXPECT_EQ(newest().bin_mark[kMz] != 0, c.kept);
  }
}

}  // namespace
