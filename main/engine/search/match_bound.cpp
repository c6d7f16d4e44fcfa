// Bounding what entries can score against a query from their peaks at the query's m/z values.
//
// The bound. Take an entry's peaks in the search range, with weight W = m/z^2, lw = W l and
// yw = W y (y capped at l for a flagged peak), and sort them into
//   P  the peaks the spectrum has (y > 0, flag not 'U'): Pc the clean ones, Pf the flagged ones,
//   U  the peaks at m/z the spectrum flags 'U',
//   Z  the others, which the spectrum lacks (y = 0): Zc clean, Zf flagged.
// With c = sqrt(yw lw), shrink = 1 + 0.2 sqrt(flag value) >= 1, r = min(yw / (yw + lw), 1/2) and
// share = lw when l > noise, else lw / 2, the comparison builds
//   D1 = sum_P lw + sum_U (1 - r) lw + sum_Z share
//   D2 = sum_P lw + sum_U (1 - r) lw + sum_Zc share + sum_Zf (lw when l > noise, else 0)
//   noise-weighted NW = 100 S2^2 / (D1 A),  S2 = sum_P c / shrink,  A = Wc + sum_Pf yw
//   clean match    CM = 100 S3^2 / (D2 Wc), S3 = sum_Pc c
//   reverse        FR = 100 Rn^2 / (D1 Rd), Rn = sum_Pc c + sum_Pf c / shrink,  Rd = sum_P yw
// (Wc the spectrum's weighted clean sum). Every numerator, A, Rd, the flagged share s and the count
// of matched clean peaks are sums over P alone, which the entry's peaks at the query's m/z yield
// exactly, up to rounding; S2 <= Rn as shrink >= 1. U and Z peaks only add to the denominators, and
// at least: (1 - r) lw >= lw / 2, and sum_Z share >= Z - min(Z, Q) / 2 where Z is the weight of
// every peak in range less sum_P lw and sum_U lw, and Q >= sum_{Z, l <= noise} lw is the weight of
// the entry's peaks up to the next kept abundance level at or above the noise less that of its P
// and U peaks there; the same for D2 with Zc = Z - sum_Zf lw. A smaller denominator gives a larger
// factor, so NW, CM and FR are at most the factors of these sums. The net factor where the early
// reject judges the entry is
//   N0 = s NW + (1 - s) CM,  N1 = max(N0, N0 + 0.3 (FR - N0)),  N2 = p(matched) N1,
//   N3 = N2 + PU,  N4 = t N3,
// each step increasing in its inputs (0 <= s <= 1, N1 >= 0, t > 0), with p from the exact count and
// PU and t the same for every entry: N4 and FR are at most their bounds. The early reject gives an
// entry up when MINMF - 20 > N4 (FR for a reverse-only entry), so an entry whose bound lies below
// that level is never a hit, and the figures it would have recorded (N4 and FR) lie at or below the
// bounds. The sums of whole weights are exact in double; the others are given room for rounding.
// A first, looser bound reads only an entry's largest peaks (head_bound_of), so that most entries
// are given up without reading the rest.
#include "main/engine/search/match_bound.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "main/engine/search/library_search.h"
#include "main/engine/search/library_store.h"
#include "main/engine/search/match_terms.h"

