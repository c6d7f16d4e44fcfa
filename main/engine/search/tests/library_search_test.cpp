// The library search: the four-peak screen, match factors and net factor, the verdict, the hit
// limit, the hit texts and the retention penalty.
#include "main/engine/search/library_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/search/library_store.h"
#include "main/engine/search/tests/library_search_support.h"

namespace {

using library_support::entry_of;
using library_support::Peak;
using library_support::SpectrumRecord;

TEST(SearchRetentionPenalty, PenalisesTheExcessOverTheWindow) {
  struct Case {
    const char* name;
    int rt_mode;
    int ri_min_pct;
    double rt_window;
    double library_ri, library_rw, library_rt;
    double expected;
  };
  const Case cases[] = {
      {"RI 30 units away, window 20", 0, 0, 0.2, 1030, 0, 0, -0.5},
      {"RI within the window", 0, 0, 0.2, 985, 0, 0, 0},
      {"no library RI", 0, 0, 0.2, 0, 0, 5, -10},
      {"the entry's own window", 0, 0, 0.2, 1030, 10, 0, -2},
      {"percent of the RI widens the window", 0, 1, 0.2, 1060, 0, 0, -1},
      {"capped at the maximum", 0, 0, 0.2, 2000, 0, 0, -20},
      {"RT 0.5 minutes away, window 0.2", 1, 0, 0.2, 1000, 0, 10.5, -1.5},
      {"RT within the window", 1, 0, 0.2, 0, 0, 9.9, 0},
      {"no library RT", 1, 0, 0.2, 1000, 0, 0, -10},
      {"no RT window", 1, 0, 0, 0, 0, 15, 0},
  };
  for (const Case& c : cases) {
    RetentionBlock block;
    block.retention_index = 1000;
    block.retention_time = 10;
    block.ri_min_abs = 20;
    block.ri_min_pct = c.ri_min_pct;
    block.max_penalty = 20;
    block.no_library_penalty = 10;
    block.penalty_level = 1;
    block.rt_mode = c.rt_mode;
    block.rt_window = c.rt_window;
    EXPECT_NEAR(retention_penalty(block, c.library_ri, c.library_rw, c.library_rt), c.expected,
                1e-9)
        << c.name;
  }
}

// Judging one entry against a query, for the two weightings.
class SearchJudgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_support::fill_query(*list, query);
    list->retention.retention_window = 1;
    list->retention.no_library_penalty = 10;
  }
  int judge(const LibraryEntry& entry, bool mass_weighting, SearchHit& hit) {
    hit = SearchHit();
    MatchOptions options;
    options.mass_weighting = mass_weighting;
    SpectrumSummary summary = summarise_spectrum(*list, 2, options);
    ComparisonFigures figures = compute_match_factors(&hit, *list, entry, summary, options);
    return judge_hit(&hit, *list, entry, figures, 2, options);
  }

  std::vector<Peak> query = {{50, 999}, {60, 500}};
  std::unique_ptr<SearchHitList> list = std::make_unique<SearchHitList>();
};

// Without mass weighting (SIM) the net factor is the factor mixture with only the retention
// penalty; with it, fewer than five matched peaks cost a share and poor matches stop early.
TEST_F(SearchJudgeTest, SimInstrumentHasNoMassWeightingNorEarlyRejection) {
  const LibraryEntry close = entry_of({{50, 999}, {60, 999}});
  SearchHit sim, weighted;
  EXPECT_EQ(judge(close, false, sim), 1);
  EXPECT_NEAR(sim.weighted_factor, 97.148308, 1e-5);
  EXPECT_NEAR(sim.net_factor, 97.148308 - 10, 1e-5);
  EXPECT_EQ(sim.peak_count_term, 0);
  EXPECT_EQ(judge(close, true, weighted), 0);
  EXPECT_NEAR(weighted.weighted_factor, 97.064845, 1e-5);
  EXPECT_NEAR(weighted.peak_count_term, -0.12 * 97.064845, 1e-5);
  EXPECT_NEAR(weighted.net_factor, 0.88 * 97.064845 - 10, 1e-5);

  // Three of the query's peaks are missing from this entry: a poor forward match.
  query = {{50, 999}, {60, 500}, {100, 999}, {110, 999}, {120, 999}};
  SetUp();
  const LibraryEntry poor = entry_of({{50, 999}, {60, 500}});
  EXPECT_EQ(judge(poor, true, weighted), 0);
  EXPECT_EQ(weighted.retention_penalty, 0) << "rejected before the retention check";
  EXPECT_EQ(judge(poor, false, sim), 0);
  EXPECT_EQ(sim.retention_penalty, -10);
}

