// The rules that decide a component's spectrum, each on both sides of its boundary: which ions are
// kept, the shape tolerance, the near-noise and bad-shape flags, the centre-scan test, the
// neighbour windows and the residual of a fit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/deconvolution/deconvolution.h"
#include "main/engine/peaks/tests/scan_rows_fixture.h"

namespace {

constexpr int kApex = 20;
constexpr int kMz = 60;
constexpr int kNoEntry = -1;

// A broad symmetric key profile over nine scans, and a deviation that the fit cannot follow:
// it sums to zero and is orthogonal to the line and to the profile, so the fit keeps the
// profile's coefficient and baseline exactly and leaves 6 x its amplitude as the residual.
const std::vector<float> kBroad = {0, 1, 3, 6, 10, 6, 3, 1, 0};  // sums to 30
const std::vector<float> kBroadDeviation = {0, 0, -1, 2, 0, -2, 1, 0, 0};
// A narrow key profile with a deviation on its empty flanks (10 x the amplitude as residual).
const std::vector<float> kNarrow = {0, 0, 0, 1, 10, 1, 0, 0, 0};  // sums to 12
const std::vector<float> kNarrowDeviation = {0, -2, 3, 0, 0, 0, -3, 2, 0};

// One key model fitted alone over a window centred on scan kApex, with K = 1 and MinAb = 1.
class ComponentFitRules : public ::testing::Test {
 protected:
  void SetUp() override { reset_engine_state(); }
  void TearDown() override { reset_engine_state(); }

  // The key's profile: `window` centred on the profile's apex index (the peak width).
  void key_profile(const std::vector<float>& window) {
    const int half = static_cast<int>(window.size()) / 2;
    set = ModelSet{};
    set.rows[0].ion_count = 1;
    set.rows[0].ions[0] = 50;
    set.rows[0].model_mz = 50;
    for (int j = 0; j < static_cast<int>(window.size()); ++j)
      set.rows[0].profile[rows.params.width - half + j] = window[static_cast<std::size_t>(j)];
    extents = PeakExtents{};
    extents.left = extents.right = half;
  }

  // The ion's readings over the window: a x profile + baseline + d x deviation.
  void ion(const std::vector<float>& profile, double a, double baseline,
           const std::vector<float>& deviation, double d) {
    const int half = static_cast<int>(profile.size()) / 2;
    for (int j = 0; j < static_cast<int>(profile.size()); ++j) {
      const auto k = static_cast<std::size_t>(j);
      rows.row(kApex - half + j)[kMz] = static_cast<float>(
          a * profile[k] + baseline + d * (deviation.empty() ? 0 : deviation[k]));
    }
  }

  // The onset count of the ion in the run's one segment of 100 scans: onset rate count / 100.
  void onset(int count, double signal_fraction) {
    rows.noise.segment_count = 1;
    rows.noise.segment_length = 100;
    rows.noise.onset_counts[0][kMz] = count;
    rows.noise.signal_fraction = signal_fraction;
  }

  // The entry of the ion after the fit, or kNoEntry.
  int fit() {
    ModelPeak key;
    key.kind = kModelIons;
    fit_component_profiles(1, set, kApex, rows.rows.data(), extents, rows.noise, *component, key,
                           rows.params);
    for (int e = 0; e < component->entry_count; ++e)
      if (component->mz[e] == kMz) return e;
    return kNoEntry;
  }

