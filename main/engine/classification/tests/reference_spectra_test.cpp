// The reference-spectrum score, the cleaning of a spectrum, its pattern and the aromatic score.
#include "main/engine/classification/reference_spectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(ReferenceSpectraTest, EachReferenceAgainstItselfScoresFullMarks) {
  for (int base : {78, 79, 82, 94, 98, 110, 128, 140}) {
    const std::vector<ScaledPeak>* reference = reference_spectrum(base);
    ASSERT_NE(reference, nullptr) << base;
    EXPECT_EQ(reference_spectrum_score(*reference, base), 1000) << base;
  }
}

TEST(ReferenceSpectraTest, ScoreLosesTheDifferencesOfSharedPeaksOnly) {
  struct Case {
    std::vector<ScaledPeak> spectrum;
    int base;
    int score;
  } cases[] = {
      {{{47, 38}, {98, 999}}, 98, 1000},  // peaks missing from the spectrum cost nothing
      {{{47, 138}, {98, 899}}, 98, 800},  // 100 + 100 off
      {{{46, 500}, {98, 999}, {300, 999}}, 98, 1000},  // peaks the reference lacks cost nothing
      {{{98, 0}, {125, 999}, {126, 999}}, 98, 0},      // never below 0
      {{{77, 999}}, 77, 0},                            // no reference for base peak 77
  };
  for (const Case& c : cases)
    EXPECT_EQ(reference_spectrum_score(c.spectrum, c.base), c.score) << c.base;
}

TEST(ReferenceSpectraTest, MoreThanFortyPeaksMatchNoReference) {
  std::vector<ScaledPeak> spectrum = *reference_spectrum(82);  // 28 peaks
  for (int mz = 200; spectrum.size() < 40; ++mz) spectrum.push_back({mz, 5});
  EXPECT_EQ(reference_spectrum_score(spectrum, 82), 1000);
  spectrum.push_back({300, 5});
  EXPECT_EQ(reference_spectrum_score(spectrum, 82), 0);
}