TEST_F(SearchJudgeTest, ReverseOnlyEntryIsJudgedByItsReverseFactor) {
  query = {{50, 999}, {60, 500}, {100, 999}, {110, 999}, {120, 999}};
  SetUp();
  list->retention.retention_window = 0;
  const LibraryEntry part = entry_of({{50, 999}, {60, 500}}, 1);
  struct Case {
    double min_net_match_factor;
    int expected;
  };
  for (Case c : {Case{30, 1}, Case{35, 0}}) {
    list->min_net_match_factor = c.min_net_match_factor;
    SearchHit hit;
    EXPECT_EQ(judge(part, true, hit), c.expected) << c.min_net_match_factor;
    EXPECT_NEAR(hit.reverse_factor, 100, 1e-9);
    EXPECT_NEAR(hit.net_factor, 32.894590, 1e-5);
  }
  SearchHit forward;
  EXPECT_EQ(judge(entry_of({{50, 999}, {60, 500}}), true, forward), 0);
}

// A component without a clean share in its apex scan is no hit for any entry, and its figures stay
// finite, noise or none.
TEST_F(SearchJudgeTest, ComponentWithoutCleanSignalIsNoHit) {
  list->signal_fraction = 0;
  list->min_match_factor = 0;
  list->min_net_match_factor = 0;
  list->retention.retention_window = 0;
  for (double noise : {0.0, 5.0}) {
    list->noise = noise;
    for (int reverse_only : {0, 1}) {
      SearchHit hit;
      EXPECT_EQ(judge(entry_of({{50, 999}, {60, 500}}, reverse_only), true, hit), 0)
          << noise << " " << reverse_only;
      EXPECT_TRUE(std::isfinite(hit.net_factor)) << noise << " " << reverse_only;
      EXPECT_LT(hit.net_factor, -1e300) << noise << " " << reverse_only;
    }
  }
}

// Searches through the store's request, over libraries written into a temporary folder.
class SearchLibraryTest : public EngineFixture {
 protected:
  std::string load(const std::string& name, const std::vector<SpectrumRecord>& records) {
    std::string path = dir.write(name, library_support::library_text(records, "\r\n"));
    std::int32_t ri_column = 0;
    int before = engine_library().total();
    EXPECT_EQ(library_request(kLibraryLoad, &ri_column, 0, 0, 0, path.c_str()),
              before + static_cast<int>(records.size()));
    return path;
  }
  int search(const std::vector<Peak>& query) {
    library_support::fill_query(*list, query);
    return library_request(kLibrarySearch, list.get(), 0, 2, kSearchSpectrumLength, nullptr);
  }
  static SpectrumRecord record(std::string name, std::vector<Peak> peaks) {
    SpectrumRecord r;
    r.name = std::move(name);
    r.peaks = std::move(peaks);
    return r;
  }

  std::unique_ptr<SearchHitList> list = std::make_unique<SearchHitList>();
};

// An entry's four largest peaks in the search range decide whether it is compared at all.
TEST_F(SearchLibraryTest, ScreenComparesOnlyTheFourLargestPeaksInRange) {
  std::vector<Peak> peaks = {{200, 999}, {201, 990}, {202, 980}, {203, 970}};
  std::vector<Peak> shared;
  for (int mz = 50; mz < 60; ++mz) shared.push_back({mz, 500});
  peaks.insert(peaks.end(), shared.begin(), shared.end());
  load("lib.msl", {record("Top peaks missing", peaks)});
  const LibraryEntry& entry = engine_library().entries[0];

  struct Case {
    double high_mz;
    bool compared;
  };
  for (Case c : {Case{1999, false}, Case{150, true}}) {
    SCOPED_TRACE(c.high_mz);
    library_support::fill_query(*list, shared);
    list->mz_range[1] = c.high_mz;
    EXPECT_EQ(prescreen_entry(entry, *list), c.compared);
    MatchOptions options;
    EXPECT_EQ(search_library(engine_library(), list.get(), 2, options), c.compared ? 1 : 0);
    EXPECT_EQ(list->best_net_factor > 0, c.compared);
  }
}