  ScanRowsFixture rows{100, 50};
  ModelSet set;
  PeakExtents extents;
  std::unique_ptr<ResolvedComponent> component = std::make_unique<ResolvedComponent>();
};

// The signal fraction is the clean sum over the sum of the apex scan: an m/z read at the apex scan
// alone counts there and is listed, one read outside the window neither counts nor is listed.
TEST_F(ComponentFitRules, TheApexScanSumsEveryMzOfItsOwnAndNoneOutsideTheWindow) {
  key_profile(kBroad);
  ion(kBroad, 100, 0, {}, 0);  // 1000 at the apex, clean
  rows.row(kApex)[70] = 500;
  rows.row(kApex + 10)[80] = 700;
  ASSERT_NE(fit(), kNoEntry);
  double clean = 0;
  bool listed_70 = false, listed_80 = false;
  for (int e = 0; e < component->entry_count; ++e) {
    if (component->flag[e] == 0) clean += component->abundance[e];
    listed_70 = listed_70 || component->mz[e] == 70;
    listed_80 = listed_80 || component->mz[e] == 80;
  }
  EXPECT_NEAR(clean, 1000, 1e-3);
  EXPECT_NEAR(component->signal_fraction, clean / 1500, 1e-9);
  EXPECT_TRUE(listed_70);
  EXPECT_FALSE(listed_80);
}

// 9 x profile + 10: S = 90 at the apex, O = 100, V = K x sqrt(100); q = sqrt(0.25) x fraction.
TEST_F(ComponentFitRules, AnIonIsKeptOnlyAboveItsNoiseAndTwiceItsNoiseLevel) {
  struct Case {
    const char* name;
    double k;
    int onset_count;
    double signal_fraction;
    bool kept;
  } cases[] = {
      {"S equals V", 9.0, 0, 0, false},
      {"S above V", 8.99, 0, 0, true},
      {"S equals 2q", 1.0, 25, 90.0, false},
      {"S above 2q", 1.0, 25, 89.8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rows.noise.noise_factor = c.k;
    onset(c.onset_count, c.signal_fraction);
    key_profile(kBroad);
    ion(kBroad, 9, 10, {}, 0);
    const int e = fit();
    if (!c.kept) {
      EXPECT_EQ(e, kNoEntry);
      continue;
    }
    ASSERT_NE(e, kNoEntry);
    EXPECT_NEAR(component->abundance[e], 90, 1e-3);
    EXPECT_EQ(component->flag[e], 0);
  }
}

// 10 x profile + 100 + d x deviation: R = 6d / 300 and M = sqrt(6d); an ion is kept while
// R <= Y + t with Y = 40t / (M + 20) + t.
TEST_F(ComponentFitRules, ThePeakShapeSettingSetsTheShapeTolerance) {
  struct Case {
    int peak_shape;
    double d;
    bool kept;
  } cases[] = {
      {0, 74, true}, {0, 75, false},  // t = 0.5: R 1.48 against 1.487, 1.50 against 1.485
      {1, 39, true}, {1, 40, false},  // t = 0.25: R 0.78 against 0.783, 0.80 against 0.782
      {2, 16, true}, {2, 17, false},  // t = 0.1: R 0.32 against 0.334, 0.34 against 0.333
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "PEAKSHAPE " << c.peak_shape << " d " << c.d);
    rows.params.peak_shape = c.peak_shape;
    key_profile(kBroad);
    ion(kBroad, 10, 100, kBroadDeviation, c.d);
    const int e = fit();
    EXPECT_EQ(e != kNoEntry, c.kept);
    if (e != kNoEntry) {
      EXPECT_NEAR(component->abundance[e], 100, 1e-3);
    }
  }
}

// PEAKSHAPE 2 (t = 0.1), K = 0.5, 1000 x narrow profile + (3d + 10) + d x deviation: S = 10000,
// R = 10d / 12000, M = sqrt(10d) / K, V = K x sqrt(O). 'B' when R > Y / 2 with the value
// R - Y / 2; 'N' first, when V + 3MV + q > S, with the value V / (V + S).
TEST_F(ComponentFitRules, BadShapeAndNearNoiseFlagsFollowTheResidualAndMisfit) {
  struct Case {
    double d;
    char flag;
  } cases[] = {
      {89, 0},     // R 0.0742, Y / 2 0.0751
      {92, 'B'},   // R 0.0767, Y / 2 0.0748
      {106, 'B'},  // V + 3MV 9977
      {107, 'N'},  // V + 3MV 10025
  };
  rows.params.peak_shape = 2;
  rows.noise.noise_factor = 0.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "d " << c.d);
    key_profile(kNarrow);
    ion(kNarrow, 1000, 3 * c.d + 10, kNarrowDeviation, c.d);
    const int e = fit();
    ASSERT_NE(e, kNoEntry);
    EXPECT_NEAR(component->abundance[e], 10000, 1e-2);
    EXPECT_EQ(component->flag[e], c.flag);
    const double r = 10 * c.d / 12000, misfit = std::sqrt(10 * c.d) / 0.5;
    const double y = 40 * 0.1 / (misfit + 20) + 0.1;
    const double v = 0.5 * std::sqrt(10000 + 3 * c.d + 10);
    const double value = c.flag == 'B' ? r - y / 2 : c.flag == 'N' ? v / (v + 10000) : 0;
    EXPECT_NEAR(component->flag_value[e], value, 1e-5);
  }
}

// 9 x profile + 10 with K = 5: S = 90, V = 50 and q = sqrt(0.25) x fraction: 'N' when V + q > S.
TEST_F(ComponentFitRules, AnIonWithinItsNoiseLevelOfTheNoiseIsNearNoise) {
  struct Case {
    double signal_fraction;
    char flag;
  } cases[] = {
      {88, 'N'},  // q 44: 94 above 90
      {78, 0},    // q 39: 89 below 90
  };
  rows.noise.noise_factor = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fraction " << c.signal_fraction);
    onset(25, c.signal_fraction);
    key_profile(kBroad);
    ion(kBroad, 9, 10, {}, 0);
    const int e = fit();
    ASSERT_NE(e, kNoEntry);
    EXPECT_EQ(component->flag[e], c.flag);
    if (c.flag == 'N') {
      EXPECT_NEAR(component->flag_value[e], 50.0 / 140, 1e-6);
    }
  }
}

