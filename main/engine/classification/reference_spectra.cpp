// The built-in reference spectra and aromatic patterns and the scores computed with them.
#include "main/engine/classification/reference_spectra.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Reference spectra by base peak (m/z, abundance of 999 at the base peak), ascending m/z.
const std::vector<ScaledPeak> kReference79 = {
    {45, 32},  {47, 189}, {48, 22}, {49, 15},   {61, 1},  {62, 25}, {63, 150},
    {65, 11},  {77, 37},  {78, 2},  {79, 920},  {80, 15}, {81, 1},  {93, 330},
    {94, 999}, {95, 27},  {96, 4},  {109, 360}, {110, 8}, {123, 1}, {124, 122}};
const std::vector<ScaledPeak> kReference82 = {
    {36, 8},  {39, 5},  {41, 15}, {42, 13},  {43, 5},   {44, 15},  {47, 183},
    {48, 10}, {49, 25}, {50, 10}, {52, 10},  {55, 15},  {56, 10},  {57, 5},
    {63, 25}, {65, 8},  {66, 18}, {67, 447}, {80, 17},  {81, 269}, {82, 999},
    {83, 46}, {84, 12}, {93, 15}, {97, 107}, {111, 20}, {112, 74}, {113, 105}};
const std::vector<ScaledPeak> kReference98 = {
    {47, 38},  {50, 7},   {65, 6},  {67, 124}, {68, 65},   {69, 12},  {78, 18},
    {79, 20},  {80, 78},  {81, 44}, {83, 33},  {91, 22},   {93, 15},  {95, 31},
    {96, 132}, {98, 999}, {99, 28}, {105, 10}, {125, 136}, {126, 100}};
const std::vector<ScaledPeak> kReference110 = {
    {39, 6},    {43, 5},    {45, 17},  {47, 143}, {48, 25},  {49, 21},  {62, 5},
    {63, 10},   {65, 16},   {76, 6},   {77, 11},  {78, 12},  {79, 703}, {80, 259},
    {81, 9},    {91, 9},    {93, 36},  {95, 169}, {105, 71}, {107, 55}, {108, 50},
    {109, 347}, {110, 999}, {111, 25}, {137, 47}, {138, 68}, {139, 7}};
const std::vector<ScaledPeak> kReference140 = {
    {44, 12},  {45, 77},  {46, 14},   {47, 277},  {48, 11},  {49, 11}, {61, 23},   {62, 49},
    {63, 294}, {64, 27},  {65, 11},   {75, 8},    {77, 273}, {78, 99}, {79, 130},  {80, 166},
    {82, 7},   {93, 144}, {94, 26},   {95, 313},  {96, 8},   {97, 13}, {109, 162}, {110, 834},
    {111, 30}, {112, 36}, {125, 104}, {140, 999}, {141, 39}, {142, 45}};
const std::vector<ScaledPeak> kReference78 = {
    {36, 6},   {37, 42},  {38, 56},  {39, 111}, {40, 7},   {48, 4},   {49, 39},
    {50, 208}, {51, 221}, {52, 188}, {53, 7},   {61, 10},  {62, 11},  {63, 49},
    {73, 24},  {74, 62},  {75, 22},  {76, 58},  {77, 283}, {78, 999}, {79, 65}};
const std::vector<ScaledPeak> kReference128 = {
    {37, 5},    {38, 13},   {39, 24},   {50, 61},   {51, 90},  {52, 13}, {61, 15}, {62, 31},
    {63, 79},   {64, 59},   {73, 10},   {74, 70},   {75, 68},  {76, 50}, {77, 49}, {78, 35},
    {84, 2},    {85, 7},    {86, 18},   {87, 21},   {88, 3},   {89, 9},  {97, 4},  {98, 21},
    {99, 10},   {100, 10},  {101, 36},  {102, 122}, {103, 10}, {113, 2}, {122, 3}, {126, 93},
    {127, 193}, {128, 999}, {129, 109}, {130, 7}};

// Reference patterns of aromatic compounds: base peak, region, region percentages, mod-14
// percentages for classes 0 to 13, the four strongest classes.
const std::vector<SpectrumPattern> kAromaticPatterns = {
    {78, 2, {100, 100, 100}, {3, 21, 1, 1, 0, 2, 0, 100, 32, 9, 0, 3, 0, 15}, {7, 8, 1, 13}},
    {128, 2, {35, 100, 100}, {4, 100, 44, 11, 0, 1, 2, 5, 0, 1, 0, 5, 5, 19}, {1, 2, 13, 3}},
    {178, 3, {48, 27, 100}, {1, 7, 1, 5, 3, 8, 7, 16, 9, 100, 72, 16, 6, 11}, {9, 10, 11, 7}},
    {178, 3, {25, 24, 100}, {0, 1, 0, 9, 4, 12, 11, 21, 7, 54, 100, 17, 6, 5}, {10, 9, 7, 11}},
    {228, 3, {21, 40, 100}, {6, 31, 18, 35, 100, 9, 2, 3, 8, 5, 2, 2, 0, 1}, {4, 3, 1, 2}},
    {306, 3, {14, 20, 100}, {4, 2, 2, 1, 7, 18, 4, 5, 7, 14, 9, 14, 100, 9}, {12, 5, 11, 9}},
    {204, 3, {31, 74, 100}, {3, 5, 4, 17, 10, 15, 11, 32, 100, 8, 5, 5, 2, 1}, {8, 7, 5, 6}},
    {167, 3, {40, 40, 100}, {43, 4, 3, 4, 0, 4, 5, 16, 0, 6, 2, 11, 17, 100}, {13, 0, 12, 7}},
};