// Entries that their bound leaves out of the comparison still count for the best factors. Both
// entries fall below the early reject: the second has the better net factor, the first a full
// reverse match with one peak of the query.
TEST_F(SearchLibraryTest, EntriesLeftOutOfTheComparisonStillRaiseTheBestFactors) {
  const std::vector<Peak> query = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {90, 100}};
  load("lib.msl", {record("One peak of the query", {{50, 999}}),
                   record("Four and a foreign one",
                          {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {150, 200}})});
  EXPECT_EQ(search(query), 0);

  double best_net = 0, best_reverse = 0;
  const MatchOptions options;
  const SpectrumSummary summary = summarise_spectrum(*list, 2, options);
  std::vector<SearchHit> compared;
  for (const LibraryEntry& entry : engine_library().entries) {
    SearchHit& hit = compared.emplace_back();
    const ComparisonFigures figures = compute_match_factors(&hit, *list, entry, summary, options);
    EXPECT_EQ(judge_hit(&hit, *list, entry, figures, 2, options), 0);
    best_net = std::max(best_net, hit.net_factor);
    best_reverse = std::max(best_reverse, hit.reverse_factor);
  }
  ASSERT_GT(compared[1].net_factor, compared[0].net_factor);
  ASSERT_GT(compared[0].reverse_factor, compared[1].reverse_factor);
  EXPECT_EQ(list->best_net_factor, best_net);
  EXPECT_EQ(list->best_reverse_factor, best_reverse);
}

TEST_F(SearchLibraryTest, FiveHundredHitsEndTheSearch) {
  const std::vector<Peak> query = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {90, 100}};
  const std::vector<Peak> near = {{50, 999}, {60, 400}, {70, 300}, {80, 250}, {90, 100}};
  std::vector<SpectrumRecord> records(kMaxSearchHits, record("Near", near));
  records.insert(records.end(), 10, record("Exact", query));
  load("lib.msl", records);

  search(query);
  ASSERT_EQ(list->hit_count, kMaxSearchHits);
  EXPECT_STREQ(list->hits[kMaxSearchHits - 1].name, "Near");
  // The exact copies after the 500th hit were never compared.
  EXPECT_GT(list->best_net_factor, 80);
  EXPECT_LT(list->best_net_factor, 99.9);
}

TEST_F(SearchLibraryTest, SpectrumOfTheLibraryFindsItselfFirst) {
  std::vector<SpectrumRecord> records;
  for (int r = 0; r < 6; ++r) {
    std::vector<Peak> peaks;
    // Even peaks are shared by every record, odd ones are the record's own.
    for (int k = 0; k < 12; ++k)
      peaks.push_back({40 + 9 * k + (k % 2 == 0 ? 0 : r), 50 + (k * 37 + r * 101) % 950});
    records.push_back(record("Compound " + std::to_string(r), peaks));
  }
  load("lib.msl", records);
  for (const SpectrumRecord& query : records) {
    SCOPED_TRACE(query.name);
    ASSERT_GE(search(query.peaks), 1);
    const SearchHit* best = &list->hits[0];
    for (int i = 1; i < list->hit_count; ++i)
      if (list->hits[i].net_factor > best->net_factor) best = &list->hits[i];
    EXPECT_EQ(std::string(best->name), query.name);
    EXPECT_GT(best->net_factor, 99.5);
    EXPECT_NEAR(best->weighted_factor, 100, 1e-6);
    EXPECT_NEAR(best->reverse_factor, 100, 1e-6);
    EXPECT_NEAR(best->simple_factor, 100, 1e-6);
  }
}

// Fault mended: a hit whose record text cannot be read is left out, and the search gives the hits
// it could read instead of failing.
TEST_F(SearchLibraryTest, HitWhoseTextCannotBeReadIsLeftOut) {
  const std::vector<Peak> query = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {90, 100}};
  std::string target = load("target.msl", {record("Gone", query)});
  load("standards.isl", {record("Kept", query)});
  std::filesystem::remove(target);

  EXPECT_EQ(search(query), 1);
  EXPECT_STREQ(list->hits[0].name, "STD Kept");
  EXPECT_EQ(list->hits[0].library, 1);
  EXPECT_EQ(list->hits[0].library_index, 0);
}

