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
// of matched clean peaks are sums over P alone, which the m/z-inverted index yields exactly, up to
// rounding; S2 <= Rn as shrink >= 1. U and Z peaks only add to the denominators, and at least:
// (1 - r) lw >= lw / 2, and sum_Z share >= Z - min(Z, Q) / 2 where Z is the weight of every peak in
// range less sum_P lw and sum_U lw, and Q >= sum_{Z, l <= noise} lw is the weight of the entry's
// peaks up to the next kept abundance level at or above the noise less that of its P and U peaks
// there; the same for D2 with Zc = Z - sum_Zf lw. A smaller denominator gives a larger factor, so
// NW, CM and FR are at most the factors of these sums. The net factor where the early reject
// judges the entry is
//   N0 = s NW + (1 - s) CM,  N1 = max(N0, N0 + 0.3 (FR - N0)),  N2 = p(matched) N1,
//   N3 = N2 + PU,  N4 = t N3,
// each step increasing in its inputs (0 <= s <= 1, N1 >= 0, t > 0), with p from the exact count and
// PU and t the same for every entry: N4 and FR are at most their bounds. The early reject gives an
// entry up when MINMF - 20 > N4 (FR for a reverse-only entry), so an entry whose bound lies below
// that level is never a hit, and the figures it would have recorded (N4 and FR) lie at or below the
// bounds. The sums of whole weights are exact in double; the others are given room for rounding.
#include "main/engine/match_bound.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "main/engine/library_search.h"
#include "main/engine/library_store.h"
#include "main/engine/match_terms.h"