namespace {

// Sums taken in another order than the comparison's round differently; the bound leaves room.
constexpr double kRoundingRoom = 1e-9;
constexpr int kLowestQueryMz = 1;  // a peak at m/z 0 weighs nothing in any comparison
constexpr int kAbundanceRoots = kLibraryAbundanceScale + 1;
// A query place for every m/z below the query's length, and one more that every larger m/z (and
// every negative one, read as unsigned) finds: it is never a query m/z, so it holds the place of
// zero terms. The table is small, so that it stays in the cache and is quickly made.
constexpr std::size_t kQuerySlots = 2048;
static_assert(kSearchSpectrumLength < static_cast<int>(kQuerySlots));

std::size_t query_slot(std::int16_t mz) {
  return std::min<std::size_t>(static_cast<std::uint16_t>(mz), kQuerySlots - 1);
}

double with_room(double bound) {
  return bound + std::abs(bound) * kRoundingRoom + kRoundingRoom;
}

float rounded_down(double value) {
  float near = static_cast<float>(value);
  return near > value ? std::nextafter(near, -std::numeric_limits<float>::infinity()) : near;
}

// The levels are 2^k - 1 up to 511, so that an abundance's level is its bit width, then 999.
static_assert(kWeightLevel[kWeightLevels - 2] == 511 &&
              kWeightLevel[kWeightLevels - 1] == kLibraryAbundanceScale);

// The first kept level at or above the abundance, or kWeightLevels for none.
int weight_level_of(int abundance) {
  if (abundance <= 0) return 0;
  if (abundance > kWeightLevel[kWeightLevels - 1]) return kWeightLevels;
  return std::min(static_cast<int>(std::bit_width(static_cast<unsigned>(abundance))),
                  kWeightLevels - 1);
}

// The level whose weights hold every peak of abundance at or below the noise (l <= noise is
// l <= floor(noise) for whole abundances); the last level for a noise that is not a number.
int noise_level_of(double noise) {
  const double floor = std::floor(noise);
  for (int k = 0; k < kWeightLevels; ++k)
    if (kWeightLevel[k] >= floor) return k;
  return kWeightLevels - 1;
}

// sqrt of every abundance an entry holds.
const std::array<double, kAbundanceRoots>& abundance_roots() {
  static const auto roots = [] {
    std::array<double, kAbundanceRoots> made{};
    for (std::size_t l = 0; l < made.size(); ++l) made[l] = std::sqrt(static_cast<double>(l));
    return made;
  }();
  return roots;
}

}  // namespace

namespace {

// True when no two of the peaks share an m/z.
bool distinct_mz(LibraryPeaks peaks) {
  // The mark of an m/z is the number of the call that saw it last, so that nothing is cleared.
  thread_local std::vector<std::uint32_t> seen(std::size_t{1} << 16, 0);
  thread_local std::uint32_t call = 0;
  if (++call == 0) {
    std::fill(seen.begin(), seen.end(), 0);
    call = 1;
  }
  for (const LibraryPeak& peak : peaks) {
    std::uint32_t& mark = seen[static_cast<std::uint16_t>(peak.mz)];
    if (mark == call) return false;
    mark = call;
  }
  return true;
}

}  // namespace

EntryWeights entry_weights(const LibraryEntry& entry, double low, double high) {
  // The weights are whole numbers: summed exactly as integers, then rounded once.
  std::int64_t total = 0, head = 0, tail = 0;
  int tail_top = 0;
  std::int64_t at_level[kWeightLevels + 1] = {};
  for (std::size_t i = 0; i < entry.peaks.size(); ++i) {
    const LibraryPeak& peak = entry.peaks[i];
    if (!(peak.mz >= low && peak.mz <= high)) continue;  // as the search tests its range
    const std::int64_t lw = std::int64_t{peak.mz} * peak.mz * peak.abundance;
    total += lw;
    at_level[weight_level_of(peak.abundance)] += lw;
    if (i < kHeadPeaks) {
      head += lw;
    } else {
      tail += lw;
      tail_top = std::max<int>(tail_top, peak.abundance);
    }
  }
  EntryWeights weights;
  weights.total = rounded_down(static_cast<double>(total));
  std::int64_t up_to = 0;
  for (int k = 0; k < kWeightLevels; ++k) {
    up_to += at_level[k];
    weights.up_to[k] = float_at_or_above(static_cast<double>(up_to));
  }
  weights.head = rounded_down(static_cast<double>(head));
  weights.tail_low = rounded_down(static_cast<double>(tail));
  weights.tail_high = float_at_or_above(static_cast<double>(tail));
  weights.tail_top = static_cast<std::int16_t>(tail_top);
  weights.distinct = distinct_mz(entry.peaks);
  return weights;
}

float float_at_or_above(double value) {
  float near = static_cast<float>(value);
  return near < value ? std::nextafter(near, std::numeric_limits<float>::infinity()) : near;
}

bool rejected_early(const MatchBound& bound, const SearchHitList& list, bool reverse_only) {
  if (!(list.signal_fraction > 0)) return true;  // no entry passes without a clean share
  return early_reject_level(list) > (reverse_only ? bound.reverse : bound.net);
}