// Fault mended: the library file is opened once for the run, not once per hit.
TEST_F(SearchLibraryTest, HitTextsComeFromTheFileKeptOpen) {
  const std::vector<Peak> query = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {90, 100}};
  std::string path = load("target.msl", {record("First", query), record("Second", query)});
  ASSERT_EQ(search(query), 2);
  std::filesystem::remove(path);
  ASSERT_EQ(search(query), 2);
  EXPECT_STREQ(list->hits[0].name, "First");
  EXPECT_STREQ(list->hits[1].name, "Second");
}

// The deconvolution keeps one list for every search: what an earlier search left in the query or
// in the hit slots must not reach the next one.
TEST_F(SearchLibraryTest, AReusedListFindsWhatAFreshListFinds) {
  const std::vector<Peak> first = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {90, 100}};
  const std::vector<Peak> second = {{50, 999}, {61, 300}, {71, 450}, {81, 120}, {90, 200}};
  SpectrumRecord named = record("Named", first);
  named.formula = "C6H6";
  named.cas = "71432";
  load("lib.msl", {named, record("Bare", {{50, 999}, {61, 500}, {71, 300}, {81, 200}, {90, 100}}),
                   record("Also named", first)});

  // The earlier search: a noisy query with a flagged m/z of the later one and a retention window
  // that penalises every entry without a retention time, judged against a lower minimum. Its best
  // factors lie above the later search's.
  library_support::fill_query(*list, first);
  list->min_match_factor = 40;
  list->noise = 150;
  list->flags[61] = 'N';
  list->flag_values[61] = 9;
  list->retention.retention_window = 1;
  list->retention.rt_mode = 1;
  list->retention.no_library_penalty = 1;
  ASSERT_EQ(library_request(kLibrarySearch, list.get(), 0, 2, kSearchSpectrumLength, nullptr), 2);
  ASSERT_STREQ(list->hits[0].formula, "C6H6");
  ASSERT_EQ(list->hits[0].retention_penalty, -1);

  auto fresh = std::make_unique<SearchHitList>();
  library_support::fill_query(*fresh, second);
  const int expected =
      library_request(kLibrarySearch, fresh.get(), 0, 2, kSearchSpectrumLength, nullptr);
  ASSERT_GE(expected, 1);
  ASSERT_EQ(search(second), expected);
  EXPECT_DOUBLE_EQ(list->best_net_factor, fresh->best_net_factor);
  EXPECT_DOUBLE_EQ(list->best_reverse_factor, fresh->best_reverse_factor);
  for (int i = 0; i < expected; ++i) {
    SCOPED_TRACE(fresh->hits[i].name);
    EXPECT_STREQ(list->hits[i].name, fresh->hits[i].name);
    EXPECT_STREQ(list->hits[i].formula, fresh->hits[i].formula);
    EXPECT_STREQ(list->hits[i].cas_number, fresh->hits[i].cas_number);
    EXPECT_DOUBLE_EQ(list->hits[i].net_factor, fresh->hits[i].net_factor);
    EXPECT_DOUBLE_EQ(list->hits[i].weighted_factor, fresh->hits[i].weighted_factor);
    EXPECT_DOUBLE_EQ(list->hits[i].retention_penalty, fresh->hits[i].retention_penalty);
  }
}

TEST_F(SearchLibraryTest, SearchRequestFollowsTheRunsInstrumentType) {
  load("lib.msl", {record("Close", {{50, 999}, {60, 999}})});
  struct Case {
    int scan_direction_code;
    double weighted_factor;
  };
  for (Case c : {Case{-3, 97.148308}, Case{-1, 97.064845}}) {
    engine_parameters().scan_direction_code = c.scan_direction_code;
    search({{50, 999}, {60, 500}});
    EXPECT_NEAR(list->best_net_factor,
                c.scan_direction_code == -3 ? c.weighted_factor : 0.88 * c.weighted_factor, 1e-5);
  }
}

}  // namespace