namespace {

// Sums taken in another order than the comparison's round differently; the bound leaves room.
constexpr double kRoundingRoom = 1e-9;
constexpr int kLowestIndexedMz = 1;
// Entries whose sums are gathered in one pass over the m/z lists: few passes, and sums that stay in
// the cache.
constexpr std::size_t kBlockEntries = 2048;

double with_room(double bound) {
  return bound + std::abs(bound) * kRoundingRoom + kRoundingRoom;
}

float rounded_down(double value) {
  float near = static_cast<float>(value);
  return near > value ? std::nextafter(near, -std::numeric_limits<float>::infinity()) : near;
}

float rounded_up(double value) {
  float near = static_cast<float>(value);
  return near < value ? std::nextafter(near, std::numeric_limits<float>::infinity()) : near;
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

// sqrt of every abundance the index holds.
const std::array<double, 1 << PeakIndex::kAbundanceBits>& abundance_roots() {
  static const auto roots = [] {
    std::array<double, 1 << PeakIndex::kAbundanceBits> made{};
    for (std::size_t l = 0; l < made.size(); ++l) made[l] = std::sqrt(static_cast<double>(l));
    return made;
  }();
  return roots;
}

}  // namespace

EntryWeights entry_weights(const LibraryEntry& entry, double low, double high) {
  double total = 0;
  double at_level[kWeightLevels + 1] = {};
  for (const LibraryPeak& peak : entry.peaks) {
    if (!(peak.mz >= low && peak.mz <= high)) continue;  // as the search tests its range
    const double lw = static_cast<double>(peak.mz) * peak.mz * peak.abundance;
    total += lw;
    at_level[weight_level_of(peak.abundance)] += lw;
  }
  EntryWeights weights;
  weights.total = rounded_down(total);
  double up_to = 0;
  for (int k = 0; k < kWeightLevels; ++k) {
    up_to += at_level[k];
    weights.up_to[k] = rounded_up(up_to);
  }
  return weights;
}

bool rejected_early(const MatchBound& bound, const SearchHitList& list, const LibraryEntry& entry) {
  if (!(list.signal_fraction > 0)) return true;  // no entry passes without a clean share
  return early_reject_level(list) > (entry.reverse_only ? bound.reverse : bound.net);
}

void MatchBounds::prepare(const std::vector<LibraryEntry>& entries, double low, double high) {
  weights_.clear();
  weights_.reserve(entries.size());
  for (const LibraryEntry& entry : entries) weights_.push_back(entry_weights(entry, low, high));
}

// The query's m/z in range where the spectrum has a value or a flag; false for a negative value.
bool MatchBounds::query_peaks(const SearchHitList& list) {
  query_.clear();
  for (int mz = kLowestIndexedMz; mz < kSearchSpectrumLength; ++mz) {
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
  }
  return true;
}

bool MatchBounds::start(const SearchHitList& list, const SpectrumSummary& summary,
                        const std::vector<PeakIndexRun>& runs) {
  runs_ = nullptr;
  if (!runs_cover(runs, weights_.size()) || !query_peaks(list)) return false;
  runs_ = &runs;
  constants_ = Constants();
  constants_.clean_sum = summary.weighted_clean_sum;
  constants_.flagged_sum = summary.weighted_flagged_sum;
  constants_.purity = list.signal_fraction > 0;
  if (constants_.purity) constants_.purity_term = net_purity_term(list);
  constants_.noise_factor = net_noise_factor(list);
  constants_.level = noise_level_of(list.noise);
  return true;
}

// Adds the cursor's peaks of the entries [block, block_end) to their sums, which start at the
// block's first entry.
void MatchBounds::add_peaks(Cursor& cursor, std::size_t block, std::size_t block_end,
                            std::vector<PeakSums>& sums) const {
  if (cursor.first >= block_end) return;
  // The query's figures as locals: the sums written in the loop cannot change them.
  const QueryPeak q = *cursor.query;
  const std::uint32_t limit = static_cast<std::uint32_t>(block_end - cursor.first);
  const std::ptrdiff_t offset =
      static_cast<std::ptrdiff_t>(cursor.first) - static_cast<std::ptrdiff_t>(block);
  const int quiet_level = kWeightLevel[constants_.level];
  const double* roots = abundance_roots().data();
  PeakSums* const at = sums.data();
  const std::uint32_t* next = cursor.next;
  auto each = [&](auto add) {
    for (; next != cursor.end && PeakIndex::entry_of(*next) < limit; ++next) {
      const int l = PeakIndex::abundance_of(*next);
      const double lw = q.weight * l;
      PeakSums& sum = at[static_cast<std::ptrdiff_t>(PeakIndex::entry_of(*next)) + offset];
      add(sum, l, lw);
      if (l <= quiet_level) sum.quiet_present += lw;
    }
  };
  switch (q.kind) {
    case QueryKind::kClean:
      each([&](PeakSums& sum, int l, double lw) {
        sum.clean_match += q.root_weight * roots[l];
        sum.clean_spectrum += q.weighted;
        sum.clean_library += lw;
        ++sum.matched;
      });
      break;
    case QueryKind::kFlagged:
      // The spectrum's value is capped at the library's: y' = min(y, l), c = W sqrt(y' l).
      each([&](PeakSums& sum, int l, double lw) {
        const int capped = std::min(q.whole_value, l);
        sum.flagged_shrunk += q.shrunk_weight * roots[capped] * roots[l];
        sum.flagged_spectrum += q.weight * capped;
        sum.cap += q.weight * (capped - q.whole_value);
        sum.flagged_library += lw;
      });
      break;
    case QueryKind::kUncertain:
      each([&](PeakSums& sum, int, double lw) { sum.uncertain_library += lw; });
      break;
    case QueryKind::kFlaggedAbsent:  // a peak the spectrum lacks: only its weight is kept
      for (; next != cursor.end && PeakIndex::entry_of(*next) < limit; ++next)
        at[static_cast<std::ptrdiff_t>(PeakIndex::entry_of(*next)) + offset]
            .flagged_absent_library += q.weight * PeakIndex::abundance_of(*next);
      break;
  }
  cursor.next = next;
}

MatchBound MatchBounds::bound_of(const PeakSums& sums, const EntryWeights& weights) const {
  const Constants& s = constants_;
  const double present = sums.clean_library + sums.flagged_library;
  const double absent =
      std::max(0.0, static_cast<double>(weights.total) - present - sums.uncertain_library);
  const double quiet =
      std::max(0.0, static_cast<double>(weights.up_to[s.level]) - sums.quiet_present);
  const double uncertain = 0.5 * sums.uncertain_library;
  const double d1 = present + uncertain + absent - 0.5 * std::min(absent, quiet);
  const double clean_absent = std::max(0.0, absent - sums.flagged_absent_library);
  const double d2 = present + uncertain + clean_absent - 0.5 * std::min(clean_absent, quiet);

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

void MatchBounds::compute(std::span<const std::int32_t> rows, std::vector<PeakSums>& sums,
                          std::vector<MatchBound>& bounds) const {
  bounds.clear();
  if (rows.empty() || runs_ == nullptr) return;
  bounds.reserve(rows.size());
  // Each m/z's peaks of the entries from the first row to the last, in entry order.
  const std::size_t low = static_cast<std::size_t>(rows.front());
  const std::size_t high = static_cast<std::size_t>(rows.back()) + 1;
  auto entry_below = [](std::uint32_t peak, std::size_t entry) {
    return PeakIndex::entry_of(peak) < entry;
  };
  std::vector<Cursor> cursors;
  for (const QueryPeak& q : query_) {
    for (const PeakIndexRun& run : *runs_) {
      const std::size_t end = run.first + run.index->entry_count();
      if (run.first >= high || end <= low) continue;
      const std::span<const std::uint32_t> peaks = run.index->at(q.mz);
      const auto from = std::lower_bound(peaks.begin(), peaks.end(),
                                         low > run.first ? low - run.first : 0, entry_below);
      const auto to =
          std::lower_bound(from, peaks.end(), std::min(high, end) - run.first, entry_below);
      if (from != to) cursors.push_back({&q, &*from, &*from + (to - from), run.first});
    }
  }
  std::size_t row = 0;
  for (std::size_t block = low; block < high; block += kBlockEntries) {
    const std::size_t block_end = std::min(block + kBlockEntries, high);
    sums.assign(block_end - block, PeakSums());
    for (Cursor& cursor : cursors) add_peaks(cursor, block, block_end, sums);
    for (; row < rows.size() && static_cast<std::size_t>(rows[row]) < block_end; ++row) {
      const std::size_t entry = static_cast<std::size_t>(rows[row]);
      bounds.push_back(bound_of(sums[entry - block], weights_[entry]));
    }
  }
}
