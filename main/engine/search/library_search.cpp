// The library search: four-peak screen, match factors, net factor and verdict for every entry.
#include "main/engine/search/library_search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "main/engine/search/match_bound.h"
#include "main/engine/search/match_terms.h"
#include "platform/large_memory.h"

namespace {

constexpr double kLeastSpread = 1.0;  // peak spreads in [1, 1.5] are checked damped
constexpr double kMostSpread = 1.5;
constexpr double kModelCountPenalty = 2;  // per model beyond the first
constexpr double kPeakAdjustment = 5;     // for a "PEAK:" abundance the spectrum passes or not
constexpr double kMaxNetFactor = 100;

double weight(int mz, const MatchOptions& options) {
  return options.mass_weighting ? static_cast<double>(mz) * mz : 1.0;
}

double damp(double value, double x) {
  return value * kAbundanceScale / (x * value + kAbundanceScale);
}

double damping_offset(int matched) {
  if (matched == 2) return 2.0;
  if (matched == 3) return 1.0;
  return 0.5;
}

// The net factor's adjustments for mass-weighted spectra; false when the entry is given up early.
bool adjust_weighted(SearchHit* hit, const SearchHitList& list, const LibraryEntry& entry,
                     const ComparisonFigures& figures, int first_mz, const MatchOptions& options,
                     double& net) {
  if (hit->reverse_factor > net) {
    hit->reverse_term = kReverseShare * (hit->reverse_factor - net);
    net += hit->reverse_term;
  }
  hit->peak_count_term = (peak_count_factor(hit->matched_clean_peaks) - 1) * net;
  net += hit->peak_count_term;
  // No clean share in the apex scan: the purity term tends to minus infinity, so no net factor
  // reaches any minimum. The entry is given up here, with the lowest finite term standing for that
  // limit, before an infinity could turn the later terms into NaN.
  if (!(list.signal_fraction > 0)) {
    hit->purity_term = std::numeric_limits<double>::lowest();
    net = hit->purity_term;
    return false;
  }
  hit->purity_term = net_purity_term(list);
  net += hit->purity_term;
  hit->noise_term = (net_noise_factor(list) - 1) * net;
  net += hit->noise_term;

  // The bound of match_bound.h follows these steps; a change here is a change there.
  if (early_reject_level(list) > (entry.reverse_only ? hit->reverse_factor : net)) return false;

  if (figures.peak_spread >= kLeastSpread && figures.peak_spread <= kMostSpread &&
      hit->noise_weighted_factor > 0) {
    MatchOptions damped = options;
    damped.damped = true;
    damped.damping = 1 / (figures.peak_spread - 1 + damping_offset(hit->matched_clean_peaks));
    SpectrumSummary summary = summarise_spectrum(list, first_mz, damped);
    SearchHit scratch;
    compute_match_factors(&scratch, list, entry, summary, damped);
    double w = std::sqrt(scratch.noise_weighted_factor / hit->noise_weighted_factor);
    hit->spread_term = (w - 1) * net;
    net *= w;
  }
  if (list.model_mz != kTicModelMz) {
    hit->model_count_term = -kModelCountPenalty * (list.model_count - 1);
    net += hit->model_count_term;
  }
  if (entry.peak_mz > 0) {
    if (entry.peak_value < spectrum_at(list, entry.peak_mz)) {
      net = std::min(net + kPeakAdjustment, kMaxNetFactor);
      hit->peak_adjustment = kPeakAdjustment;
    } else {
      net -= kPeakAdjustment;
      hit->peak_adjustment = -kPeakAdjustment;
    }
  }
  return true;
}

}  // namespace

bool uses_mass_weighting(const AnalysisParameters& parameters) {
  return std::abs(parameters.scan_direction_code) != 3;
}

namespace {

// The four-peak screen with the spectrum's value at an m/z from `value_at`.
template <typename ValueAt>
bool screen_sums_pass(const ScreenPeaks& screen, const ValueAt& value_at) {
  double sum_ll = 0, sum_yy = 0, sum_yl = 0;
  for (int k = 0; k < screen.count; ++k) {
    double l = screen.abundance[k];
    double y = value_at(screen.mz[k]);
    sum_ll += l * l;
    sum_yy += y * y;
    sum_yl += y * l;
  }
  return sum_ll >= kScreenLeastSquares && sum_yy >= kScreenLeastSquares &&
         sum_yl * sum_yl >= kScreenLeastRatio * sum_ll * sum_yy;
}

}  // namespace

