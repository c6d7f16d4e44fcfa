// The bound of an entry's score against the full comparison: never below the factors the comparison
// records, exact where nothing but the present peaks is left to bound, and below the early reject
// only for entries that the comparison gives up.
#include "main/engine/search/match_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "main/engine/search/library_search.h"
#include "main/engine/search/library_store.h"
#include "main/engine/search/tests/library_search_support.h"

namespace {

using library_support::entry_of;
using library_support::Peak;

// A query m/z: its scaled value (0: the spectrum lacks it), flag letter and flag value.
struct QueryPeak {
  int mz;
  int value;
  char flag = 0;
  float flag_value = 0;
};

struct Case {
  const char* name;
  std::vector<QueryPeak> query;
  std::vector<Peak> entry;
  double noise = 0;
  double signal_fraction = 1;
  int reverse_only = 0;
  double low_mz = 2;
  bool exact = false;    // nothing outside the present peaks to bound: the bound is the factors
  bool rejected = true;  // the bound lies below the early reject
};

const std::vector<QueryPeak> kClean = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {90, 100}};

const Case kCases[] = {
    {.name = "the query itself",
     .query = kClean,
     .entry = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {90, 100}},
     .exact = true,
     .rejected = false},
    {.name = "two of its peaks",
     .query = kClean,
     .entry = {{50, 999}, {60, 500}},
     .exact = true,
     .rejected = false},
    {.name = "absent peaks above the noise",
     .query = kClean,
     .entry = {{50, 999}, {60, 500}, {70, 300}, {100, 800}, {110, 600}},
     .exact = true},
    {.name = "absent peaks at or below the noise",
     .query = kClean,
     .entry = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {100, 5}, {110, 8}},
     .noise = 10,
     .exact = true,
     .rejected = false},
    {.name = "an absent peak above the noise but within its abundance level",
     .query = kClean,
     .entry = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {100, 12}},
     .noise = 10,
     .rejected = false},
    {.name = "'U' peaks",
     .query = {{50, 999}, {60, 500, 'U'}, {70, 300}, {80, 200, 'U'}, {90, 100}},
     .entry = {{50, 999}, {60, 800}, {70, 300}, {80, 20}, {90, 100}, {95, 40}},
     .rejected = false},
    {.name = "flagged peaks, one above the library's and capped",
     .query = {{50, 999}, {60, 500}, {70, 900, 'N', 4}, {80, 50, 'B', 9}, {90, 100}},
     .entry = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {90, 100}},
     .exact = true,
     .rejected = false},
    {.name = "a flagged m/z the spectrum lacks",
     .query = {{50, 999}, {60, 500}, {70, 0, 'L', 1}, {80, 200}},
     .entry = {{50, 999}, {60, 500}, {70, 300}, {80, 200}},
     .exact = true,
     .rejected = false},
    {.name = "every peak outside the spectrum's m/z",
     .query = kClean,
     .entry = {{150, 999}, {160, 500}, {170, 200}},
     .exact = true},
    {.name = "peaks at m/z beyond the query's length",
     .query = kClean,
     .entry = {{50, 999}, {60, 500}, {2047, 300}, {2098, 250}, {3000, 200}, {32767, 100}},
     .exact = true,
     .rejected = false},
    {.name = "peaks below the search range",
     .query = kClean,
     .entry = {{50, 999}, {60, 500}, {95, 300}},
     .low_mz = 55,
     .exact = true},
    {.name = "a reverse-only entry that the query holds",
     .query = kClean,
     .entry = {{50, 999}, {60, 500}},
     .reverse_only = 1,
     .exact = true,
     .rejected = false},
    {.name = "a reverse-only entry with a poor reverse match",
     .query = kClean,
     .entry = {{50, 999}, {150, 900}, {160, 800}},
     .reverse_only = 1,
     .exact = true},
    {.name = "a noisy component",
     .query = kClean,
     .entry = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {100, 150}},
     .noise = 300,
     .exact = true,
     .rejected = false},
    {.name = "no clean share in the apex scan",
     .query = kClean,
     .entry = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {90, 100}},
     .signal_fraction = 0},
};

