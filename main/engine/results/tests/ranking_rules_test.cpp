// The deciding rules of the component ranking on both sides of their limits: the unweighted
// overlap of the similarity, the similarity limits, the window within which two similar
// components are repeats and the reach of the TIC model's alignment.
#include "main/engine/results/ranking_rules.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

RankedComponent component(std::vector<RankedPeak> peaks) {
  RankedComponent c;
  c.peaks = std::move(peaks);
  return c;
}

// The unweighted overlap (sum of sqrt(A x B))^2 / (A's clean sum x B's clean sum) takes every
// common peak in its numerator and only unflagged ones in its sums; the least of the three wins.
TEST(RankingRulesTest, UnweightedOverlapOfTheSimilarity) {
  struct Case {
    const char* what;
    std::vector<RankedPeak> a, b;
    double similarity;
  } cases[] = {
      // Weighted overlaps 0.980132 (m/z 50 weighs little); unweighted 999 / 1080.
      {"a light extra peak lowers the unweighted overlap most",
       {{50, 81}, {100, 999}},
       {{100, 999}},
       0.925},
      // A flagged extra peak leaves the clean sums: the unweighted overlap is 1.
      {"a flagged extra peak is left out of the clean sums",
       {{50, 81, true}, {100, 999}},
       {{100, 999}},
       0.9801324503311258},
      // The flagged common peak adds to the unweighted numerator (1499^2 / (999 x 1499));
      // the clean weighted overlap, without it, is the least.
      {"a flagged common peak counts in the unweighted numerator",
       {{10, 500, true}, {100, 999}},
       {{10, 500}, {100, 999}},
       0.9950199203187251},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(spectrum_similarity(component(c.a), component(c.b)), c.similarity, 1e-12) << c.what;
}

// Two similar components are repeats within 0.6 scan intervals when their similarity is above
// 0.95, else within 0.3; further apart, with equal model abundances, neither is the weaker.
TEST(RankingRulesTest, RepeatWindowWidensForVerySimilarSpectra) {
  constexpr double kInterval = 0.01;
  struct Case {
    const char* what;
    std::vector<RankedPeak> q_peaks;
    double p_rt;  // q is at 5.0
    RemovalMark p_mark;
  } cases[] = {
      {"identical, 0.59 intervals", {{100, 999}}, 5.0059, kRemovedDuplicate},
      {"identical, 0.61 intervals", {{100, 999}}, 5.0061, kKept},
      {"similarity 0.925, 0.29 intervals", {{50, 81}, {100, 999}}, 5.0029, kRemovedDuplicate},
      {"similarity 0.925, 0.31 intervals", {{50, 81}, {100, 999}}, 5.0031, kKept},
      {"similarity 0.925, 0.59 intervals", {{50, 81}, {100, 999}}, 5.0059, kKept},
      {"similarity 0.833 is not similar", {{50, 200}, {100, 999}}, 5.0, kKept},
  };
  for (const Case& c : cases) {
    RankedComponent q = component(c.q_peaks);
    q.retention_time = 5.0;
    q.model_count = 1;
    q.first_scan = 48;
    q.last_scan = 52;
    q.largest_model_abundance = 999;
    RankedComponent p = component({{100, 999}});
    p.retention_time = c.p_rt;
    p.model_count = 2;  // of two repeats the one with more models goes
    p.first_scan = 49;
    p.last_scan = 53;
    p.largest_model_abundance = 999;
    compare_component_pair(q, p, kInterval);
    EXPECT_EQ(q.removal, kKept) << c.what;
    EXPECT_EQ(p.removal, c.p_mark) << c.what;
  }
}

// Two spectra are one compound above a similarity of 0.9, and repeats within 0.6 scan intervals
// above 0.95, within 0.3 up to it, both windows taken with their ends. With a light extra peak
// of x beside a shared peak of b the unweighted overlap b / (b + x) is the least: 999 / 1110 is
// 0.9 and 950 / 1000 is 0.95 exactly.
TEST(RankingRulesTest, SimilarityAndWindowLimitsTakeTheirEnds) {
  struct Case {
    const char* what;
    std::vector<RankedPeak> q_peaks, p_peaks;
    double interval;  // q is at 0
    double p_rt;
    RemovalMark p_mark;
  } cases[] = {
      {"similarity 0.9 is not similar", {{50, 111}, {100, 999}}, {{100, 999}}, 1, 0, kKept},
      {"similarity 0.9008 is similar",
       {{50, 110}, {100, 999}},
       {{100, 999}},
       1,
       0,
       kRemovedDuplicate},
      {"similarity 0.95 keeps the narrow window",
       {{50, 50}, {100, 950}},
       {{100, 950}},
       1,
       0.31,
       kKept},
      {"similarity 0.95095 widens it",
       {{50, 49}, {100, 950}},
       {{100, 950}},
       1,
       0.59,
       kRemovedDuplicate},
      {"similarity 0.925 at 0.3 intervals",
       {{50, 81}, {100, 999}},
       {{100, 999}},
       1,
       0.3,
       kRemovedDuplicate},
      {"identical at 0.6 intervals", {{100, 999}}, {{100, 999}}, 1, 0.6, kRemovedDuplicate},
      {"identical beyond 0.6 intervals", {{100, 999}}, {{100, 999}}, 1, 0.6000001, kKept},
  };
  for (const Case& c : cases) {
    RankedComponent q = component(c.q_peaks);
    q.model_count = 1;
    q.first_scan = 48;
    q.last_scan = 52;
    q.largest_model_abundance = 999;
    RankedComponent p = component(c.p_peaks);
    p.retention_time = c.p_rt;
    p.model_count = 2;  // of two repeats the one with more models goes
    p.first_scan = 49;
    p.last_scan = 53;
    p.largest_model_abundance = 999;
    compare_component_pair(q, p, c.interval);
    EXPECT_EQ(q.removal, kKept) << c.what;
    EXPECT_EQ(p.removal, c.p_mark) << c.what;
  }
}

// A TIC model takes its ion-model neighbour's time from more than 0.000001 min up to half a scan
// interval away.
TEST(RankingRulesTest, TicModelIsAlignedWithinHalfAnInterval) {
  struct Case {
    double tic_rt;  // the ion model is at 0, the interval is 1
    bool aligned;
  } cases[] = {{0.000001, false}, {0.000002, true}, {0.5, true}, {0.5000001, false}};
  for (const Case& c : cases) {
    RankedComponent ions = component({{100, 999}});
    ions.model_count = 1;
    RankedComponent tic = component({{100, 999}});
    tic.tic_model = true;
    tic.retention_time = c.tic_rt;
    align_tic_retention(ions, tic, 1.0);
    EXPECT_EQ(tic.retention_adjusted, c.aligned) << c.tic_rt;
    EXPECT_EQ(tic.retention_time, c.aligned ? 0.0 : c.tic_rt) << c.tic_rt;
    EXPECT_FALSE(ions.retention_adjusted) << c.tic_rt;
  }
}

}  // namespace