bool screen_passes(const ScreenPeaks& screen, const SearchHitList& list) {
  return screen_sums_pass(screen, [&](int mz) { return spectrum_at(list, mz); });
}

ScreenSpectrum::ScreenSpectrum(const SearchHitList& list) {
  for (int mz = 0; mz < kSearchSpectrumLength; ++mz)
    values_[static_cast<std::size_t>(mz)] = spectrum_at(list, mz);
}

bool screen_passes(const ScreenPeaks& screen, const ScreenSpectrum& spectrum) {
  return screen_sums_pass(screen, [&](std::int16_t mz) { return spectrum.at(mz); });
}

bool prescreen_entry(const LibraryEntry& entry, const SearchHitList& list) {
  return screen_passes(screen_peaks_of(entry, list.mz_range[0], list.mz_range[1]), list);
}

SpectrumSummary summarise_spectrum(const SearchHitList& list, int first_mz,
                                   const MatchOptions& options) {
  SpectrumSummary summary;
  int end = std::min(list.high_mz, kSearchSpectrumLength);
  for (int mz = std::max(first_mz, 0); mz < end; ++mz) {
    char flag = list.flags[mz];
    double d = list.spectrum[mz];
    if (d == 0 || flag == kFlagUncertain) continue;
    ++summary.peak_count;
    if (is_clean(flag) && options.damped) d = damp(d, options.damping);
    double e = d * weight(mz, options);
    if (is_clean(flag)) {
      summary.clean_sum += d;
      summary.weighted_clean_sum += e;
    } else {
      summary.weighted_flagged_sum += e;
    }
  }
  return summary;
}

ComparisonFigures compute_match_factors(SearchHit* hit, const SearchHitList& list,
                                        const LibraryEntry& entry, const SpectrumSummary& summary,
                                        const MatchOptions& options) {
  double threshold = list.noise;
  if (options.damped)
    threshold = static_cast<int>(threshold * kAbundanceScale /
                                 (options.damping * threshold + kAbundanceScale));

  double s1 = 0, s2 = 0, s3 = 0, d1 = 0, d2 = 0;
  double a = summary.weighted_clean_sum;
  double reverse_numerator = 0, reverse_denominator = 0;
  double clean_match_sum = 0, largest_clean_match = 0, root_sum = 0;
  double cap_sum = 0, flagged_matched = 0;
  ComparisonFigures figures;
  int matched = 0;
  for (const LibraryPeak& peak : entry.peaks) {
    if (!in_search_range(list, peak.mz)) continue;
    double y = spectrum_at(list, peak.mz);
    double l = peak.abundance;
    char flag = flag_at(list, peak.mz);
    if (y == 0 && is_clean(flag)) {
      // A clean peak the spectrum lacks adds nothing but its share of the library sums; most
      // peaks of most entries are of this kind.
      if (options.damped) l = damp(l, options.damping);
      double lw = l * weight(peak.mz, options);
      figures.library_sum += l;
      double share = static_cast<int>(l) > threshold ? lw : lw / 2;
      d1 += share;
      d2 += share;
      continue;
    }
    double v = flag_root_at(list, peak.mz);
    if (is_clean(flag) && options.damped) {
      y = damp(y, options.damping);
      l = damp(l, options.damping);
    }
    double w = weight(peak.mz, options);
    double yw = y * w;
    double lw = l * w;
    if (is_flagged(flag) && y > l) {
      cap_sum += lw - yw;
      yw = lw;
    }
    figures.library_sum += l;
    double c = yw * lw > 0 ? std::sqrt(yw * lw) : 0.0;
    if (is_clean(flag) && c > 0) {
      clean_match_sum += c;
      root_sum += std::sqrt(l * y);
      ++matched;
      largest_clean_match = std::max(largest_clean_match, c);
    }
    if (flag == kFlagUncertain) {
      double r = std::min(yw / (yw + lw), 0.5);
      d1 += (1 - r) * lw;
      d2 += (1 - r) * lw;
    } else if (y != 0 || static_cast<int>(l) > threshold) {
      double shrink = flag_value_shrink(v);
      s1 += c;
      s2 += c / shrink;
      d1 += lw;
      d2 += lw;
      if (is_flagged(flag)) {
        a += yw;
        flagged_matched += yw;
      } else {
        s3 += c;
      }
      if (y != 0) {
        reverse_denominator += yw;
        reverse_numerator += is_flagged(flag) ? c / shrink : c;
      }
    } else {
      d1 += lw / 2;  // a flagged peak the spectrum lacks; the clean ones took the way above
    }
  }

  figures.peak_spread = largest_clean_match > 0 ? clean_match_sum / largest_clean_match : 0.0;
  double flagged_base = summary.weighted_flagged_sum + cap_sum;
  figures.flagged_share = summary.weighted_flagged_sum == 0 || flagged_base <= 0
                              ? 1.0
                              : std::min(flagged_matched / flagged_base, 1.0);

  hit->weighted_factor = ratio_or_zero(100 * s1 * s1, d1 * a);
  hit->noise_weighted_factor = ratio_or_zero(100 * s2 * s2, d1 * a);
  hit->noise_weight_term = hit->noise_weighted_factor - hit->weighted_factor;
  hit->reverse_factor =
      ratio_or_zero(100 * reverse_numerator * reverse_numerator, d1 * reverse_denominator);
  hit->clean_factor = ratio_or_zero(100 * s3 * s3, d2 * summary.weighted_clean_sum);
  hit->simple_factor =
      ratio_or_zero(100 * root_sum * root_sum, figures.library_sum * summary.clean_sum);
  hit->matched_clean_peaks = matched;
  hit->spectrum_clean_sum = summary.clean_sum;
  return figures;
}

