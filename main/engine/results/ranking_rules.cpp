// The comparison, filter, alignment and ranking rules of the component ranking.
#include "main/engine/results/ranking_rules.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>

namespace {

// Decides which components are repeats, weaker twins or too poor to keep, and orders those that
// share a retention time. The pair comparison rests on a spectrum similarity that merges two peak
// lists, so peaks must already be sorted with one entry per m/z. Alignment copies a neighbour's
// time exactly, and ranking groups consecutive components by exact equality, so alignment has to
// come before ranking. Removal is only recorded as a mark; no component is erased here.
constexpr double kSimilarLimit = 0.9;        // above it two spectra are the same compound
constexpr double kVerySimilarLimit = 0.95;   // above it the close window widens
constexpr double kCloseIntervals = 0.3;      // close window, scan intervals
constexpr double kVeryCloseIntervals = 0.6;  // close window of very similar spectra
constexpr double kAlignIntervals = 0.5;      // a TIC model this near takes its neighbour's time
constexpr double kSameTime = 0.000001;       // minutes below which two times are equal

// Sums of the three similarity measures over the union of two spectra.
struct OverlapSums {
  // The weighted_clean sums leave flagged peaks out, while the weighted sums take every peak.
  double weighted_clean_overlap = 0, weighted_clean_a = 0, weighted_clean_b = 0;
  double weighted_overlap = 0, weighted_a = 0, weighted_b = 0;
  double overlap = 0, clean_a = 0, clean_b = 0;