TEST(ReferenceSpectraTest, ClassScoreScaleBoundaries) {
  struct Case {
    int score;
    int class_score;
  } cases[] = {{1000, 100}, {931, 100}, {930, 90}, {881, 90}, {880, 80}, {861, 80}, {860, 60},
               {841, 60},   {840, 40},  {821, 40}, {820, 20}, {801, 20}, {800, 0},  {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(reference_class_score(c.score), c.class_score) << c.score;
}

TEST(ReferenceSpectraTest, NarrowClusterLosesPeaksBelowSixTenthsOfItsLargest) {
  struct Case {
    int middle;
    bool kept;
  } cases[] = {{599, false}, {600, true}, {900, true}};
  for (const Case& c : cases) {
    // 100-102 is a cluster spanning 2 m/z; 200 is the last peak and in no cluster.
    const std::vector<ScaledPeak> spectrum = {{100, 999}, {101, c.middle}, {102, 700}, {200, 999}};
    const std::vector<ScaledPeak> cleaned = clean_aromatic_spectrum(spectrum);
    std::vector<int> masses;
    for (const ScaledPeak& p : cleaned) masses.push_back(p.mz);
    const std::vector<int> expected =
        c.kept ? std::vector<int>{100, 101, 102, 200} : std::vector<int>{100, 102, 200};
    EXPECT_EQ(masses, expected) << c.middle;
  }
}

TEST(ReferenceSpectraTest, CleaningDropsLightAndWeakPeaksAndRescales) {
  // Below m/z 35 goes; a weak peak stays only within 2 m/z of the last peak; the largest becomes
  // 999.
  const std::vector<ScaledPeak> spectrum = {{30, 500}, {60, 500}, {120, 0}, {150, 250}, {151, 1}};
  const std::vector<ScaledPeak> cleaned = clean_aromatic_spectrum(spectrum);
  ASSERT_EQ(cleaned.size(), 3u);
  EXPECT_EQ(cleaned[0].mz, 60);
  EXPECT_EQ(cleaned[0].abundance, 999);
  EXPECT_EQ(cleaned[1].abundance, 499);
  EXPECT_EQ(cleaned[2].mz, 151);
  EXPECT_TRUE(clean_aromatic_spectrum({{20, 999}, {34, 999}}).empty());
}

std::vector<int> masses_of(const std::vector<ScaledPeak>& spectrum) {
  std::vector<int> masses;
  for (const ScaledPeak& p : spectrum) masses.push_back(p.mz);
  return masses;
}

// `strong` peaks of 999 three m/z apart from m/z 40 and a last one six further on, each its own
// cluster, with a weak peak at `weak_mz` (none of them 14 m/z from another).
std::vector<ScaledPeak> crowded_spectrum(int strong, int weak_mz, int weak_abundance) {
  std::vector<ScaledPeak> s;
  for (int k = 0; k < strong; ++k) s.push_back({40 + 3 * k, 999});
  s.push_back({40 + 3 * (strong - 1) + 6, 999});
  const auto at =
      std::find_if(s.begin(), s.end(), [&](const ScaledPeak& p) { return p.mz > weak_mz; });
  s.insert(at, {weak_mz, weak_abundance});
  return s;
}

TEST(ReferenceSpectraTest, WeakPeaksNeedAbundance3InASpectrumOfMoreThan50Peaks) {
  struct Case {
    const char* what;
    int strong;
    int weak_mz;
    int weak_abundance;
    bool kept;
  } cases[] = {
      {"50 peaks", 48, 37, 2, true},
      {"51 peaks", 49, 37, 2, false},
      {"51 peaks, abundance 3", 49, 37, 3, true},
      {"51 peaks, 2 m/z below the last", 49, 188, 2, true},  // the last is m/z 190
      {"51 peaks, 3 m/z below the last", 49, 187, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ScaledPeak> spectrum =
        crowded_spectrum(c.strong, c.weak_mz, c.weak_abundance);
    ASSERT_EQ(spectrum.size(), static_cast<std::size_t>(c.strong + 2));
    std::vector<int> expected = masses_of(spectrum);
    if (!c.kept) expected.erase(std::find(expected.begin(), expected.end(), c.weak_mz));
    const std::vector<ScaledPeak> cleaned = clean_aromatic_spectrum(spectrum);
    EXPECT_EQ(masses_of(cleaned), expected);
    for (const ScaledPeak& p : cleaned)
      EXPECT_EQ(p.abundance, p.mz == c.weak_mz ? c.weak_abundance : 999) << p.mz;
  }
}

TEST(ReferenceSpectraTest, CleaningConstantsOnBothSidesOfTheirBoundary) {
  struct Case {
    const char* what;
    std::vector<ScaledPeak> spectrum;
    std::vector<int> cleaned;
  } cases[] = {
      {"m/z 34 goes, 35 stays", {{34, 500}, {35, 500}, {100, 999}}, {35, 100}},
      // A cluster spanning 3 m/z is split at its weakest peak unless that is above 200.
      {"weakest 201 stays",
       {{100, 999}, {101, 201}, {102, 999}, {103, 999}, {200, 999}},
       {100, 101, 102, 103, 200}},
      {"weakest 200 goes",
       {{100, 999}, {101, 200}, {102, 999}, {103, 999}, {200, 999}},
       {100, 102, 103, 200}},
      // A gap of 2 m/z keeps one narrow cluster, whose peak below 0.6 of the largest goes; a gap of
      // 3 makes two clusters of one peak each.
      {"gap of 2", {{100, 999}, {102, 150}, {200, 999}}, {100, 200}},
      {"gap of 3", {{100, 999}, {103, 150}, {200, 999}}, {100, 103, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ScaledPeak> cleaned = clean_aromatic_spectrum(c.spectrum);
    EXPECT_EQ(masses_of(cleaned), c.cleaned);
    for (const ScaledPeak& p : cleaned) {
      const auto in = std::find_if(c.spectrum.begin(), c.spectrum.end(),
                                   [&](const ScaledPeak& q) { return q.mz == p.mz; });
      ASSERT_NE(in, c.spectrum.end());
      EXPECT_EQ(p.abundance, in->abundance) << p.mz;
    }
  }
}

// Spectra of region 2 whose mod-14 classes 0, 1, 2 and 13 are set by single peaks (percent of 999,
// whole-number division); the best pattern is the naphthalene one. With base peak 128 a best
// pattern score of 800 or less gives way to the naphthalene reference-spectrum score.
TEST(ReferenceSpectraTest, PatternScoreOf800OrLessFallsBackToTheReferenceSpectrum) {
  struct Case {
    const char* what;
    std::vector<ScaledPeak> spectrum;
    int best_pattern;
    int raw;
    int class_score;
  } cases[] = {
      // Classes 0, 1, 2 at 3, 76, 100 %: 1000 - (1 + 48 + 112 + 49) - (10 + 10 + 20) = 750;
      // reference: 1000 - |760 - 193|.
      {"750, base peak 128", {{112, 30}, {127, 760}, {128, 999}}, 750, 433, 0},
      {"750, base peak 142", {{126, 30}, {141, 760}, {142, 999}}, 750, 750, 0},
      // Classes 0, 1, 2, 13 at 8, 88, 100, 19 %: 1000 - (4 + 24 + 112 + 30) - (10 + 10 + 10) = 800;
      // reference: 1000 - |190 - 4| - |880 - 193|.
      {"800, base peak 128", {{97, 190}, {112, 80}, {127, 880}, {128, 999}}, 800, 127, 0},
      {"801, base peak 128", {{97, 190}, {112, 10}, {127, 880}, {128, 999}}, 801, 801, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ScaledPeak> cleaned = clean_aromatic_spectrum(c.spectrum);
    ASSERT_EQ(masses_of(cleaned), masses_of(c.spectrum));
    const SpectrumPattern p = spectrum_pattern(cleaned);
    int best = 0;
    for (const SpectrumPattern& r : aromatic_patterns()) best = std::max(best, pattern_score(p, r));
    EXPECT_EQ(best, c.best_pattern);
    EXPECT_EQ(pattern_score(p, aromatic_patterns()[1]), c.best_pattern);
    int raw = -1;
    EXPECT_EQ(aromatic_score(c.spectrum, &raw), c.class_score);
    EXPECT_EQ(raw, c.raw);
  }
}

TEST(ReferenceSpectraTest, PatternTiesKeepTheLowerClassFirst) {
  // m/z 98 is class 0, 95 class 11, 101 class 3, 102 class 4: equal signal in 0, 3 and 11.
  const SpectrumPattern p = spectrum_pattern({{95, 500}, {98, 500}, {101, 500}, {102, 999}});
  EXPECT_EQ(p.base_peak, 102);
  EXPECT_EQ(p.region, 2);
  EXPECT_EQ(p.strongest, (std::array<int, 4>{4, 0, 3, 11}));
  EXPECT_EQ(p.classes[4], 100);
  EXPECT_EQ(p.classes[0], 50);
  EXPECT_EQ(p.regions, (std::array<int, 3>{0, 100, 0}));
}

TEST(ReferenceSpectraTest, EachReferencePatternAgainstItselfScoresFullMarks) {
  for (const SpectrumPattern& r : aromatic_patterns()) EXPECT_EQ(pattern_score(r, r), 1000);
}

TEST(ReferenceSpectraTest, PatternScoreDeductions) {
  const SpectrumPattern r = aromatic_patterns()[2];  // base 178, region 3
  SpectrumPattern p = r;
  p.region = 2;
  p.base_peak = 150;
  EXPECT_EQ(pattern_score(p, r), 1000 - 300 - 200);
  p = r;
  p.classes[9] = 90;  // off by 10 from a class at 100: counts double
  p.classes[0] = 6;   // off by 5
  EXPECT_EQ(pattern_score(p, r), 1000 - 20 - 5);
  p = r;
  p.strongest = {10, 9, 11, 7};  // first two swapped
  EXPECT_EQ(pattern_score(p, r), 1000 - 10 - 10);
  p.strongest = {9, 10, 11, 0};  // the fourth missing: 10 * 3 - 40
  EXPECT_EQ(pattern_score(p, r), 1000 - 10);
  p = r;
  p.regions = {48, 27, 100};
  p.regions[0] = 60;  // a region share above the reference's
  p.regions[1] = 0;   // one below costs nothing
  EXPECT_EQ(pattern_score(p, r), 1000 - 12);
}

TEST(ReferenceSpectraTest, BaseBelow91MatchesNoPatternButBenzeneReachesItsReference) {
  const std::vector<ScaledPeak> benzene = *reference_spectrum(78);
  const std::vector<ScaledPeak> cleaned = clean_aromatic_spectrum(benzene);
  const SpectrumPattern p = spectrum_pattern(cleaned);
  EXPECT_EQ(p.base_peak, 78);
  for (const SpectrumPattern& r : aromatic_patterns()) EXPECT_EQ(pattern_score(p, r), 0);
  int raw = -1;
  const int class_score = aromatic_score(benzene, &raw);
  EXPECT_EQ(raw, reference_spectrum_score(cleaned, 78));
  EXPECT_GT(raw, 800);
  EXPECT_EQ(class_score, reference_class_score(raw));

  // A base peak of 77 has neither a pattern nor a reference.
  std::vector<ScaledPeak> shifted = benzene;
  for (ScaledPeak& peak : shifted) peak.mz -= 1;
  EXPECT_EQ(aromatic_score(shifted, &raw), 0);
  EXPECT_EQ(raw, 0);
}

TEST(ReferenceSpectraTest, NothingLeftAfterCleaningScoresZero) {
  int raw = -1;
  EXPECT_EQ(aromatic_score({{20, 999}}, &raw), 0);
  EXPECT_EQ(raw, 0);
}

}  // namespace