bool rejected_early(const MatchBound& bound, const SearchHitList& list, const LibraryEntry& entry) {
  return rejected_early(bound, list, entry.reverse_only != 0);
}

void MatchBounds::prepare(const LibraryEntries& entries, double low, double high,
                          platform::ThreadPool& pool) {
  entries_ = &entries;
  weights_ = UnfilledArray<EntryWeights>(entries.size());
  heads_ = UnfilledArray<LibraryPeak>(entries.size() * kHeadPeaks);
  // One flag a part, as char: the parts write their own side by side.
  std::vector<char> in_range(
      static_cast<std::size_t>(pool.range_count(entries.size(), kEntriesPerPart)), 1);
  pool.run_ranges(entries.size(), kEntriesPerPart,
                  [&](int part, std::size_t begin, std::size_t end) {
                    for (std::size_t i = begin; i < end; ++i) {
                      const LibraryEntry& entry = entries[i];
                      EntryWeights weights = entry_weights(entry, low, high);
                      weights.reverse_only = entry.reverse_only != 0;
                      weights_.fill(i, weights);
                      for (const LibraryPeak& peak : entry.peaks)
                        if (peak.abundance < 1 || peak.abundance > kLibraryAbundanceScale)
                          in_range[static_cast<std::size_t>(part)] = 0;
                      for (std::size_t k = 0; k < kHeadPeaks; ++k)
                        heads_.fill(i * kHeadPeaks + k,
                                    k < entry.peaks.size() ? entry.peaks[k] : LibraryPeak());
                    }
                  });
  abundances_in_range_ =
      std::all_of(in_range.begin(), in_range.end(), [](char in) { return in != 0; });
}

QueryBounds::PeakTerms QueryBounds::terms_of(const QueryPeak& q) {
  PeakTerms terms;
  switch (q.kind) {
    case QueryKind::kClean:
      terms.clean_root = q.root_weight;
      terms.clean_weighted = q.weighted;
      terms.clean_weight = q.weight;
      terms.clean = 1;
      break;
    case QueryKind::kFlagged:
      terms.flagged_weight = q.weight;
      terms.flagged_shrunk = q.shrunk_weight;
      terms.flagged_value = q.whole_value;
      break;
    case QueryKind::kUncertain:
      terms.uncertain_weight = q.weight;
      break;
    case QueryKind::kFlaggedAbsent:
      terms.absent_weight = q.weight;
      return terms;  // a peak the spectrum lacks is not counted as quiet
  }
  terms.quiet_weight = q.weight;
  return terms;
}

std::span<const LibraryPeak> MatchBounds::head(std::int32_t row) const {
  return std::span<const LibraryPeak>(heads_.data() + static_cast<std::size_t>(row) * kHeadPeaks,
                                      kHeadPeaks);
}

// The query's m/z in range where the spectrum has a value or a flag; false for a negative value.
bool QueryBounds::query_peaks(const SearchHitList& list) {
  // Only the places of the last query are cleared: the table stays 0 elsewhere.
  if (query_at_.empty()) query_at_.assign(kQuerySlots, 0);
  for (const QueryPeak& q : query_) query_at_[static_cast<std::size_t>(q.mz)] = 0;
  query_.clear();
  terms_.assign(1, PeakTerms());
  for (int mz = kLowestQueryMz; mz < kSearchSpectrumLength; ++mz) {
    if (!in_search_range(list, mz)) continue;
    const double y = spectrum_at(list, mz);
    const char flag = flag_at(list, mz);
    if (y < 0) return false;
    if (y == 0 && flag == 0) continue;
    QueryPeak peak;
    peak.mz = mz;
    peak.kind = flag == kFlagUncertain ? QueryKind::kUncertain
                : is_clean(flag)       ? QueryKind::kClean
                : y != 0               ? QueryKind::kFlagged
                                       : QueryKind::kFlaggedAbsent;
    peak.weight = static_cast<double>(mz) * mz;
    peak.weighted = y * peak.weight;
    peak.whole_value = static_cast<int>(y);  // a whole number, as the spectrum holds
    peak.root_weight = peak.weight * std::sqrt(y);
    peak.shrunk_weight = peak.weight / flag_value_shrink(flag_root_at(list, mz));
    query_.push_back(peak);
    query_at_[static_cast<std::size_t>(mz)] = static_cast<std::uint16_t>(terms_.size());
    terms_.push_back(terms_of(peak));
  }
  return true;
}