// A three-scan window in which the ion is read at the apex only: two of the three centre scans
// are 0, which keeps it in the fit; it is near noise when its onset rate exceeds 0.1.
TEST_F(ComponentFitRules, AnIonAbsentBesideTheApexIsFittedAndNearNoiseWhenItOftenStarts) {
  struct Case {
    int onset_count;
    char flag;
  } cases[] = {
      {10, 0},    // onset rate 0.10
      {11, 'N'},  // onset rate 0.11
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "onset " << c.onset_count);
    onset(c.onset_count, 1.0);
    key_profile({0, 10, 0});
    ion({0, 1, 0}, 400, 0, {}, 0);
    const int e = fit();
    ASSERT_NE(e, kNoEntry);
    // The zeros beside the apex read as the floor q = sqrt(rate), which the baseline takes.
    EXPECT_NEAR(component->abundance[e], 400 - std::sqrt(c.onset_count / 100.0), 1e-3);
    EXPECT_EQ(component->flag[e], c.flag);
  }
}

// A key at scan 20, bin 5, with a left half-width of 2 and a right one of 1 scan: a later model
// counts up to 2 x 2 + 1 scans away, an earlier one up to 2 x 1 + 1.
TEST_F(ComponentFitRules, NeighbourModelsCountWithinTwiceTheOppositeHalfWidthAndOne) {
  struct Case {
    int scan;
    int bin;
    int rows;
  } cases[] = {
      {25, 5, 2}, {25, 6, 1}, {24, 5, 2},  // later: 5.0 and 5.1 scans, 4.0 within the left 5
      {17, 5, 2}, {17, 4, 1}, {20, 5, 1},  // earlier: 3.0 and 3.1 scans; the key's own place
  };
  rows.row(kApex)[70] = 100;  // the neighbour's new ion scores at the key's apex
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scan " << c.scan << " bin " << c.bin);
    ModelPeak models[2];
    models[0].apex_scan = kApex;
    models[0].apex_bin = 5;
    models[0].ion_count = 1;
    models[0].ions[0] = 50;
    models[1].apex_scan = c.scan;
    models[1].apex_bin = c.bin;
    models[1].ion_count = 1;
    models[1].ions[0] = 70;
    key_profile(kBroad);
    EXPECT_EQ(
        select_neighbour_models(0, kApex, models, 2, rows.rows.data(), set, 1.0, 2.0, rows.params),
        c.rows);
  }
}

// The residual of a fit over three points: the fit is the model plus the baseline constant +
// slope x (j + 1); a point counts unless its reading is below MinAb and its fit below twice MinAb;
// a negative fit counts as 0; the data sum is taken above the baseline for one model and whole
// for more. The misfit is sqrt(residual sum) / K, or sqrt(result) x 100 counting ions.
TEST_F(ComponentFitRules, FitResidualCountsItsPointsAboveTheBaseline) {
  struct Case {
    const char* what;
    double constant, slope;
    int models;
    std::vector<float> data;
    double minimum_abundance;
    bool ion_count_mode;
    double result, misfit;
  } cases[] = {
      // Fit 3, 14, 5 (baseline 3, 4, 5 under the model's 0, 10, 0): residual 1.
      {"one model: data above the baseline", 2, 1, 1, {3, 15, 5}, 1, false, 1.0 / 11, 0.5},
      {"two models: whole data", 2, 1, 2, {3, 15, 5}, 1, false, 1.0 / 23, 0.5},
      {"counting ions", 2, 1, 1, {3, 15, 5}, 1, true, 1.0 / 11, 30.15113445777636},
      {"reading below MinAb, fit below twice it", 2, 1, 1, {2, 15, 5}, 3, false, 1.0 / 11, 0.5},
      {"reading at MinAb", 2, 1, 1, {2, 15, 5}, 2, false, 0.2, 0.7071067811865476},
      {"fit at twice MinAb", 2, 1, 1, {1, 15, 5}, 1.5, false, 1.0 / 3, 0.8660254037844386},
      // Fit -10, 0, -10 counts as 0, 0, 0: residual 4 over 11 + 12 + 11.
      {"negative fit counts as 0", -10, 0, 1, {1, 2, 1}, 1, false, 4.0 / 34, 1.0},
      {"exact fit", 2, 1, 1, {3, 14, 5}, 1, false, 0, 0},
  };
  const float model[] = {0, 10, 0};
  const float none[] = {0, 0, 0};
  const float* fitted[] = {model, none};
  for (const Case& c : cases) {
    NoiseStatistics noise;
    noise.noise_factor = 2;
    noise.minimum_abundance = c.minimum_abundance;
    const double coefficients[] = {c.constant, c.slope, 1, 0};
    double misfit = -1;
    EXPECT_NEAR(fit_residual(fitted, c.models, 3, coefficients, noise, c.data.data(), &misfit,
                             c.ion_count_mode),
                c.result, 1e-12)
        << c.what;
    EXPECT_NEAR(misfit, c.misfit, 1e-12) << c.what;
  }
}

}  // namespace
