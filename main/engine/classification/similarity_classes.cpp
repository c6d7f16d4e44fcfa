// Similarity classes: groups of components whose spectra match closely and that spread over some
// retention time.
#include "main/engine/classification/similarity_classes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// A peak of a component as the pair search sees it: sqrt(A / sum A).
struct RootPeak {
  // Index into the spectra. Components are posted in ascending order, which the forward-only
  // cursors in the pair search rely on.
  int component;
  double root;
};

// The similarity of every pair above 64 (only such pairs can reach a geometric mean above 80),
// by component: partner and similarity.
std::vector<std::vector<std::pair<int, int>>> similar_pairs(
    const std::vector<ClassSpectrum>& spectra) {
  // A group member needs a product of two similarities above 80 * 80 = 6400. As neither factor
  // exceeds 100, one of 64 or less can never get there.
  constexpr int kPairFloor = 64;
  constexpr double kCandidateFloor = 0.63;  // a margin below 64 % for rounding
  // Peak m/z values index this table unchecked, so they must lie from 0 to kClassMaxMz - 1.
  std::vector<std::vector<RootPeak>> by_mz(kClassMaxMz);
  std::vector<std::vector<std::pair<int, double>>> roots(spectra.size());
  for (std::size_t k = 0; k < spectra.size(); ++k) {
    if (!spectra[k].has_rt) continue;
    double sum = 0;
    for (const ClassPeak& p : spectra[k].peaks) sum += p.abundance;
    // Skipping an empty spectrum avoids dividing by zero and leaves it without pairs.
    if (sum <= 0) continue;
    for (const ClassPeak& p : spectra[k].peaks)
      if (p.abundance > 0) {
        // With these roots the squared dot product of two components equals the ratio that
        // class_spectrum_similarity multiplies by 100.
        const double root = std::sqrt(p.abundance / sum);
        by_mz[p.mz].push_back({static_cast<int>(k), root});
        roots[k].push_back({p.mz, root});
      }
  }
  // Each pair once: component k against the later components sharing a peak.
  std::vector<std::size_t> next(kClassMaxMz, 0);  // by m/z: the first posting after component k
  std::vector<std::vector<std::pair<int, int>>> pairs(spectra.size());
  std::vector<double> dot(spectra.size(), 0.0);
  std::vector<int> touched;
  for (std::size_t k = 0; k < spectra.size(); ++k) {
    touched.clear();
    for (const auto& [mz, root] : roots[k]) {
      const std::vector<RootPeak>& postings = by_mz[mz];
      // A reference, so the cursor's advance carries over to later components; k only grows, hence
      // no posting has to be passed twice.
      std::size_t& from = next[mz];
      while (from < postings.size() && postings[from].component <= static_cast<int>(k)) ++from;
      for (std::size_t e = from; e < postings.size(); ++e) {
        const int other = postings[e].component;
        // Roots are positive, so a zero sum means that this partner is met for the first time for
        // k.
        if (dot[other] == 0) touched.push_back(other);
        dot[other] += root * postings[e].root;
      }
    }
    for (int other : touched) {
      // The cheap dot product only preselects; the integer similarity decides, so rounding here
      // cannot change a result.
      if (dot[other] * dot[other] > kCandidateFloor) {
        const int similarity = class_spectrum_similarity(spectra[k], spectra[other]);
        if (similarity > kPairFloor) {
          pairs[k].push_back({other, similarity});
          pairs[other].push_back({static_cast<int>(k), similarity});
        }
      }
      // Clearing just the touched entries readies the sums for the next k without a sweep over all
      // components.
      dot[other] = 0;
    }
  }
  return pairs;
}

}  // namespace

// Merges both peak lists in one pass, which requires each to be in ascending m/z order; otherwise
// shared peaks would be missed.
int class_spectrum_similarity(const ClassSpectrum& a, const ClassSpectrum& b) {
  double common = 0;
  double sum_a = 0;
  double sum_b = 0;
  for (const ClassPeak& p : a.peaks) sum_a += p.abundance;
  for (const ClassPeak& p : b.peaks) sum_b += p.abundance;
  if (sum_a == 0 || sum_b == 0) return 0;
  std::size_t j = 0;
  for (const ClassPeak& p : a.peaks) {
    while (j < b.peaks.size() && b.peaks[j].mz < p.mz) ++j;
    if (j < b.peaks.size() && b.peaks[j].mz == p.mz)
      common += std::sqrt(static_cast<double>(p.abundance) * b.peaks[j].abundance);
  }
  return static_cast<int>(common * common / (sum_a * sum_b) * 100);
}