bool QueryBounds::start(const MatchBounds& prepared, const SearchHitList& list,
                        const SpectrumSummary& summary) {
  list_ = nullptr;
  prepared_ = &prepared;
  if (prepared.entries() == nullptr || !prepared.abundances_in_range() || !query_peaks(list))
    return false;
  constants_ = Constants();
  constants_.clean_sum = summary.weighted_clean_sum;
  constants_.flagged_sum = summary.weighted_flagged_sum;
  constants_.purity = list.signal_fraction > 0;
  if (constants_.purity) constants_.purity_term = net_purity_term(list);
  constants_.noise_factor = net_noise_factor(list);
  constants_.level = noise_level_of(list.noise);
  totals_ = QueryTotals();
  for (const QueryPeak& q : query_) {
    if (q.kind == QueryKind::kClean) {
      totals_.clean_roots += q.root_weight;
      totals_.clean_weighted += q.weighted;
    } else if (q.kind == QueryKind::kFlagged) {
      totals_.flagged_roots += q.shrunk_weight * std::sqrt(static_cast<double>(q.whole_value));
      totals_.flagged_weighted += q.weighted;
    } else if (q.kind == QueryKind::kUncertain) {
      totals_.uncertain_weight += q.weight;
    }
  }
  list_ = &list;
  return true;
}

// Adds the peaks at the query's m/z values to the sums. The peaks at the query's m/z are first
// gathered without a test that could be mispredicted, then summed alike whatever their kind.
void QueryBounds::add_sums(std::span<const LibraryPeak> peaks, PeakSums& sum) const {
  const int quiet_level = kWeightLevel[constants_.level];
  const double* roots = abundance_roots().data();
  const std::uint16_t* query_at = query_at_.data();
  const PeakTerms* terms = terms_.data();
  constexpr std::size_t kGathered = 64;
  struct Matched {
    std::uint16_t place;
    std::int16_t abundance;
  };
  Matched matched[kGathered];
  while (!peaks.empty()) {
    const std::size_t count = std::min(peaks.size(), kGathered);
    std::size_t found = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint16_t place = query_at[query_slot(peaks[i].mz)];
      matched[found] = {place, peaks[i].abundance};
      found += place != 0;
    }
    peaks = peaks.subspan(count);
    for (std::size_t i = 0; i < found; ++i) {
      const PeakTerms& t = terms[matched[i].place];
      const int l = matched[i].abundance;
      const double root = roots[l];
      sum.clean_match += t.clean_root * root;
      sum.clean_spectrum += t.clean_weighted;
      sum.clean_library += t.clean_weight * l;
      sum.matched += t.clean;
      // The spectrum's value is capped at the library's: y' = min(y, l), c = W sqrt(y' l).
      const int capped = std::min(t.flagged_value, l);
      sum.flagged_shrunk += t.flagged_shrunk * roots[capped] * root;
      sum.flagged_spectrum += t.flagged_weight * capped;
      sum.cap += t.flagged_weight * (capped - t.flagged_value);
      sum.flagged_library += t.flagged_weight * l;
      sum.uncertain_library += t.uncertain_weight * l;
      sum.flagged_absent_library += t.absent_weight * l;
      sum.quiet_present += (l <= quiet_level ? t.quiet_weight : 0.0) * l;
    }
  }
}