int judge_hit(SearchHit* hit, const SearchHitList& list, const LibraryEntry& entry,
              const ComparisonFigures& figures, int first_mz, const MatchOptions& options) {
  hit->rsn_mz = entry.rsn_mz;
  double share = figures.flagged_share;
  double net = share * hit->noise_weighted_factor + (1 - share) * hit->clean_factor;
  hit->mixture_term = net - hit->noise_weighted_factor;
  if (options.mass_weighting &&
      !adjust_weighted(hit, list, entry, figures, first_mz, options, net)) {
    hit->net_factor = net;
    return 0;
  }
  if (list.retention.retention_window && list.analysis_type != kAnalysisInternalStandards) {
    hit->retention_penalty = retention_penalty(list.retention, entry.retention_index,
                                               entry.retention_window, entry.retention_time);
    net += hit->retention_penalty;
  }
  net = std::min(net, kMaxNetFactor);
  hit->net_factor = net;
  if (entry.reverse_only)
    return hit->reverse_factor + hit->retention_penalty >= list.min_match_factor &&
           net >= list.min_net_match_factor;
  return net >= list.min_match_factor;
}

namespace {

constexpr std::size_t kCandidatesPerPart = 256;  // fewer are not worth handing to another thread
constexpr int kPartsPerThread = 4;               // small parts even out the threads' loads
// A search with less work than this (its candidates times the query's peaks) runs on the caller
// alone: waking the workers would cost more than they save.
constexpr std::size_t kPooledWork = 200'000;

// An entry that the comparison judged a hit, with the best factors of its part up to it.
struct JudgedEntry {
  std::int32_t entry = 0;
  SearchHit hit;
  double best_net_factor = 0;
  double best_reverse_factor = 0;
};

// An entry whose bound says that the early reject gives it up, left out of the comparison. A
// search may keep nearly every candidate so: the bound is kept as floats rounded up, which still
// bound the factors, in half the room.
struct SkippedEntry {
  SkippedEntry(std::int32_t row, const MatchBound& bound) : entry(row) { bound_by(bound); }
  void bound_by(const MatchBound& bound) {
    net = float_at_or_above(bound.net);
    reverse = float_at_or_above(bound.reverse);
    head_only = bound.head_only;
  }

