// The deciding rules of the library search on both sides of their limits: absent peaks at half
// weight, the noise factor, the early rejection, the four-peak screen and the damped check of
// narrow spreads.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "main/engine/search/library_search.h"
#include "main/engine/search/match_terms.h"
#include "main/engine/search/search_index.h"
#include "main/engine/search/tests/library_search_support.h"

namespace {

using library_support::entry_of;
using library_support::Peak;

// Five equal peaks shared by the query and the entry: every factor is 100, no peak-count share is
// lost and the spread is too wide for damping, so the net factor before the noise term is 100.
const std::vector<Peak> kFivePeaks = {{50, 999}, {60, 999}, {70, 999}, {80, 999}, {90, 999}};

struct Judged {
  int verdict = 0;
  SearchHit hit;
};

Judged judge(SearchHitList& list, const LibraryEntry& entry) {
  Judged judged;
  MatchOptions options;
  SpectrumSummary summary = summarise_spectrum(list, 2, options);
  ComparisonFigures figures = compute_match_factors(&judged.hit, list, entry, summary, options);
  judged.verdict = judge_hit(&judged.hit, list, entry, figures, 2, options);
  return judged;
}

// A library peak the query lacks counts fully in both denominators when it stands above the noise
// (as a whole number), else half in the first and, for a clean m/z, half in the second.
TEST(SearchRulesTest, AbsentPeakAtOrBelowTheNoiseCountsHalf) {
  struct Case {
    const char* what;
    double noise;
    char flag;  // of the query at m/z 60, where it has no abundance
    double weighted, clean;
  } cases[] = {
      // S1 = A = 999 x 2500; the absent peak's weight is 100 x 3600.
      {"above the noise: full weight", 99, 0, 87.4015748031496, 87.4015748031496},
      {"above a fractional noise: full weight", 99.5, 0, 87.4015748031496, 87.4015748031496},
      {"at the noise: half weight", 100, 0, 93.27731092436974, 93.27731092436974},
      {"at the noise, flagged m/z: half in the first only", 100, 'N', 93.27731092436974, 100},
  };
  auto list = std::make_unique<SearchHitList>();
  const LibraryEntry entry = entry_of({{50, 999}, {60, 100}});
  for (const Case& c : cases) {
    library_support::fill_query(*list, {{50, 999}});
    list->noise = c.noise;
    list->flags[60] = c.flag;
    SearchHit hit;
    MatchOptions options;
    compute_match_factors(&hit, *list, entry, summarise_spectrum(*list, 2, options), options);
    EXPECT_NEAR(hit.weighted_factor, c.weighted, 1e-9) << c.what;
    EXPECT_NEAR(hit.reverse_factor, c.weighted, 1e-9) << c.what;
    EXPECT_NEAR(hit.clean_factor, c.clean, 1e-9) << c.what;
  }
}

// The noise term scales the net factor by (1 - noise/999)^0.2, or by 0.6 once that base is 0.1 or
// less.
TEST(SearchRulesTest, NoiseFactorFollowsTheFifthRootOfTheQuality) {
  struct Case {
    double noise;
    double factor;
  } cases[] = {
      {0, 1.0},
      {499.5, 0.8705505632961241},  // 0.5^0.2
      {899, 0.6310836117195393},    // (100/999)^0.2, just above the base 0.1
      {900, 0.6},                   // base 99/999, below 0.1
      {990, 0.6},
  };
  auto list = std::make_unique<SearchHitList>();
  const LibraryEntry entry = entry_of(kFivePeaks);
  for (const Case& c : cases) {
    library_support::fill_query(*list, kFivePeaks);
    list->min_match_factor = 0;
    list->noise = c.noise;
    Judged judged = judge(*list, entry);
    EXPECT_EQ(judged.verdict, 1) << c.noise;
    EXPECT_NEAR(judged.hit.noise_term, (c.factor - 1) * 100, 1e-9) << c.noise;
    EXPECT_NEAR(judged.hit.net_factor, c.factor * 100, 1e-9) << c.noise;
  }
}

// An entry more than 20 below MINMF after the noise term is given up before the retention check;
// a reverse-only entry is measured by its reverse factor instead.
TEST(SearchRulesTest, EarlyRejectionTwentyBelowTheMinimum) {
  struct Case {
    const char* what;
    int reverse_only;
    double min_match_factor;
    bool reaches_retention_check;
    int verdict;
  } cases[] = {
      // Net factor 60 (noise 900) before the retention penalty of -10, 50 after it.
      {"net just over MINMF - 20", 0, 79.9, true, 0},
      {"net just under MINMF - 20", 0, 80.1, false, 0},
      {"net over MINMF after the penalty", 0, 49.9, true, 1},
      // Reverse factor 71.830986: the entry's peak at m/z 100 is missing from the query.
      {"reverse just over MINMF - 20", 1, 91.8, true, 0},
      {"reverse just under MINMF - 20", 1, 91.9, false, 0},
      {"reverse over MINMF after the penalty", 1, 61.8, true, 1},
  };
  auto list = std::make_unique<SearchHitList>();
  for (const Case& c : cases) {
    std::vector<Peak> peaks = kFivePeaks;
    if (c.reverse_only) peaks.push_back({100, 999});
    library_support::fill_query(*list, kFivePeaks);
    list->noise = 900;
    list->min_match_factor = c.min_match_factor;
    list->min_net_match_factor = 0;
    list->retention.retention_window = 1;
    list->retention.no_library_penalty = 10;
    Judged judged = judge(*list, entry_of(peaks, c.reverse_only));
    if (c.reverse_only) {
      EXPECT_NEAR(judged.hit.reverse_factor, 71.83098591549296, 1e-9) << c.what;
    }
    EXPECT_EQ(judged.hit.retention_penalty, c.reaches_retention_check ? -10 : 0) << c.what;
    EXPECT_EQ(judged.verdict, c.verdict) << c.what;
  }
}

// The screen passes at (sum y*l)^2 / (sum l^2 x sum y^2) >= 0.2 over the entry's four largest
// in-range peaks: with three of 999 missing from the query and the fourth of b present, the ratio
// is b^2 / (3 x 999^2 + b^2), which crosses 0.2 between 865 and 866. The fifth peak, also present,
// lies beyond the four.
TEST(SearchRulesTest, ScreenRatioOfTheFourLargestPeaks) {
  struct Case {
    int fourth;
    bool passes;
  } cases[] = {{865, false}, {866, true}, {999, true}, {500, false}};
  auto list = std::make_unique<SearchHitList>();
  library_support::fill_query(*list, {{80, 999}, {90, 999}});
  for (const Case& c : cases) {
    const LibraryEntry entry =
        entry_of({{50, 999}, {60, 999}, {70, 999}, {80, c.fourth}, {90, 490}});
    EXPECT_EQ(prescreen_entry(entry, *list), c.passes) << c.fourth;
    const ScreenPeaks screen = screen_peaks_of(entry, list->mz_range[0], list->mz_range[1]);
    EXPECT_EQ(screen_passes(screen, ScreenSpectrum(*list)), c.passes) << c.fourth;
  }
}

// The screen's table of the spectrum holds its values below the high m/z and 0 at every other
// 16-bit m/z, as the spectrum reads it.
TEST(SearchRulesTest, ScreenSpectrumReadsAsTheSpectrum) {
  auto list = std::make_unique<SearchHitList>();
  for (int mz = 0; mz < kSearchSpectrumLength; ++mz) list->spectrum[mz] = mz + 1;
  for (int high : {500, kSearchSpectrumLength, kSearchSpectrumLength + 10}) {
    list->high_mz = high;
    const ScreenSpectrum table(*list);
    for (int mz : {-32768, -1, 0, 1, 499, 500, kSearchSpectrumLength - 1, kSearchSpectrumLength,
                   32767})
      EXPECT_EQ(table.at(static_cast<std::int16_t>(mz)), spectrum_at(*list, mz))
          << "m/z " << mz << ", high m/z " << high;
  }
}

// Spectra whose clean matches spread from 1 to 1.5 times the largest one are compared once more
// with damped abundances, z x 999 / (x z + 999) with x = 1 / (spread - 1 + o), o = 2 for two
// matched peaks, 1 for three and 0.5 otherwise; the net factor is scaled by the root of the
// damped noise-weighted factor over the undamped one. Each query has one peak the entry lacks, so
// that damping changes the factors.
TEST(SearchRulesTest, DampedCheckOfSpreadsFromOneToOneAndAHalf) {
  struct Case {
    const char* what;
    std::vector<Peak> query, entry;
    double net, spread_term;
  } cases[] = {
      {"one match: spread 1, x = 2",
       {{100, 999}, {60, 300}},
       {{100, 999}},
       70.65326784276978,
       -2.95161020601071},
      {"two matches: spread 1.5, x = 0.4",
       {{100, 400}, {50, 800}, {60, 999}},
       {{100, 400}, {50, 800}},
       66.63996630973882,
       1.7255233936452932},
      {"two matches: spread 1.500625, not damped",
       {{100, 400}, {50, 801}, {60, 999}},
       {{100, 400}, {50, 801}},
       64.9204554688558,
       0},
      {"three matches: spread 1.5, x = 2/3",
       {{100, 400}, {50, 400}, {40, 625}, {60, 999}},
       {{100, 400}, {50, 400}, {40, 625}},
       72.48023393470204,
       3.1398062743293966},
  };
  auto list = std::make_unique<SearchHitList>();
  for (const Case& c : cases) {
    library_support::fill_query(*list, c.query);
    list->min_match_factor = 0;
    Judged judged = judge(*list, entry_of(c.entry));
    EXPECT_EQ(judged.verdict, 1) << c.what;
    EXPECT_NEAR(judged.hit.spread_term, c.spread_term, 1e-9) << c.what;
    EXPECT_NEAR(judged.hit.net_factor, c.net, 1e-9) << c.what;
  }
}

}  // namespace