void fill(SearchHitList& list, const Case& c) {
  library_support::fill_query(list, {});
  for (const QueryPeak& q : c.query) {
    list.spectrum[q.mz] = static_cast<std::int16_t>(q.value);
    list.flags[q.mz] = q.flag;
    list.flag_values[q.mz] = q.flag_value;
  }
  list.noise = c.noise;
  list.signal_fraction = c.signal_fraction;
  list.mz_range[0] = c.low_mz;
}

// The net factor where the early reject judges the entry: the mixture and the terms added to it up
// to the noise term, as the hit records them.
double net_at_early_reject(const SearchHit& hit) {
  return hit.noise_weighted_factor + hit.mixture_term + hit.reverse_term + hit.peak_count_term +
         hit.purity_term + hit.noise_term;
}

// The full comparison and verdict of the entry, as the search makes them; the verdict.
int compare_in_full(const SearchHitList& list, const LibraryEntry& entry,
                    const SpectrumSummary& summary, SearchHit& hit) {
  const MatchOptions options;
  const ComparisonFigures figures = compute_match_factors(&hit, list, entry, summary, options);
  return judge_hit(&hit, list, entry, figures, 2, options);
}

TEST(MatchBound, IsNeverBelowTheFactorsOfTheFullComparison) {
  auto list = std::make_unique<SearchHitList>();
  MatchOptions options;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fill(*list, c);
    const LibraryEntries entries = {entry_of(c.entry, c.reverse_only)};
    const SpectrumSummary summary = summarise_spectrum(*list, 2, options);
    SearchHit hit;
    const int judged = compare_in_full(*list, entries[0], summary, hit);

    MatchBounds prepared;
    prepared.prepare(entries, list->mz_range[0], list->mz_range[1]);
    QueryBounds bounds;
    ASSERT_TRUE(bounds.start(prepared, *list, summary));
    const std::vector<std::int32_t> rows = {0};
    platform::LargeVector<MatchBound> bound;
    bounds.compute(rows, bound);
    ASSERT_EQ(bound.size(), 1u);

    EXPECT_GE(bound[0].reverse, hit.reverse_factor);
    const bool rejected = rejected_early(bound[0], *list, entries[0]);
    EXPECT_EQ(rejected, c.rejected);
    if (c.signal_fraction > 0) {
      const double net = net_at_early_reject(hit);
      EXPECT_GE(bound[0].net, net);
      if (c.exact) {
        EXPECT_NEAR(bound[0].net, net, 1e-6);
        EXPECT_NEAR(bound[0].reverse, hit.reverse_factor, 1e-6);
      }
    } else {
      EXPECT_EQ(bound[0].net, std::numeric_limits<double>::lowest());
      EXPECT_EQ(hit.net_factor, std::numeric_limits<double>::lowest());
    }
    if (rejected) {
      EXPECT_EQ(judged, 0);
      EXPECT_LE(hit.net_factor, bound[0].net);
    }
  }
}

// A query over m/z 40-99 of varied values, with 'U' peaks, flagged peaks and flagged m/z that the
// spectrum lacks among them.
void fill_long_query(SearchHitList& list, double noise, double signal_fraction) {
  library_support::fill_query(list, {});
  for (int mz = 40; mz < 100; ++mz) {
    list.spectrum[mz] = static_cast<std::int16_t>(std::max(1, 999 * ((mz * 37) % 100 + 1) / 100));
    if (mz % 7 == 0) {
      list.flags[mz] = 'U';
    } else if (mz % 11 == 0) {
      list.flags[mz] = 'N';
      list.flag_values[mz] = 4;
    } else if (mz % 13 == 0) {
      list.flags[mz] = 'L';
      list.flag_values[mz] = 1;
      list.spectrum[mz] = 0;
    }
  }
  list.noise = noise;
  list.signal_fraction = signal_fraction;
}