  std::int32_t entry = 0;
  float net = 0;           // at or above MatchBound::net
  float reverse = 0;       // at or above MatchBound::reverse
  bool head_only = false;  // as MatchBound::head_only
  bool compared = false;   // by complete_best_factors
};

// What the comparison found in one run of consecutive candidates.
struct SearchPart {
  std::vector<JudgedEntry> judged;
  platform::LargeVector<SkippedEntry> skipped;
  double best_net_factor = 0;
  double best_reverse_factor = 0;

  // Empties the part for the next search of the list, keeping its room; its best factors start
  // at the list's.
  void reset(const SearchHitList& list) {
    judged.clear();
    skipped.clear();
    best_net_factor = list.best_net_factor;
    best_reverse_factor = list.best_reverse_factor;
  }
};

// True when an entry with this bound may raise a best factor above these: one whose bounds do not
// exceed them never does.
bool may_raise(const SkippedEntry& skipped, double best_net_factor, double best_reverse_factor) {
  return skipped.net > best_net_factor || skipped.reverse > best_reverse_factor;
}

// Screens the candidates [begin, end) and compares and judges those that pass, but for the ones
// whose bound (when `bounded`) lies below the early reject. Reads the list and the store only.
// Of those it keeps only the ones that may raise the best factors the part starts with or those of
// the entries it compared before them: a search counts the best factors of all entries up to the
// one that fills its list, so a kept entry's predecessors in the part count whenever it does.
void compare_candidates(const LibraryStore& store, const SearchIndex& index,
                        const QueryBounds& bounds, bool bounded, const SearchHitList& list,
                        const ScreenSpectrum& screen_spectrum,
                        const platform::LargeVector<std::int32_t>& candidates, std::size_t begin,
                        std::size_t end, int first_mz, const SpectrumSummary& summary,
                        const MatchOptions& options, SearchPart& part) {
  // Scratch that each thread keeps, so that a search allocates nothing once the first is done.
  thread_local std::vector<std::int32_t> screened;
  thread_local platform::LargeVector<MatchBound> bound;
  screened.clear();
  for (std::size_t i = begin; i < end; ++i)
    if (screen_passes(index.screen(static_cast<std::size_t>(candidates[i])), screen_spectrum))
      screened.push_back(candidates[i]);
  if (bounded) bounds.compute(screened, bound);
  part.skipped.reserve(part.skipped.size() + screened.size());
  for (std::size_t k = 0; k < screened.size(); ++k) {
    const std::int32_t index = screened[k];
    if (bounded && bounds.rejected(index, bound[k])) {
      const SkippedEntry skipped(index, bound[k]);
      if (may_raise(skipped, part.best_net_factor, part.best_reverse_factor))
        part.skipped.push_back(skipped);
      continue;
    }
    const LibraryEntry& entry = store.entries[static_cast<std::size_t>(index)];
    SearchHit hit;
    ComparisonFigures figures = compute_match_factors(&hit, list, entry, summary, options);
    int judged = judge_hit(&hit, list, entry, figures, first_mz, options);
    part.best_net_factor = std::max(part.best_net_factor, hit.net_factor);
    part.best_reverse_factor = std::max(part.best_reverse_factor, hit.reverse_factor);
    if (judged) part.judged.push_back({index, hit, part.best_net_factor, part.best_reverse_factor});
  }
}

void raise_best_factors(SearchHitList* list, double net_factor, double reverse_factor) {
  list->best_net_factor = std::max(list->best_net_factor, net_factor);
  list->best_reverse_factor = std::max(list->best_reverse_factor, reverse_factor);
}

// Takes the judged entries in library order, as a search of one entry after the other would: the
// record texts are read here, and the search ends at the list's most hits, with the best factors
// of the entries compared up to then. False once the list is full, with `last` the entry whose hit
// filled it.
bool take_hits(LibraryStore& store, SearchHitList* list, const SearchPart& part, int max_hits,
               std::int32_t& last) {
  for (const JudgedEntry& judged : part.judged) {
    raise_best_factors(list, judged.best_net_factor, judged.best_reverse_factor);
    const LibraryEntry& entry = store.entries[static_cast<std::size_t>(judged.entry)];
    SearchHit& hit = list->hits[list->hit_count];
    hit = judged.hit;
    // A hit whose record text cannot be read is left out; the others still count.
    if (read_entry_details(store.texts, entry.text_position, &hit,
                           store.library_paths[entry.library], entry.library,
                           list->retention.ri_number) != 0)
      continue;
    hit.library_index = entry.record_number;
    hit.library = entry.library;
    hit.log = entry.log;
    hit.calib = entry.calib;
    hit.rf = entry.rf;
    hit.rc = entry.rc;
    if (hit.net_factor >= list->min_match_factor || entry.reverse_only) ++list->hit_count;
    if (list->hit_count >= max_hits) {
      last = judged.entry;
      return false;
    }
  }
  raise_best_factors(list, part.best_net_factor, part.best_reverse_factor);
  return true;
}

// The best factors of a search as far as it has come, raised by the runs of complete_best_factors
// side by side. They only grow, so that whatever value a run reads lies at or below the final one.
class SharedBestFactors {
 public:
  SharedBestFactors(double net, double reverse) : net_(net), reverse_(reverse) {}
  double net() const { return net_.load(std::memory_order_relaxed); }
  double reverse() const { return reverse_.load(std::memory_order_relaxed); }
  void raise(double net, double reverse) {
    raise(net_, net);
    raise(reverse_, reverse);
  }