// Works greedily in passes: the open component with the most partners leads, gathers its partners
// and then theirs, and the group gets a number only if it spreads far enough. Each pass that goes
// on closes at least its leader, so the loop ends.
std::vector<int> classify_by_similarity(const std::vector<ClassSpectrum>& spectra) {
  const int n = static_cast<int>(spectra.size());
  std::vector<int> classes(n, 0);
  if (n == 0) return classes;
  const auto pairs = similar_pairs(spectra);
  std::vector<int> partners(n, 0);
  std::vector<std::unordered_map<int, int>> similarity(n);
  for (int k = 0; k < n; ++k)
    for (const auto& [other, s] : pairs[k]) {
      similarity[k][other] = s;
      if (s > kSimilarityThreshold) ++partners[k];
    }
  // A pair that was not recorded counts as 0, which gives the same decision as its real value of
  // 64 or less.
  auto sim = [&](int a, int b) {
    const auto found = similarity[a].find(b);
    return found == similarity[a].end() ? 0 : found->second;
  };
  // A component is done once it led a pass or was taken into a group, with or without a class;
  // components without |RT take no part.
  std::vector<char> done(n, 0);
  for (int k = 0; k < n; ++k) done[k] = spectra[k].has_rt ? 0 : 1;
  std::vector<int> order(n);
  for (int k = 0; k < n; ++k) order[k] = k;
  std::vector<int> position(n);
  int next_class = 1;
  for (;;) {
    // Open components come first, so a closed one in front means none is left. The stable sort
    // breaks ties by the preceding order, at first the file order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      const bool open_a = classes[a] == 0 && !done[a];
      const bool open_b = classes[b] == 0 && !done[b];
      if (open_a != open_b) return open_a;
      return partners[a] > partners[b];
    });
    const int leader = order[0];
    if (classes[leader] != 0 || done[leader]) break;
    for (int p = 0; p < n; ++p) position[order[p]] = p;
    auto open = [&](int k) { return k != leader && classes[k] == 0 && !done[k]; };
    auto by_position = [&](std::vector<int> list) {
      std::sort(list.begin(), list.end(), [&](int a, int b) { return position[a] < position[b]; });
      return list;
    };
    std::vector<int> leader_partners;
    for (const auto& [other, s] : pairs[leader])
      if (s > kSimilarityThreshold) leader_partners.push_back(other);
    std::vector<int> group;
    for (int k : by_position(leader_partners)) {
      if (!open(k)) continue;
      done[k] = 1;
      // The counts lowered in this pass belong to components that are closed by its end; open
      // components keep their full count for the next sort.
      --partners[k];
      --partners[leader];
      group.push_back(k);
      std::vector<int> near_k;
      for (const auto& [other, s] : pairs[k]) near_k.push_back(other);
      for (int m : by_position(near_k)) {
        if (!open(m)) continue;
        // Compares the squared geometric mean and so needs no root. With 95 to k and 70 to the
        // leader, 6650 exceeds 6400 and m joins, though it is no partner of the leader.
        if (sim(m, k) * sim(m, leader) <= kSimilarityThreshold * kSimilarityThreshold) continue;
        done[m] = 1;
        --partners[m];
        --partners[k];
        group.push_back(m);
      }
    }
    done[leader] = 1;
    if (group.empty()) break;
    // The leader joins only after the test for an empty group, which therefore looks at gathered
    // members alone.
    group.push_back(leader);
    double low = spectra[leader].rt;
    double high = low;
    for (int k : group) {
      low = std::min(low, spectra[k].rt);
      high = std::max(high, spectra[k].rt);
    }
    // A group that is too narrow uses up no number, but its members stay done and cannot join a
    // later group.
    if (high - low > kSimilaritySpread) {
      for (int k : group) classes[k] = next_class;
      ++next_class;
    }
  }
  return classes;
}