namespace {

// numerator / denominator, or infinity where a zero denominator leaves the factor unbounded.
double ratio_or_unbounded(double numerator, double denominator) {
  if (denominator > 0) return numerator / denominator;
  return numerator > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

QueryBounds::Denominators QueryBounds::least_denominators(const PeakSums& sums, double weight,
                                                          const EntryWeights& weights) const {
  Denominators least;
  least.present = sums.clean_library + sums.flagged_library;
  const double absent = std::max(0.0, weight - least.present - sums.uncertain_library);
  const double quiet =
      std::max(0.0, static_cast<double>(weights.up_to[constants_.level]) - sums.quiet_present);
  const double uncertain = 0.5 * sums.uncertain_library;
  least.d1 = least.present + uncertain + absent - 0.5 * std::min(absent, quiet);
  const double clean_absent = std::max(0.0, absent - sums.flagged_absent_library);
  least.d2 = least.present + uncertain + clean_absent - 0.5 * std::min(clean_absent, quiet);
  return least;
}

// The bound from the head's sums alone, for an entry whose peaks have distinct m/z. A tail peak
// adds its whole weight lw to D1 but for a quiet one (l <= noise, share lw / 2) or one at a 'U'
// m/z ((1 - r) lw >= lw / 2), and at least lw / 2 in any case; to D2 its whole weight but half for
// a 'U' one and nothing for a quiet one. The tail's quiet weight is at most the entry's weight up
// to the noise level, its 'U' weight at most its largest abundance times the W of the 'U' m/z; the
// head's quiet allowance Q counts the tail's quiet weight too, which only lowers the denominators.
// So the head's denominators plus those least shares of the tail stay below the whole ones. The
// tail's c = W sqrt(y l) sum to at most sqrt(largest tail abundance) times the query's W sqrt(y)
// (distinct m/z meet each query m/z once), and by Cauchy-Schwarz to at most sqrt(yw of the query
// m/z the head leaves * tail lw); the flagged ones, shrunk, likewise. A and Rd only grow with the
// tail, and FR <= 100 sum_P lw / D1 as Rn^2 <= Rd sum_P lw. Split into the head's and the tail's
// parts, (x + t)^2 / (p + q) <= x^2 / p + t^2 / q (p, q > 0; t = 0 where q = 0), and the tail's
// t^2 / q is at most its lw by Cauchy-Schwarz: so Rn^2 / Rd <= Rn_head^2 / Rd_head + tail lw,
// and, with the tail's flagged matches t and their yw q taken apart from the rest of S2 and A,
// S2^2 / A <= (S2_head + tail clean c)^2 / A_head + tail lw. With the flagged share unknown the
// mixed factor is at most the larger of NW and CM, and p(matched) is at most 1.
MatchBound QueryBounds::head_bound_of(const PeakSums& head, const EntryWeights& weights) const {
  const Constants& s = constants_;
  const QueryTotals& q = totals_;
  const Denominators least = least_denominators(head, weights.head, weights);
  const double present = least.present;
  const double tail_low = weights.tail_low;
  const double tail = weights.tail_high;
  const double tail_quiet = std::min(tail, static_cast<double>(weights.up_to[s.level]));
  const double tail_uncertain = std::min(tail, weights.tail_top * q.uncertain_weight);
  const double d1 =
      least.d1 + std::max(0.5 * tail_low, tail_low - 0.5 * (tail_quiet + tail_uncertain));
  const double d2 = least.d2 + std::max(0.0, tail_low - tail_quiet - 0.5 * tail_uncertain);

  const double top_root = abundance_roots()[static_cast<std::size_t>(weights.tail_top)];
  const double clean_left = std::max(0.0, q.clean_weighted - head.clean_spectrum);
  const double tail_clean = std::min(top_root * q.clean_roots, std::sqrt(clean_left * tail));
  const double tail_all = std::min(top_root * (q.clean_roots + q.flagged_roots),
                                   std::sqrt((clean_left + q.flagged_weighted) * tail));
  const double shrunk = head.clean_match + head.flagged_shrunk + tail_all;
  const double clean_match = head.clean_match + tail_clean;

  const double head_shrunk = head.clean_match + head.flagged_shrunk;
  const double a = s.clean_sum + head.flagged_spectrum;
  double noise_weighted = ratio_or_unbounded(100 * shrunk * shrunk, d1 * a);
  if (a > 0) {
    const double apart = head_shrunk + tail_clean;  // all of S2 but the tail's flagged matches
    noise_weighted =
        std::min(noise_weighted, ratio_or_unbounded(100 * (apart * apart / a + tail), d1));
  }
  const double clean = ratio_or_unbounded(100 * clean_match * clean_match, d2 * s.clean_sum);
  const double spectrum = head.clean_spectrum + head.flagged_spectrum;
  double reverse = std::min(100.0, ratio_or_unbounded(100 * (present + tail), d1));
  if (spectrum > 0) {
    reverse = std::min(reverse, 100 * shrunk * shrunk / (d1 * spectrum));
    reverse = std::min(reverse,
                       ratio_or_unbounded(100 * (head_shrunk * head_shrunk / spectrum + tail), d1));
  }

  MatchBound bound;
  bound.head_only = true;
  bound.reverse = with_room(reverse);
  if (!s.purity) {
    bound.net = std::numeric_limits<double>::lowest();  // what every entry records
    return bound;
  }
  const double mixed = std::max(noise_weighted, clean);
  const double reversed = std::max(mixed, mixed + kReverseShare * (reverse - mixed));
  bound.net = with_room(s.noise_factor * (reversed + s.purity_term));
  return bound;
}

MatchBound QueryBounds::bound_of(const PeakSums& sums, const EntryWeights& weights) const {
  const Constants& s = constants_;
  const Denominators least = least_denominators(sums, weights.total, weights);
  const double d1 = least.d1;
  const double d2 = least.d2;

  const double shrunk = sums.clean_match + sums.flagged_shrunk;
  const double a = s.clean_sum + sums.flagged_spectrum;
  const double noise_weighted = ratio_or_zero(100 * shrunk * shrunk, d1 * a);
  const double clean = ratio_or_zero(100 * sums.clean_match * sums.clean_match, d2 * s.clean_sum);
  const double reverse =
      ratio_or_zero(100 * shrunk * shrunk, d1 * (sums.clean_spectrum + sums.flagged_spectrum));
  const double flagged_base = s.flagged_sum + sums.cap;
  const double share = s.flagged_sum == 0 || flagged_base <= 0
                           ? 1.0
                           : std::min(sums.flagged_spectrum / flagged_base, 1.0);

  MatchBound bound;
  bound.reverse = with_room(reverse);
  if (!s.purity) {
    bound.net = std::numeric_limits<double>::lowest();  // what every entry records
    return bound;
  }
  const double mixed = share * noise_weighted + (1 - share) * clean;
  const double reversed = std::max(mixed, mixed + kReverseShare * (reverse - mixed));
  bound.net =
      with_room(s.noise_factor * (peak_count_factor(sums.matched) * reversed + s.purity_term));
  return bound;
}

MatchBound QueryBounds::bound(std::int32_t row) const {
  PeakSums sums;
  add_sums((*prepared_->entries())[static_cast<std::size_t>(row)].peaks, sums);
  return bound_of(sums, prepared_->weights(row));
}

std::optional<MatchBound> QueryBounds::head_bound(std::int32_t row) const {
  if (list_ == nullptr) return std::nullopt;
  const EntryWeights& weights = prepared_->weights(row);
  if (weights.tail_top == 0 || !weights.distinct) return std::nullopt;
  PeakSums sums;
  add_sums(prepared_->head(row), sums);
  return head_bound_of(sums, weights);
}

void QueryBounds::compute(std::span<const std::int32_t> rows,
                          platform::LargeVector<MatchBound>& bounds) const {
  bounds.clear();
  if (list_ == nullptr) return;
  bounds.reserve(rows.size());
  constexpr std::size_t kAhead = 8;  // rows whose head and weights are fetched ahead of use
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::int32_t row = rows[k];
    if (k + kAhead < rows.size()) {
      const std::int32_t ahead = rows[k + kAhead];
      __builtin_prefetch(prepared_->head(ahead).data());
      __builtin_prefetch(&prepared_->weights(ahead));
    }
    const EntryWeights& weights = prepared_->weights(row);
    PeakSums sums;
    add_sums(prepared_->head(row), sums);
    // Most entries are given up on their largest peaks; the others are summed whole.
    if (weights.tail_top > 0 && weights.distinct) {
      const MatchBound first = head_bound_of(sums, weights);
      if (rejected_early(first, *list_, weights.reverse_only)) {
        bounds.push_back(first);
        continue;
      }
    }
    const LibraryPeaks peaks = (*prepared_->entries())[static_cast<std::size_t>(row)].peaks;
    if (peaks.size() > kHeadPeaks)
      add_sums(std::span<const LibraryPeak>(peaks).subspan(kHeadPeaks), sums);
    bounds.push_back(bound_of(sums, weights));
  }
}
