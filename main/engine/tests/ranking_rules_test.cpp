// The deciding rules of the component ranking on both sides of their limits: the unweighted
// overlap of the similarity and the window within which two similar components are repeats.
#include "main/engine/ranking_rules.h"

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

}  // namespace