constexpr int kTopAbundance = 999;       // the largest abundance of a scaled spectrum
constexpr int kCleanLowestMz = 35;       // lighter peaks take no part in the aromatic test
constexpr int kCrowdedPeakCount = 50;    // above this many peaks weak ones need abundance 3
constexpr int kClusterGap = 2;           // peaks further apart start a new cluster
constexpr int kNarrowClusterSpan = 3;    // a cluster spanning less is pruned, a wider one split
constexpr int kStrongWeakestPeak = 200;  // a wider cluster whose weakest peak is above stays
constexpr double kPruneShare = 0.6;      // share of a neighbour below which a peak goes

int region_of(int mz) {
  return mz <= 90 ? 1 : (mz <= 150 ? 2 : 3);
}

// Step 1 of the cleaning: peaks of m/z 35 and above that are strong enough, or weaker non-zero ones
// within 2 m/z of the last peak, rescaled so that the largest is 999.
std::vector<ScaledPeak> keep_and_rescale(const std::vector<ScaledPeak>& in) {
  std::vector<ScaledPeak> kept;
  if (in.empty()) return kept;
  const int threshold = in.size() > kCrowdedPeakCount ? 3 : 1;
  const int last_mz = in.back().mz;
  int largest = 0;
  for (const ScaledPeak& p : in) {
    if (p.mz < kCleanLowestMz || p.abundance <= 0) continue;
    if (p.abundance >= threshold || last_mz - p.mz <= kClusterGap) {
      kept.push_back(p);
      largest = std::max(largest, p.abundance);
    }
  }
  if (largest > 0 && largest < kTopAbundance)
    for (ScaledPeak& p : kept) p.abundance = p.abundance * kTopAbundance / largest;
  return kept;
}

// A narrow cluster [first, last] loses its peaks below 0.6 of its largest, then each peak that is
// below 0.6 of both a peak 14 m/z above and one 14 m/z below it.
void prune_cluster(std::vector<ScaledPeak>& s, std::size_t first, std::size_t last) {
  int largest = 0;
  for (std::size_t k = first; k <= last; ++k) largest = std::max(largest, s[k].abundance);
  for (std::size_t k = first; k <= last; ++k)
    if (s[k].abundance < kPruneShare * largest) s[k].abundance = 0;
  // Positions found for an earlier peak of the cluster stay until replaced; position 0 means none.
  std::size_t above = 0;
  std::size_t below = 0;
  for (std::size_t k = first; k <= last; ++k) {
    if (s[k].abundance == 0) continue;
    for (std::size_t j = 0; j < s.size(); ++j) {
      if (s[j].mz == s[k].mz + 14) above = j;
      if (s[j].mz == s[k].mz - 14) below = j;
      if (above > 0 && below > 0 && s[k].abundance < kPruneShare * s[above].abundance &&
          s[k].abundance < kPruneShare * s[below].abundance) {
        s[k].abundance = 0;
        break;
      }
    }
  }
}

void split_cluster(std::vector<ScaledPeak>& s, std::size_t first, std::size_t last);

// Prunes a narrow part, splits a wide one.
void clean_cluster(std::vector<ScaledPeak>& s, std::size_t first, std::size_t last) {
  if (s[last].mz - s[first].mz < kNarrowClusterSpan)
    prune_cluster(s, first, last);
  else
    split_cluster(s, first, last);
}

// A wide cluster loses its weakest peak unless that is above 200, and its parts are cleaned again.
// Every split removes one peak, so the recursion ends.
void split_cluster(std::vector<ScaledPeak>& s, std::size_t first, std::size_t last) {
  std::size_t weakest = last + 1;
  for (std::size_t k = first; k <= last; ++k)
    if (s[k].abundance > 0 && (weakest > last || s[k].abundance < s[weakest].abundance))
      weakest = k;
  if (weakest > last || s[weakest].abundance > kStrongWeakestPeak) return;
  s[weakest].abundance = 0;
  for (std::size_t k = weakest + 1; k <= last; ++k)
    if (s[k].abundance == 0) s[k].mz = s[k - 1].mz;
  if (weakest == first)
    ++first;
  else if (weakest == last)
    --last;
  if (first > last) return;
  if (s[last].mz - s[first].mz < kNarrowClusterSpan) {
    prune_cluster(s, first, last);
    return;
  }
  std::size_t part = first;
  for (std::size_t k = first; k <= last; ++k)
    if (k == last || s[k + 1].mz - s[k].mz > kClusterGap) {
      clean_cluster(s, part, k);
      part = k + 1;
    }
}

}  // namespace