  void add_a(const RankedPeak& peak, double weight) {
    weighted_a += weight * peak.abundance;
    if (peak.flagged) return;
    weighted_clean_a += weight * peak.abundance;
    clean_a += peak.abundance;
  }
  void add_b(const RankedPeak& peak, double weight) {
    weighted_b += weight * peak.abundance;
    if (peak.flagged) return;
    weighted_clean_b += weight * peak.abundance;
    clean_b += peak.abundance;
  }
  void add_both(const RankedPeak& a, const RankedPeak& b, double weight) {
    add_a(a, weight);
    add_b(b, weight);
    // The geometric mean of the two abundances, 200 for 100 and 400. The cast comes before the
    // product, which could overflow an int.
    double g = std::sqrt(static_cast<double>(a.abundance) * b.abundance);
    weighted_overlap += weight * g;
    overlap += g;
    if (!a.flagged && !b.flagged) weighted_clean_overlap += weight * g;
  }
};

double squared_ratio(double numerator, double first, double second) {
  double denominator = first * second;
  // Overall scale cancels out: single peaks of 100 and 400 overlap by 200, and 200 x 200 / (100 x
  // 400) = 1. An empty spectrum makes the denominator 0 and so the result 0.
  return denominator != 0 ? numerator * numerator / denominator : 0.0;
}

bool droppable(const RankedComponent& c) {
  // A component that already carries a mark keeps it, so a repeat is not turned into a weaker twin
  // later.
  return !c.identified && c.removal == kKept;
}

void drop_weaker(RankedComponent& c) {
  if (droppable(c)) c.removal = kRemovedWeaker;
}

// The repeat to drop of two close, similar components, or null to keep both.
RankedComponent* duplicate_to_drop(RankedComponent& q, RankedComponent& p) {
  // The tests run from strongest to weakest evidence and the first difference decides. An
  // identified component beats an unidentified one, and two identified ones are both kept, so the
  // result is never an identified component.
  if (q.identified != p.identified) return q.identified ? &p : &q;
  if (q.identified) return nullptr;
  if (q.tic_model && p.model_count == 1) return &q;
  if (p.tic_model && q.model_count == 1) return &p;
  // The component with more models is the one dropped here; after that the one with fewer model
  // ions goes, then the one with the smaller scaled area. A full tie keeps both.
  if (q.model_count != p.model_count) return q.model_count > p.model_count ? &q : &p;
  if (q.model_ions.size() != p.model_ions.size())
    return q.model_ions.size() < p.model_ions.size() ? &q : &p;
  if (q.scaled_area != p.scaled_area) return q.scaled_area < p.scaled_area ? &q : &p;
  return nullptr;
}

// Of two similar components in overlapping scans, drops the one that is weaker by its model.
void drop_weaker_twin(RankedComponent& q, RankedComponent& p) {
  const double big_q = q.largest_model_abundance;
  const double big_p = p.largest_model_abundance;
  const bool q_holds_p = q.first_scan <= p.first_scan && p.last_scan <= q.last_scan;
  const bool p_holds_q = p.first_scan <= q.first_scan && q.last_scan <= p.last_scan;
  // Containment includes equal ends, so identical scan ranges make both flags true, and only then
  // does the model count have a say. Model abundances of 900 and 400 drop the second, as 450
  // exceeds 400. Whether the ranges overlap at all is not tested; the caller must see to that,
  // because the last two branches take every remaining pair.
  if (q_holds_p && p_holds_q) {
    if (p.tic_model || q.model_count < p.model_count || big_q / 2 > big_p)
      drop_weaker(p);
    else if (q.tic_model || q.model_count > p.model_count || big_p / 2 > big_q)
      drop_weaker(q);
  } else if (q_holds_p) {
    if (p.tic_model || big_q / 2 >= big_p) drop_weaker(p);
  } else if (p_holds_q) {
    if (q.tic_model || big_p / 2 > big_q) drop_weaker(q);
  } else if (p.tic_model || big_q / 2 > big_p) {
    drop_weaker(p);
  } else if (q.tic_model || big_p / 2 > big_q) {
    drop_weaker(q);
  }
}

// numerator / denominator, guarded: a reference of 0 or less (FRACTIONSIGNAL_EX read from a
// missing key is 0.0) is met by any positive value without bound, and by 0 not at all.
double guarded_ratio(double numerator, double denominator) {
  if (denominator > 0) return numerator / denominator;
  return numerator > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// W x f(r) with f(r) = r^2 up to 1 and sqrt(r) above, f at most 2.
double score_term(double weight, double ratio) {
  // A ratio of 0.5 gives 0.25, 4 gives 2, and 9 gives 3, cut to 2. The cap also turns the infinity
  // from guarded_ratio into a finite score.
  double f = ratio <= 1 ? ratio * ratio : std::sqrt(ratio);
  return weight * std::min(f, 2.0);
}

double component_score(const RankedComponent& c, const AnalysisSettings& s) {
  double score = 0;
  // A TIC model counts as two models, both here and in the filter's model rule.
  const int models = c.tic_model ? 2 : c.model_count;
  if (s.weight_model_peaks != 0)
    score += score_term(s.weight_model_peaks, guarded_ratio(models, s.min_model_peaks));
  if (s.weight_sn != 0) score += score_term(s.weight_sn, guarded_ratio(c.signal_to_noise, s.sn));
  if (s.weight_fraction_signal != 0)
    score +=
        score_term(s.weight_fraction_signal, guarded_ratio(c.clean_fraction, s.fraction_signal));
  // The logarithm reaches its cap of 2 at an area of about 7.4 and is negative below 1, so a tiny
  // area lowers the score. An area of 0 or less is kept away from the logarithm.
  if (s.weight_total_signal > 0 && c.profile_area > 0)
    score += s.weight_total_signal * std::min(std::log(c.profile_area), 2.0);
  // The setting is the numerator here, so a smaller noise_percent scores higher: a setting of 10
  // against 5 gives a ratio of 2 and a factor of about 1.41.
  if (s.weight_total_signal2 != 0)
    score += score_term(s.weight_total_signal2, guarded_ratio(s.total_signal2, c.noise_percent));
  return score;
}

double group_score(const RankedComponent& c) {
  // The three factors multiply, so a zero in any of them puts the component level with a TIC
  // model.
  return c.tic_model ? 0.0 : c.clean_fraction * c.clean_share * c.signal_to_noise;
}

}  // namespace

double spectrum_similarity(const RankedComponent& a, const RankedComponent& b) {
  OverlapSums sums;
  std::size_t i = 0, j = 0;
  while (i < a.peaks.size() || j < b.peaks.size()) {
    // At each step the smaller m/z is taken alone, or both peaks when they are equal. Once one
    // list is used up, the rest of the other still counts, so peaks without a partner lower the
    // similarity.
    const bool take_a =
        j == b.peaks.size() || (i < a.peaks.size() && a.peaks[i].mz < b.peaks[j].mz);
    const bool take_b =
        i == a.peaks.size() || (j < b.peaks.size() && b.peaks[j].mz < a.peaks[i].mz);
    if (take_a) {
      // Held as a double so that squaring a large m/z for the weight cannot overflow.
      const double mz = a.peaks[i].mz;
      sums.add_a(a.peaks[i++], mz * mz);
    } else if (take_b) {
      const double mz = b.peaks[j].mz;
      sums.add_b(b.peaks[j++], mz * mz);
    } else {
      const double mz = a.peaks[i].mz;
      sums.add_both(a.peaks[i++], b.peaks[j++], mz * mz);
    }
  }
  double clean_weighted =
      squared_ratio(sums.weighted_clean_overlap, sums.weighted_clean_a, sums.weighted_clean_b);
  double weighted = squared_ratio(sums.weighted_overlap, sums.weighted_a, sums.weighted_b);
  double plain = squared_ratio(sums.overlap, sums.clean_a, sums.clean_b);
  // Neither weighted ratio can exceed 1, by the Cauchy-Schwarz inequality, so the least of the
  // three stays within 0..1.
  return std::min({clean_weighted, weighted, plain});
}

void compare_component_pair(RankedComponent& q, RankedComponent& p, double scan_interval) {
  const double similarity = spectrum_similarity(q, p);
  if (similarity <= kSimilarLimit) return;
  // With a scan interval of 0.01 min a similarity of 0.96 allows 0.006 min between the two, while
  // 0.92 allows 0.003.
  const double window =
      scan_interval * (similarity > kVerySimilarLimit ? kVeryCloseIntervals : kCloseIntervals);
  if (std::fabs(q.retention_time - p.retention_time) <= window) {
    // This mark replaces an earlier kRemovedWeaker. Identified components need no check, since
    // duplicate_to_drop does not return them.
    if (RankedComponent* repeat = duplicate_to_drop(q, p)) repeat->removal = kRemovedDuplicate;
  } else {
    drop_weaker_twin(q, p);
  }
}

bool fails_component_filter(const RankedComponent& c, const AnalysisSettings& s) {
  const int models = c.tic_model ? 2 : c.model_count;
  if (s.kill_model_peaks && models < s.min_model_peaks) return true;
  if (s.kill_sn && c.signal_to_noise < s.sn) return true;
  // Applies whether or not the kill rule below is enabled: with a fraction setting of 0.4 anything
  // under 0.2 is removed.
  if (c.clean_fraction < s.fraction_signal / 2) return true;
  if (s.kill_fraction_signal && c.clean_fraction < s.fraction_signal) return true;
  if (s.kill_total_signal && c.profile_area < s.total_signal) return true;
  if (s.kill_total_signal2 && c.noise_percent < s.total_signal2) return true;
  // A score equal to the threshold passes. Terms with a weight of 0 add nothing, so with all
  // weights at 0 the score is 0.
  return component_score(c, s) < s.threshold_ex;
}

void align_tic_retention(RankedComponent& previous, RankedComponent& current,
                         double scan_interval) {
  const double distance = std::fabs(current.retention_time - previous.retention_time);
  // Times that already agree are left alone, so that retention_adjusted is set only for a real
  // move.
  if (distance <= kSameTime || distance > kAlignIntervals * scan_interval) return;
  // Only an unidentified TIC model next to a component without one moves; two of the same sort
  // keep their times.
  if (current.tic_model && !previous.tic_model && !current.identified) {
    current.retention_time = previous.retention_time;
    current.retention_adjusted = true;
  } else if (previous.tic_model && !current.tic_model && !previous.identified) {
    previous.retention_time = current.retention_time;
    previous.retention_adjusted = true;
  }
}

void rank_retention_groups(std::vector<RankedComponent>& components) {
  std::vector<std::size_t> order;
  for (std::size_t start = 0; start < components.size();) {
    std::size_t end = start + 1;
    while (end < components.size() &&
           components[end].retention_time == components[start].retention_time)
      ++end;
    // Holds indices into `components`, so the sort orders only these and the components keep their
    // places; just `rank` is written.
    order.resize(end - start);
    std::iota(order.begin(), order.end(), start);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return group_score(components[a]) > group_score(components[b]);
    });
    // Scores of 5, 0 and 8 in file order receive ranks 2, 3 and 1.
    for (std::size_t place = 0; place < order.size(); ++place)
      components[order[place]].rank = static_cast<std::int32_t>(place + 1);
    start = end;
  }
}
