// The bound of an entry's score against the full comparison: never below the factors the comparison
// records, exact where nothing but the present peaks is left to bound, and below the early reject
// only for entries that the comparison gives up.
#include "main/engine/match_bound.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "main/engine/library_search.h"
#include "main/engine/library_store.h"
#include "main/engine/peak_index.h"
#include "main/engine/tests/library_search_support.h"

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

// One query and one library entry with the conditions of the search. The defaults stand for no
// noise, a full clean share and a search from m/z 2, so a row names only what departs from them.
struct Case {
  const char* name;
  std::vector<QueryPeak> query;
  std::vector<Peak> entry;
  double noise = 0;
  double signal_fraction = 1;
  // Passed to entry_of with the peaks: it is a property of the library entry, not of the query.
  int reverse_only = 0;
  double low_mz = 2;
  bool exact = false;    // nothing outside the present peaks to bound: the bound is the factors
  // True by default, so each row whose entry must survive the early reject says so itself.
  bool rejected = true;  // the bound lies below the early reject
};

const std::vector<QueryPeak> kClean = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {90, 100}};

// Several rows differ in one condition to show which side of the reject it leads to. Peaks of 800
// and 600 that the query lacks get the entry rejected, while absent peaks of 5 and 8 under a noise
// of 10 do not. A peak of 12 over the same noise is kept too, but its bound is only an upper limit
// and not exact.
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
  // Filled with no peaks first, because one list serves all rows and nothing of the row before may
  // stay in it.
  library_support::fill_query(list, {});
  for (const QueryPeak& q : c.query) {
    // A value of 0 with a flag, as at m/z 70 in the 'L' row, leaves the peak absent but its flag
    // set.
    list.spectrum[q.mz] = static_cast<std::int16_t>(q.value);
    list.flags[q.mz] = q.flag;
    list.flag_values[q.mz] = q.flag_value;
  }
  list.noise = c.noise;
  list.signal_fraction = c.signal_fraction;
  // Only the low end is set by the row; the high end stays as the empty fill left it.
  list.mz_range[0] = c.low_mz;
}

// The net factor where the early reject judges the entry: the mixture and the terms added to it up
// to the noise term, as the hit records them.
double net_at_early_reject(const SearchHit& hit) {
  return hit.noise_weighted_factor + hit.mixture_term + hit.reverse_term + hit.peak_count_term +
         hit.purity_term + hit.noise_term;
}

// Sends each row both ways, first through the full comparison and then through the bound, and
// compares the two. The bound needs its calls in order: prepare with the entries and the m/z
// range, start with the query and the index, then compute for the rows wanted.
TEST(MatchBound, IsNeverBelowTheFactorsOfTheFullComparison) {
  auto list = std::make_unique<SearchHitList>();
  MatchOptions options;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fill(*list, c);
    const std::vector<LibraryEntry> entries = {entry_of(c.entry, c.reverse_only)};
    // Both ways use this one summary, so a difference between them comes from the scoring of the
    // entry alone.
    const SpectrumSummary summary = summarise_spectrum(*list, 2, options);

    SearchHit hit;
    const ComparisonFigures figures =
        compute_match_factors(&hit, *list, entries[0], summary, options);
    // Works on the hit and figures that compute_match_factors has just filled, so it must come
    // second; 0 means that the entry is given up.
    const int judged = judge_hit(&hit, *list, entries[0], figures, 2, options);

    MatchBounds bounds;
    // Takes the range from the list, so the list must be filled before this; one row raises the
    // low end to 55.
    bounds.prepare(entries, list->mz_range[0], list->mz_range[1]);
    // A run pairs the row of its first entry with an index built from there on; a single run from
    // 0 covers the whole library here.
    const std::vector<PeakIndexRun> runs = {{0, PeakIndex::build(entries)}};
    // An assertion, since the bounds computed below mean nothing after a failed start.
    ASSERT_TRUE(bounds.start(*list, summary, runs));
    const std::vector<std::int32_t> rows = {0};
    std::vector<MatchBounds::PeakSums> sums;
    std::vector<MatchBound> bound;
    bounds.compute(rows, sums, bound);
    ASSERT_EQ(bound.size(), 1u);

    // Checked in every row, also where the net factor has no usable value. A bound below the true
    // factor could drop an entry that belongs among the hits.
    EXPECT_GE(bound[0].reverse, hit.reverse_factor);
    const bool rejected = rejected_early(bound[0], *list, entries[0]);
    EXPECT_EQ(rejected, c.rejected);
    if (c.signal_fraction > 0) {
      // Summed from the hit's parts, since the reject judges the sum as it stands at the noise
      // term, which need not be the final net factor.
      const double net = net_at_early_reject(hit);
      EXPECT_GE(bound[0].net, net);
      if (c.exact) {
        // In exact rows the bound must meet the factor and not merely lie above it, so a bound
        // that is needlessly loose fails here.
        EXPECT_NEAR(bound[0].net, net, 1e-6);
        EXPECT_NEAR(bound[0].reverse, hit.reverse_factor, 1e-6);
      }
    } else {
      // With a clean share of 0 both sides hold the lowest double, so they are compared for
      // equality and not as a sum of terms.
      EXPECT_EQ(bound[0].net, std::numeric_limits<double>::lowest());
      EXPECT_EQ(hit.net_factor, std::numeric_limits<double>::lowest());
    }
    // Checked in one direction only: what the early reject drops, the full comparison must give up
    // too, but the comparison may also give up entries that passed the early reject.
    if (rejected) {
      EXPECT_EQ(judged, 0);
      EXPECT_LE(hit.net_factor, bound[0].net);
    }
  }
}

// Without an index of every entry, or for a spectrum with a negative value, there is no bound and
// the search compares every entry.
TEST(MatchBound, GivesNoBoundWithoutAnIndexOfEveryEntryOrForANegativeValue) {
  auto list = std::make_unique<SearchHitList>();
  fill(*list, kCases[0]);
  const std::vector<LibraryEntry> entries = {entry_of({{50, 999}}), entry_of({{60, 999}})};
  const SpectrumSummary summary = summarise_spectrum(*list, 2, MatchOptions());
  MatchBounds bounds;
  bounds.prepare(entries, 2, kSearchSpectrumLength - 1);

  // The index covers the first of two entries, so the second would have no bound.
  const std::vector<PeakIndexRun> first_only = {{0, PeakIndex::build(std::span(entries).first(1))}};
  EXPECT_FALSE(bounds.start(*list, summary, first_only));
  // A run without an index counts as not covered, even though it is listed.
  const std::vector<PeakIndexRun> none = {{0, nullptr}};
  EXPECT_FALSE(bounds.start(*list, summary, none));
  // Two runs may share the library as long as they cover it together; the second begins at row 1.
  // This start succeeds, so the failure further down can only come from the negative value.
  const std::vector<PeakIndexRun> both = {{0, PeakIndex::build(std::span(entries).first(1))},
                                          {1, PeakIndex::build(std::span(entries).last(1))}};
  EXPECT_TRUE(bounds.start(*list, summary, both));
  // One negative value is enough, even at an m/z where the query has no peak.
  list->spectrum[100] = -1;
  EXPECT_FALSE(bounds.start(*list, summary, both));
}

}  // namespace
