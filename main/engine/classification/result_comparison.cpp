// The comparison of the components of one component file with those of a second one.
#include "main/engine/classification/result_comparison.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr double kComparisonRtScale = 5;  // minutes in 5 / (|dRT| + 5)
constexpr double kLargerFactor = 3;       // S/N beyond 3 times the partner's is "Larger"

struct ComparePeak {
  int mz;
  double root;  // sqrt(A)
  bool clean;   // no letter code
};

// A component prepared for the comparison: its peaks and m/z-weighted sums.
struct CompareSpectrum {
  double rt = 0;
  std::vector<ComparePeak> peaks;
  double sum_all = 0;    // sum m/z * A over all peaks
  double sum_clean = 0;  // over the peaks without a letter code
};

CompareSpectrum prepare(const ClassSpectrum& c) {
  CompareSpectrum s;
  s.rt = c.rt;
  for (const ClassPeak& p : c.peaks) {
    if (p.abundance <= 0) continue;
    const bool clean = p.code == 0;
    s.peaks.push_back({p.mz, std::sqrt(static_cast<double>(p.abundance)), clean});
    s.sum_all += static_cast<double>(p.mz) * p.abundance;
    if (clean) s.sum_clean += static_cast<double>(p.mz) * p.abundance;
  }
  return s;
}

double rt_factor(double x_rt, double y_rt) {
  return kComparisonRtScale / (std::fabs(x_rt - y_rt) + kComparisonRtScale);
}

double prepared_score(const CompareSpectrum& x, const CompareSpectrum& y) {
  double all = 0;
  double clean = 0;
  std::size_t j = 0;
  for (const ComparePeak& p : x.peaks) {
    while (j < y.peaks.size() && y.peaks[j].mz < p.mz) ++j;
    if (j == y.peaks.size()) break;
    if (y.peaks[j].mz != p.mz) continue;
    const double term = p.mz * p.root * y.peaks[j].root;
    all += term;
    if (p.clean && y.peaks[j].clean) clean += term;
  }
  const double v_all = x.sum_all > 0 && y.sum_all > 0 ? all * all / (x.sum_all * y.sum_all) : 0;
  const double v_clean =
      x.sum_clean > 0 && y.sum_clean > 0 ? clean * clean / (x.sum_clean * y.sum_clean) : 0;
  return rt_factor(x.rt, y.rt) * std::max(v_all, v_clean);
}

// Per component of `xs` the index of its best partner in `ys` (first of the highest scores) when
// that score is above 0.6, else -1. Only partners near enough in retention time to beat the best
// so far are scored: a score is at most 5 / (|dRT| + 5).
std::vector<int> best_partners(const std::vector<ClassSpectrum>& xs,
                               const std::vector<ClassSpectrum>& ys) {
  std::vector<CompareSpectrum> prepared_y(ys.size());
  std::vector<int> by_rt;
  for (std::size_t k = 0; k < ys.size(); ++k)
    if (ys[k].has_rt) {
      prepared_y[k] = prepare(ys[k]);
      by_rt.push_back(static_cast<int>(k));
    }
  std::stable_sort(by_rt.begin(), by_rt.end(), [&](int a, int b) { return ys[a].rt < ys[b].rt; });
  std::vector<int> best(xs.size(), -1);
  for (std::size_t k = 0; k < xs.size(); ++k) {
    if (!xs[k].has_rt) continue;
    const CompareSpectrum x = prepare(xs[k]);
    const auto start = std::lower_bound(by_rt.begin(), by_rt.end(), x.rt,
                                        [&](int y, double rt) { return ys[y].rt < rt; });
    std::ptrdiff_t right = start - by_rt.begin();
    std::ptrdiff_t left = right - 1;
    const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(by_rt.size());
    double best_score = 0;
    int best_index = -1;
    for (;;) {
      const double left_bound = left >= 0 ? rt_factor(x.rt, ys[by_rt[left]].rt) : -1;
      const double right_bound = right < size ? rt_factor(x.rt, ys[by_rt[right]].rt) : -1;
      const bool take_left = left_bound >= right_bound;
      const double bound = take_left ? left_bound : right_bound;
      // Nothing further can beat the best so far (an equal score of a later partner loses the
      // tie only when it comes later in the file, which is checked below) or pass 0.6.
      if (bound <= kMatchScore || bound < best_score) break;
      const int y = take_left ? by_rt[left--] : by_rt[right++];
      const double score = prepared_score(x, prepared_y[y]);
      if (score > best_score || (score == best_score && best_index >= 0 && y < best_index)) {
        best_score = score;
        best_index = y;
      }
    }
    if (best_score > kMatchScore) best[k] = best_index;
  }
  return best;
}

}  // namespace

double comparison_score(const ClassSpectrum& x, const ClassSpectrum& y) {
  return prepared_score(prepare(x), prepare(y));
}

std::vector<std::string> compare_with_other_result(const std::vector<ClassSpectrum>& file,
                                                   const std::vector<ClassSpectrum>& other,
                                                   double min_sn) {
  std::vector<std::string> marks(file.size());
  const std::vector<int> partners = best_partners(file, other);
  std::unordered_map<double, std::vector<int>> same_rt;
  for (std::size_t k = 0; k < file.size(); ++k)
    if (file[k].has_rt) same_rt[file[k].rt].push_back(static_cast<int>(k));
  for (std::size_t k = 0; k < file.size(); ++k) {
    if (partners[k] < 0) continue;
    const char* mark =
        kLargerFactor * other[partners[k]].sn >= file[k].sn ? "Match" : "Match! Match/Larger";
    marks[k] = mark;
    for (int z : same_rt[file[k].rt])
      if (marks[z] != "Match") marks[z] = mark;
  }
  for (std::size_t k = 0; k < file.size(); ++k)
    if (file[k].has_rt && marks[k].empty())
      marks[k] = file[k].sn < min_sn ? "Unique/Trace" : "Unique/Significant";
  return marks;
}