// Peaks at m/z first, first + 1, ... of abundances from `top` down by `step`.
std::vector<Peak> run_of_peaks(int first, int count, int top, int step) {
  std::vector<Peak> peaks;
  for (int k = 0; k < count; ++k) peaks.push_back({first + k, std::max(1, top - k * step)});
  return peaks;
}

// The query's own values at the m/z for which `keep` holds, largest first.
template <typename Keep>
std::vector<Peak> query_peaks_where(const SearchHitList& list, Keep keep, double scale = 1) {
  std::vector<Peak> peaks;
  for (int mz = 40; mz < 100; ++mz)
    if (keep(mz))
      peaks.push_back({mz, std::max(1L, std::lround(scale * std::max<int>(list.spectrum[mz], 1)))});
  std::stable_sort(peaks.begin(), peaks.end(),
                   [](const Peak& a, const Peak& b) { return a.abundance > b.abundance; });
  return peaks;
}

std::vector<Peak> joined(std::vector<Peak> head, const std::vector<Peak>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// An entry of more peaks than the first bound reads: that bound, from its largest peaks alone,
// is never below the factors of the full comparison, wherever the others fall.
TEST(MatchBound, FromTheLargestPeaksAloneIsNeverBelowTheFactors) {
  auto list = std::make_unique<SearchHitList>();
  fill_long_query(*list, 10, 1);
  auto any = [](int) { return true; };
  auto flagged_or_uncertain = [](int mz) { return mz % 7 == 0 || mz % 11 == 0 || mz % 13 == 0; };
  const std::vector<Peak> own = query_peaks_where(*list, any);
  const std::vector<Peak> own_head(own.begin(), own.begin() + kHeadPeaks);
  const std::vector<Peak> own_tail(own.begin() + kHeadPeaks, own.end());
  const std::vector<Peak> clean =
      query_peaks_where(*list, [&](int mz) { return !flagged_or_uncertain(mz); });
  const std::vector<Peak> clean_head(clean.begin(), clean.begin() + kHeadPeaks);
  struct LongCase {
    const char* name;
    std::vector<Peak> entry;
    int reverse_only = 0;
    double noise = 10;
    double signal_fraction = 1;
    std::vector<QueryPeak> query;  // none: the long query
  };
  // A clean query of 16 peaks; and one of 12 clean peaks and 4 faint ones, flagged peaks that the
  // entries lack (so that the clean match decides) and flagged m/z without a value.
  std::vector<QueryPeak> sixteen, flagged;
  for (int k = 0; k < 16; ++k) sixteen.push_back({60 + k, 999 - 40 * k});
  for (int k = 0; k < 16; ++k) flagged.push_back({60 + k, k < 12 ? 999 - 40 * k : 2});
  for (int k = 0; k < 4; ++k) flagged.push_back({90 + k, 500, 'N', 4});
  for (int k = 0; k < 4; ++k) flagged.push_back({100 + k, 0, 'L', 1});
  // A query of flagged peaks but for one clean one, the entries' tail peaks at its values.
  std::vector<QueryPeak> mostly_flagged = {{45, 300}};
  for (int k = 0; k < 20; ++k) mostly_flagged.push_back({60 + k, 900 - 30 * k, 'N'});
  auto peaks_of = [](const std::vector<QueryPeak>& query, char flag) {
    std::vector<Peak> peaks;
    for (const QueryPeak& q : query)
      if (q.flag == flag) peaks.push_back({q.mz, q.value});
    return peaks;
  };
  const std::vector<Peak> clean_of_flagged = peaks_of(flagged, 0);
  // The first bound counts only the query m/z that an entry's largest peaks leave for the others.
  auto scaled = [](std::vector<Peak> peaks, double scale) {
    for (Peak& peak : peaks)
      peak.abundance = std::clamp(static_cast<int>(peak.abundance * scale), 1, 999);
    return peaks;
  };
  const std::vector<Peak> below_flagged = query_peaks_where(
      *list, [](int mz) { return mz % 11 == 0 && mz % 7 != 0; }, 0.3);
  const std::vector<Peak> clean_first(clean.begin(),
                                      clean.begin() + (kHeadPeaks - below_flagged.size()));
  const std::vector<Peak> clean_rest(clean.begin() + (kHeadPeaks - below_flagged.size()),
                                     clean.end());
  const LongCase cases[] = {
      {"first, peaks below the query's at its flagged m/z and its largest clean ones; the other "
       "clean ones after them",
       joined(joined(below_flagged, clean_first), clean_rest)},
      {"first, faint peaks at the query's largest m/z; its other values after them",
       joined(scaled(own_head, 0.05), own_tail)},
      {"first, the query's largest peaks; its others after them at their own values, twice over",
       joined(own_head, scaled(own_tail, 2))},
      {"the query's own peaks", own},
      {"its largest peaks elsewhere, the query's after them",
       joined(run_of_peaks(200, kHeadPeaks, 999, 5), query_peaks_where(*list, any, 0.8))},
      {"its largest peaks at light m/z the query lacks, then a mostly flagged query's peaks",
       joined(run_of_peaks(2, kHeadPeaks, 999, 5),
              joined(peaks_of(mostly_flagged, 'N'), peaks_of(mostly_flagged, 0))),
       0, 10, 1, mostly_flagged},
      {"after the largest, only the 'U' and flagged m/z",
       joined(clean_head, query_peaks_where(*list, flagged_or_uncertain, 0.5))},
      {"after the largest, peaks the query lacks, above the noise",
       joined(own_head, run_of_peaks(300, 30, 120, 2))},
      {"after the largest, peaks the query lacks, at or below the noise",
       joined(own_head, run_of_peaks(300, 30, 8, 0))},
      {"a reverse-only entry", joined(run_of_peaks(200, kHeadPeaks, 999, 5), own_tail), 1},
      {"a noisy component", own, 0, 400},
      {"no clean share in the apex scan", own, 0, 10, 0},
      {"after the query's own peaks, faint heavy peaks it lacks",
       joined(peaks_of(sixteen, 0), run_of_peaks(1500, 16, 1, 0)), 0, 10, 1, sixteen},
      {"quiet peaks at flagged m/z the spectrum lacks among the largest: the clean match decides",
       joined(joined(std::vector<Peak>(clean_of_flagged.begin(), clean_of_flagged.begin() + 12),
                     run_of_peaks(100, 4, 300, 0)),
              std::vector<Peak>(clean_of_flagged.begin() + 12, clean_of_flagged.end())),
       0, 400, 1, flagged},
  };
  MatchOptions options;
  for (const LongCase& c : cases) {
    SCOPED_TRACE(c.name);
    fill_long_query(*list, c.noise, c.signal_fraction);
    if (!c.query.empty()) fill(*list, {.query = c.query, .noise = c.noise});
    const LibraryEntries entries = {entry_of(c.entry, c.reverse_only)};
    ASSERT_GT(entries[0].peaks.size(), kHeadPeaks);
    const SpectrumSummary summary = summarise_spectrum(*list, 2, options);
    SearchHit hit;
    const int judged = compare_in_full(*list, entries[0], summary, hit);

    MatchBounds prepared;
    prepared.prepare(entries, list->mz_range[0], list->mz_range[1]);
    QueryBounds bounds;
    ASSERT_TRUE(bounds.start(prepared, *list, summary));
    const std::optional<MatchBound> head = bounds.head_bound(0);
    ASSERT_TRUE(head.has_value());
    platform::LargeVector<MatchBound> given;
    bounds.compute(std::vector<std::int32_t>{0}, given);
    ASSERT_EQ(given.size(), 1u);
    for (const MatchBound& bound : {*head, given[0], bounds.bound(0)}) {
      EXPECT_GE(bound.reverse, hit.reverse_factor);
      if (c.signal_fraction > 0) EXPECT_GE(bound.net, net_at_early_reject(hit));
    }
    if (rejected_early(given[0], *list, entries[0])) EXPECT_EQ(judged, 0);
  }
}

// The first bound reads an entry's largest peaks only where more follow them in range and no two
// share an m/z; an entry that none of its largest peaks matches is given up on them.
TEST(MatchBound, GivesEntriesUpOnTheirLargestPeaksWhereItCan) {
  auto list = std::make_unique<SearchHitList>();
  fill_long_query(*list, 10, 1);
  const std::vector<Peak> own = query_peaks_where(*list, [](int) { return true; });
  std::vector<Peak> repeated = own;
  repeated.back().mz = repeated.front().mz;
  const LibraryEntries entries = {
      entry_of(own),
      entry_of(std::vector<Peak>(own.begin(), own.begin() + kHeadPeaks)),
      entry_of(repeated),
      entry_of(joined(run_of_peaks(200, kHeadPeaks, 999, 5), run_of_peaks(300, 20, 50, 1))),
  };
  const SpectrumSummary summary = summarise_spectrum(*list, 2, MatchOptions());
  MatchBounds prepared;
  prepared.prepare(entries, list->mz_range[0], list->mz_range[1]);
  QueryBounds bounds;
  ASSERT_TRUE(bounds.start(prepared, *list, summary));
  EXPECT_TRUE(bounds.head_bound(0).has_value());
  EXPECT_FALSE(bounds.head_bound(1).has_value());  // nothing after its largest peaks
  EXPECT_FALSE(bounds.head_bound(2).has_value());  // one m/z twice
  platform::LargeVector<MatchBound> given;
  bounds.compute(std::vector<std::int32_t>{0, 3}, given);
  ASSERT_EQ(given.size(), 2u);
  EXPECT_FALSE(given[0].head_only);  // the query's own peaks: summed whole
  EXPECT_FALSE(rejected_early(given[0], *list, entries[0]));
  EXPECT_TRUE(given[1].head_only);
  EXPECT_TRUE(rejected_early(given[1], *list, entries[3]));
}

// For an entry abundance outside 1..999 or a spectrum with a negative value there is no bound, and
// the search compares every entry.
TEST(MatchBound, GivesNoBoundForAnAbundanceOutOfRangeOrANegativeValue) {
  auto list = std::make_unique<SearchHitList>();
  fill(*list, kCases[0]);
  LibraryEntries entries = {entry_of({{50, 999}}), entry_of({{60, 999}})};
  const SpectrumSummary summary = summarise_spectrum(*list, 2, MatchOptions());
  MatchBounds prepared;
  QueryBounds bounds;
  platform::LargeVector<MatchBound> bound;
  EXPECT_FALSE(bounds.start(prepared, *list, summary));  // nothing prepared

  prepared.prepare(entries, 2, kSearchSpectrumLength - 1);
  EXPECT_TRUE(bounds.start(prepared, *list, summary));
  bounds.compute(std::vector<std::int32_t>{0, 1}, bound);
  EXPECT_EQ(bound.size(), 2u);

  list->spectrum[100] = -1;
  EXPECT_FALSE(bounds.start(prepared, *list, summary));
  bounds.compute(std::vector<std::int32_t>{0, 1}, bound);
  EXPECT_TRUE(bound.empty());
  list->spectrum[100] = 0;

  entries[1] = entry_of({{60, 1000}});
  prepared.prepare(entries, 2, kSearchSpectrumLength - 1);
  EXPECT_FALSE(bounds.start(prepared, *list, summary));
}

}  // namespace

// A bound kept as a float must still bound: never below the value, and the nearest such float.
TEST(MatchBound, KeptAsAFloatStaysAtOrAboveTheValue) {
  const double kValues[] = {0.0,
                            0.1,
                            -0.1,
                            1e-45,
                            123.45678901234,
                            -5.3,
                            100.0,
                            std::numeric_limits<double>::lowest(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity()};
  for (const double value : kValues) {
    SCOPED_TRACE(value);
    const float kept = float_at_or_above(value);
    EXPECT_GE(static_cast<double>(kept), value);
    const float below = std::nextafter(kept, -std::numeric_limits<float>::infinity());
    EXPECT_LT(static_cast<double>(below), value);
  }
}