const std::vector<ScaledPeak>* reference_spectrum(int base_peak) {
  switch (base_peak) {
    case 78:
      return &kReference78;
    case 79:
    case 94:
      return &kReference79;
    case 82:
      return &kReference82;
    case 98:
      return &kReference98;
    case 110:
      return &kReference110;
    case 128:
      return &kReference128;
    case 140:
      return &kReference140;
    default:
      return nullptr;
  }
}

int reference_spectrum_score(const std::vector<ScaledPeak>& spectrum, int base_peak) {
  const std::vector<ScaledPeak>* reference = reference_spectrum(base_peak);
  if (reference == nullptr || spectrum.size() > kMaxReferencePeaks) return 0;
  int score = 1000;
  std::size_t r = 0;
  for (const ScaledPeak& p : spectrum) {
    while (r < reference->size() && (*reference)[r].mz < p.mz) ++r;
    if (r < reference->size() && (*reference)[r].mz == p.mz)
      score -= std::abs(p.abundance - (*reference)[r].abundance);
  }
  return std::max(score, 0);
}

int reference_class_score(int score) {
  if (score > 930) return 100;
  if (score > 880) return 90;
  if (score > 860) return 80;
  if (score > 840) return 60;
  if (score > 820) return 40;
  if (score <= 800) return 0;
  return 20;
}

std::vector<ScaledPeak> clean_aromatic_spectrum(const std::vector<ScaledPeak>& spectrum) {
  std::vector<ScaledPeak> s = keep_and_rescale(spectrum);
  if (s.size() < 2) return s;
  // The last peak belongs to no cluster.
  const std::size_t end = s.size() - 1;
  std::size_t first = 0;
  for (std::size_t k = 0; k < end; ++k)
    if (k + 1 == end || s[k + 1].mz - s[k].mz > kClusterGap) {
      clean_cluster(s, first, k);
      first = k + 1;
    }
  return keep_and_rescale(s);
}

SpectrumPattern spectrum_pattern(const std::vector<ScaledPeak>& cleaned) {
  SpectrumPattern p;
  std::array<long, 3> regions = {};
  std::array<long, 14> classes = {};
  for (const ScaledPeak& peak : cleaned) {
    if (peak.abundance > kTopAbundance - 1) p.base_peak = peak.mz;
    regions[region_of(peak.mz) - 1] += peak.abundance;
    classes[peak.mz % 14] += peak.abundance;
  }
  p.region = region_of(p.base_peak);
  const long region_max = *std::max_element(regions.begin(), regions.end());
  const long class_max = *std::max_element(classes.begin(), classes.end());
  for (std::size_t k = 0; k < regions.size(); ++k)
    p.regions[k] = region_max > 0 ? static_cast<int>(regions[k] * 100 / region_max) : 0;
  for (std::size_t k = 0; k < classes.size(); ++k)
    p.classes[k] = class_max > 0 ? static_cast<int>(classes[k] * 100 / class_max) : 0;
  std::array<int, 14> order;
  for (int k = 0; k < 14; ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return p.classes[a] > p.classes[b]; });
  std::copy(order.begin(), order.begin() + 4, p.strongest.begin());
  return p;
}

int pattern_score(const SpectrumPattern& p, const SpectrumPattern& r) {
  if (p.region == 1) return 0;
  int score = 1000;
  if (p.region < r.region) score -= 300 * (r.region - p.region);
  if (p.base_peak < r.base_peak) score -= 200;
  for (std::size_t k = 0; k < p.regions.size(); ++k)
    if (p.regions[k] > r.regions[k]) score -= p.regions[k] - r.regions[k];
  for (std::size_t k = 0; k < p.classes.size(); ++k) {
    const int d = std::abs(p.classes[k] - r.classes[k]);
    score -= (p.classes[k] == 100 || r.classes[k] == 100) ? 2 * d : d;
  }
  for (int i = 0; i < 4; ++i) {
    const auto found = std::find(p.strongest.begin(), p.strongest.end(), r.strongest[i]);
    if (found == p.strongest.end()) {
      score += 10 * i - 40;
    } else {
      const int j = static_cast<int>(found - p.strongest.begin());
      score -= 10 * std::abs(i - j);
    }
  }
  return std::max(score, 0);
}

const std::vector<SpectrumPattern>& aromatic_patterns() {
  return kAromaticPatterns;
}

int aromatic_score(const std::vector<ScaledPeak>& spectrum, int* raw) {
  *raw = 0;
  const std::vector<ScaledPeak> cleaned = clean_aromatic_spectrum(spectrum);
  if (cleaned.empty()) return 0;
  const SpectrumPattern p = spectrum_pattern(cleaned);
  int best = 0;
  for (const SpectrumPattern& r : kAromaticPatterns) best = std::max(best, pattern_score(p, r));
  if (best <= 800 && (p.base_peak == 78 || p.base_peak == 128))
    best = reference_spectrum_score(cleaned, p.base_peak);
  *raw = best;
  return reference_class_score(best);
}