 private:
  static void raise(std::atomic<double>& best, double value) {
    double seen = best.load(std::memory_order_relaxed);
    while (value > seen && !best.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
  }
  std::atomic<double> net_;
  std::atomic<double> reverse_;
};

// Raises the best factors as a comparison of the skipped entries [first, last) would have: an
// entry whose bound does not exceed a best factor cannot raise it; the others are compared after
// all, highest bound first, until the bounds of the rest no longer exceed the best factors. A
// bound from an entry's largest peaks alone is made whole before the entry is compared, which
// costs less and often spares the comparison. Other runs may raise the best factors meanwhile: an
// entry left out then still lies at or below the final ones.
void complete_best_factors(const LibraryStore& store, const QueryBounds& bounds,
                           const SearchHitList& list, SkippedEntry* first, SkippedEntry* last,
                           SharedBestFactors& best, int first_mz, const SpectrumSummary& summary,
                           const MatchOptions& options) {
  auto compare = [&](SkippedEntry& s) {
    const LibraryEntry& entry = store.entries[static_cast<std::size_t>(s.entry)];
    SearchHit hit;
    ComparisonFigures figures = compute_match_factors(&hit, list, entry, summary, options);
    judge_hit(&hit, list, entry, figures, first_mz, options);  // gives the entry up early
    best.raise(hit.net_factor, hit.reverse_factor);
    s.compared = true;
  };
  // Compares the entries whose `bound` exceeds the best factor `factor` gives, highest first,
  // while it does.
  auto compare_while_above = [&](float SkippedEntry::*bound,
                                 double (SharedBestFactors::*factor)() const) {
    auto lower = [&](const SkippedEntry& a, const SkippedEntry& b) { return a.*bound < b.*bound; };
    const auto above = std::partition(
        first, last, [&](const SkippedEntry& s) { return s.*bound > (best.*factor)(); });
    std::make_heap(first, above, lower);
    auto end = above;
    while (end != first && (*first).*bound > (best.*factor)()) {
      std::pop_heap(first, end, lower);
      --end;
      if (!end->head_only) {
        compare(*end);
      } else {
        end->bound_by(bounds.bound(end->entry));
        if ((*end).*bound > (best.*factor)()) std::push_heap(first, ++end, lower);
      }
    }
    last = std::remove_if(first, last, [](const SkippedEntry& s) { return s.compared; });
  };
  compare_while_above(&SkippedEntry::net, &SharedBestFactors::net);
  compare_while_above(&SkippedEntry::reverse, &SharedBestFactors::reverse);
}

// complete_best_factors over runs of the skipped entries side by side, which share the best
// factors: each entry is left out only at or below a value that the final best factors reach, so
// they end as the highest factors of all the entries, as one run over every entry gives.
void complete_best_factors(const LibraryStore& store, const QueryBounds& bounds,
                           SearchHitList* list, platform::LargeVector<SkippedEntry>& skipped, int first_mz,
                           const SpectrumSummary& summary, const MatchOptions& options,
                           platform::ThreadPool& pool) {
  constexpr std::size_t kSkippedPerPart = 512;  // fewer are not worth handing to another thread
  SharedBestFactors best(list->best_net_factor, list->best_reverse_factor);
  pool.run_ranges(skipped.size(), kSkippedPerPart, [&](int, std::size_t begin, std::size_t end) {
    complete_best_factors(store, bounds, *list, skipped.data() + begin, skipped.data() + end, best,
                          first_mz, summary, options);
  });
  raise_best_factors(list, best.net(), best.reverse());
}

}  // namespace

int search_library(LibraryStore& store, SearchHitList* list, int first_mz,
                   const MatchOptions& options, platform::ThreadPool& pool) {
  MatchOptions undamped = options;
  undamped.damped = false;
  const SpectrumSummary summary = summarise_spectrum(*list, first_mz, undamped);
  const int max_hits = std::clamp(list->max_hits, 0, kMaxSearchHits);
  if (list->hit_count >= max_hits) return list->hit_count;

  const std::shared_ptr<const SearchIndex> index =
      store.screen_index.prepare(store.entries, list->mz_range[0], list->mz_range[1], pool);
  // Kept by the calling thread, as the parts' scratch is. The parts reach them through these
  // references: a thread_local named in the parts would be the worker's own.
  thread_local platform::LargeVector<std::int32_t> kept_candidates;
  thread_local std::vector<SearchPart> kept_parts;
  thread_local platform::LargeVector<SkippedEntry> kept_skipped;
  thread_local QueryBounds kept_bounds;
  platform::LargeVector<std::int32_t>& candidates = kept_candidates;
  std::vector<SearchPart>& found = kept_parts;
  platform::LargeVector<SkippedEntry>& skipped = kept_skipped;
  QueryBounds& bounds = kept_bounds;
  index->candidates(*list, candidates);
  const bool bounded = undamped.mass_weighting && bounds.start(index->bounds(), *list, summary);

  // The parts are compared side by side and taken in order, so that the hits are those of one
  // entry after the other, whatever the number of threads.
  const std::size_t work =
      candidates.size() * static_cast<std::size_t>(std::max(summary.peak_count, 1));
  const std::size_t most_parts =
      work < kPooledWork ? 1 : static_cast<std::size_t>(pool.threads()) * kPartsPerThread;
  const std::size_t parts =
      std::clamp<std::size_t>(candidates.size() / kCandidatesPerPart, 1, most_parts);
  const ScreenSpectrum screen_spectrum(*list);
  // Parts beyond this search's stay, so that their room serves the next search with more.
  if (found.size() < parts) found.resize(parts);
  for (std::size_t p = 0; p < parts; ++p) found[p].reset(*list);
  pool.run(static_cast<int>(parts), [&](int part) {
    const std::size_t p = static_cast<std::size_t>(part);
    compare_candidates(store, *index, bounds, bounded, *list, screen_spectrum, candidates,
                       candidates.size() * p / parts, candidates.size() * (p + 1) / parts, first_mz,
                       summary, undamped, found[p]);
  });
  std::int32_t last = std::numeric_limits<std::int32_t>::max();
  const std::span<const SearchPart> searched(found.data(), parts);
  for (const SearchPart& part : searched)
    if (!take_hits(store, list, part, max_hits, last)) break;
  // The best factors are those of the entries up to the one that filled the list.
  skipped.clear();
  for (const SearchPart& part : searched)
    for (const SkippedEntry& entry : part.skipped)
      if (entry.entry < last &&
          may_raise(entry, list->best_net_factor, list->best_reverse_factor))
        skipped.push_back(entry);
  complete_best_factors(store, bounds, list, skipped, first_mz, summary, undamped, pool);
  return list->hit_count;
}
