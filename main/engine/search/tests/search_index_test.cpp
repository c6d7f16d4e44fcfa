// The indexed search, split over threads, against a plain pass over every entry in library order:
// the same hits with the same factors in the same order, and the same best factors.
#include "main/engine/search/search_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/search/library_loader.h"
#include "main/engine/search/library_search.h"
#include "main/engine/search/library_store.h"
#include "main/engine/search/tests/library_search_support.h"
#include "platform/thread_pool.h"

namespace {

using library_support::Peak;
using library_support::SpectrumRecord;

// The search as one loop over the entries: screen, compare, judge, read the text, count.
void plain_search(LibraryStore& store, SearchHitList* list, int first_mz,
                  const MatchOptions& options) {
  const SpectrumSummary summary = summarise_spectrum(*list, first_mz, options);
  const int max_hits = std::clamp(list->max_hits, 0, kMaxSearchHits);
  for (const LibraryEntry& entry : store.entries) {
    if (list->hit_count >= max_hits) break;
    if (!prescreen_entry(entry, *list)) continue;
    SearchHit& hit = list->hits[list->hit_count];
    hit = SearchHit();
    ComparisonFigures figures = compute_match_factors(&hit, *list, entry, summary, options);
    int judged = judge_hit(&hit, *list, entry, figures, first_mz, options);
    list->best_net_factor = std::max(list->best_net_factor, hit.net_factor);
    list->best_reverse_factor = std::max(list->best_reverse_factor, hit.reverse_factor);
    if (!judged) continue;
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
  }
}

// Every figure of every hit exactly, its texts and the best factors.
void expect_same_hits(const SearchHitList& expected, const SearchHitList& actual) {
  ASSERT_EQ(actual.hit_count, expected.hit_count);
  EXPECT_EQ(actual.best_net_factor, expected.best_net_factor);
  EXPECT_EQ(actual.best_reverse_factor, expected.best_reverse_factor);
  for (int i = 0; i < expected.hit_count; ++i) {
    const SearchHit& a = actual.hits[i];
    const SearchHit& e = expected.hits[i];
    SCOPED_TRACE(std::to_string(i) + " " + e.name);
    EXPECT_EQ(a.library_index, e.library_index);
    EXPECT_EQ(a.library, e.library);
    EXPECT_STREQ(a.name, e.name);
    EXPECT_STREQ(a.cas_number, e.cas_number);
    EXPECT_STREQ(a.formula, e.formula);
    const double figures[][2] = {
        {a.net_factor, e.net_factor},
        {a.weighted_factor, e.weighted_factor},
        {a.simple_factor, e.simple_factor},
        {a.reverse_factor, e.reverse_factor},
        {a.noise_weighted_factor, e.noise_weighted_factor},
        {a.clean_factor, e.clean_factor},
        {a.retention_penalty, e.retention_penalty},
        {a.peak_adjustment, e.peak_adjustment},
        {a.mixture_term, e.mixture_term},
        {a.reverse_term, e.reverse_term},
        {a.peak_count_term, e.peak_count_term},
        {a.purity_term, e.purity_term},
        {a.noise_term, e.noise_term},
        {a.spread_term, e.spread_term},
        {a.model_count_term, e.model_count_term},
        {a.noise_weight_term, e.noise_weight_term},
        {a.spectrum_clean_sum, e.spectrum_clean_sum},
        {a.library_retention_index, e.library_retention_index},
        {a.library_retention_time, e.library_retention_time},
        {static_cast<double>(a.matched_clean_peaks), static_cast<double>(e.matched_clean_peaks)},
        {static_cast<double>(a.rsn_mz), static_cast<double>(e.rsn_mz)},
    };
    for (std::size_t f = 0; f < std::size(figures); ++f)
      EXPECT_EQ(figures[f][0], figures[f][1]) << "figure " << f;
  }
}

// A query and how a component would carry it: noise, flags, a narrower range, fewer hits.
struct QueryCase {
  const char* name;
  double noise;
  int uncertain_every;  // every n-th m/z of the spectrum flagged 'U' (0: none)
  int flagged_every;    // every n-th m/z flagged 'N' with a flag value of 4 (0: none)
  double low_mz, high_mz;
  int max_hits;
  bool mass_weighting;
};

const QueryCase kQueryCases[] = {
    {"clean", 0, 0, 0, 2, kSearchSpectrumLength - 1, kMaxSearchHits, true},
    {"noisy and flagged", 40, 5, 7, 2, kSearchSpectrumLength - 1, kMaxSearchHits, true},
    {"m/z 50 to 200", 5, 0, 3, 50, 200, kMaxSearchHits, true},
    {"three hits at most", 0, 0, 0, 2, kSearchSpectrumLength - 1, 3, true},
    {"without mass weighting", 10, 4, 0, 2, kSearchSpectrumLength - 1, kMaxSearchHits, false},
};

void fill_case(SearchHitList& list, const std::vector<Peak>& peaks, const QueryCase& c) {
  library_support::fill_query(list, peaks);
  list.noise = c.noise;
  list.min_match_factor = 50;
  list.mz_range[0] = c.low_mz;
  list.mz_range[1] = c.high_mz;
  list.max_hits = c.max_hits;
  int nth = 0;
  for (int mz = 0; mz < kSearchSpectrumLength; ++mz) {
    if (list.spectrum[mz] == 0) continue;
    ++nth;
    if (c.uncertain_every != 0 && nth % c.uncertain_every == 0) list.flags[mz] = kFlagUncertain;
    if (c.flagged_every != 0 && nth % c.flagged_every == 0) {
      list.flags[mz] = 'N';
      list.flag_values[mz] = 4;
    }
  }
}

class SearchIndexTest : public EngineFixture {
 protected:
  void load(const std::vector<SpectrumRecord>& records) {
    std::string path = dir.write("lib.msl", library_support::library_text(records, "\r\n"));
    std::int32_t ri_column = 0;
    ASSERT_EQ(library_request(kLibraryLoad, &ri_column, 0, 0, 0, path.c_str()),
              static_cast<int>(records.size()));
  }

  // Searches every query of every case plainly, then indexed with one and with four threads.
  void expect_searches_agree(const std::vector<std::vector<Peak>>& queries) {
    LibraryStore& store = engine_library();
    platform::ThreadPool one(1), four(4);
    for (const QueryCase& c : kQueryCases) {
      SCOPED_TRACE(c.name);
      MatchOptions options;
      options.mass_weighting = c.mass_weighting;
      for (std::size_t q = 0; q < queries.size(); ++q) {
        SCOPED_TRACE(q);
        fill_case(*expected, queries[q], c);
        plain_search(store, expected.get(), 2, options);
        for (platform::ThreadPool* pool : {&one, &four}) {
          SCOPED_TRACE(pool->threads());
          fill_case(*actual, queries[q], c);
          search_library(store, actual.get(), 2, options, *pool);
          expect_same_hits(*expected, *actual);
          if (HasFailure()) return;
        }
      }
    }
  }

  std::unique_ptr<SearchHitList> expected = std::make_unique<SearchHitList>();
  std::unique_ptr<SearchHitList> actual = std::make_unique<SearchHitList>();
};

// The example's compounds against their own library, repeated so that the search is split, with
// entries that tie, entries without peaks, entries wholly above the search range and entries at
// both ends of the spectrum between them.
TEST_F(SearchIndexTest, ExampleCompoundsFindWhatThePlainSearchFinds) {
  std::vector<std::vector<Peak>> queries;
  std::vector<SpectrumRecord> records;
  for (const ExampleCompound& compound : example_compounds()) {
    std::vector<Peak> peaks;
    for (auto [mz, abundance] : compound.spectrum) peaks.push_back({mz, abundance});
    queries.push_back(peaks);
    SpectrumRecord record;
    record.name = compound.name;
    record.peaks = peaks;
    records.push_back(record);
  }
  std::vector<SpectrumRecord> library = library_support::perturbed_records(records, 3000);
  SpectrumRecord empty;
  empty.name = "No peaks";
  SpectrumRecord high;
  high.name = "Above the range";
  high.peaks = {{1500, 999}, {1510, 400}};
  SpectrumRecord edges;
  edges.name = "At both ends of the spectrum";
  edges.peaks = {{2, 999}, {kSearchSpectrumLength - 1, 999}};
  for (std::size_t at = 0; at < library.size(); at += 700) {
    for (const SpectrumRecord& odd : {empty, high, edges})
      library.insert(library.begin() + static_cast<std::ptrdiff_t>(at), odd);
  }
  load(library);
  queries.push_back(high.peaks);
  queries.push_back({edges.peaks.back()});
  expect_searches_agree(queries);
}

// 20,000 perturbed copies of the real library's spectra, searched with some of its records.
TEST_F(SearchIndexTest, GeneratedLibraryFindsWhatThePlainSearchFinds) {
  auto massbank = library_support::massbank_records();
  if (!massbank) GTEST_SKIP() << "no test data";
  load(library_support::perturbed_records(*massbank, 20000));
  std::vector<std::vector<Peak>> queries;
  for (std::size_t r = 0; r < massbank->size(); r += 173) queries.push_back((*massbank)[r].peaks);
  expect_searches_agree(queries);
}

// The index follows the library: a second load and a new range are searched afresh.
TEST_F(SearchIndexTest, IndexIsRebuiltForANewLibraryOrRange) {
  const std::vector<Peak> query = {{50, 999}, {60, 500}, {70, 300}, {80, 200}, {90, 100}};
  SpectrumRecord first;
  first.name = "First";
  first.peaks = query;
  load({first});
  fill_case(*actual, query, kQueryCases[0]);
  ASSERT_EQ(search_library(engine_library(), actual.get(), 2, MatchOptions()), 1);

  SpectrumRecord second = first;
  second.name = "Second";
  std::string path = dir.write("second.msl", library_support::library_text({second}, "\r\n"));
  std::int32_t ri_column = 0;
  ASSERT_EQ(library_request(kLibraryLoad, &ri_column, 0, 0, 0, path.c_str()), 2);
  fill_case(*actual, query, kQueryCases[0]);
  ASSERT_EQ(search_library(engine_library(), actual.get(), 2, MatchOptions()), 2);
  EXPECT_STREQ(actual->hits[1].name, "STD Second");

  fill_case(*actual, query, kQueryCases[0]);
  actual->mz_range[0] = 100;  // above every peak: nothing passes the screen
  EXPECT_EQ(search_library(engine_library(), actual.get(), 2, MatchOptions()), 0);
}

// Searches on several threads at once, sharing one pool, of queries with different ranges (each
// range its own index, built while searches of the others still run) find what each search alone
// finds.
TEST_F(SearchIndexTest, SearchesSideBySideFindWhatEachFindsAlone) {
  std::vector<std::vector<Peak>> queries;
  std::vector<SpectrumRecord> records;
  for (const ExampleCompound& compound : example_compounds()) {
    SpectrumRecord record;
    record.name = compound.name;
    for (auto [mz, abundance] : compound.spectrum) record.peaks.push_back({mz, abundance});
    queries.push_back(record.peaks);
    records.push_back(record);
  }
  load(library_support::perturbed_records(records, 3000));
  LibraryStore& store = engine_library();
  struct Job {
    std::size_t query;
    const QueryCase* c;
    std::unique_ptr<SearchHitList> expected = std::make_unique<SearchHitList>();
  };
  std::vector<Job> jobs;
  for (std::size_t q = 0; q < queries.size(); ++q)
    for (const QueryCase& c : kQueryCases) jobs.push_back({q, &c});
  for (Job& job : jobs) {
    fill_case(*job.expected, queries[job.query], *job.c);
    MatchOptions options;
    options.mass_weighting = job.c->mass_weighting;
    plain_search(store, job.expected.get(), 2, options);
  }

  constexpr std::size_t kSearchers = 4;
  platform::ThreadPool pool(4);
  // Each thread takes the jobs in its own order, so that the ranges change under the others.
  std::vector<std::vector<std::size_t>> orders(kSearchers);
  for (std::size_t t = 0; t < kSearchers; ++t) {
    for (std::size_t k = 0; k < jobs.size(); ++k)
      orders[t].push_back((k + t * jobs.size() / kSearchers) % jobs.size());
    if (t % 2 == 1) std::reverse(orders[t].begin(), orders[t].end());
  }
  std::vector<std::vector<std::unique_ptr<SearchHitList>>> found(kSearchers);
  std::vector<std::thread> searchers;
  for (std::size_t t = 0; t < kSearchers; ++t) {
    searchers.emplace_back([&, t] {
      for (std::size_t k : orders[t]) {
        auto list = std::make_unique<SearchHitList>();
        fill_case(*list, queries[jobs[k].query], *jobs[k].c);
        MatchOptions options;
        options.mass_weighting = jobs[k].c->mass_weighting;
        search_library(store, list.get(), 2, options, pool);
        found[t].push_back(std::move(list));
      }
    });
  }
  for (std::thread& searcher : searchers) searcher.join();
  for (std::size_t t = 0; t < kSearchers; ++t) {
    for (std::size_t k = 0; k < jobs.size(); ++k) {
      const Job& job = jobs[orders[t][k]];
      SCOPED_TRACE(std::string(job.c->name) + ", query " + std::to_string(job.query) + ", thread " +
                   std::to_string(t));
      expect_same_hits(*job.expected, *found[t][k]);
      if (HasFailure()) return;
    }
  }
}

// A store filled without the library cache, of many near copies, finds what the plain search finds.
TEST_F(SearchIndexTest, AStoreLoadedWithoutTheCacheFindsWhatThePlainSearchFinds) {
  std::vector<SpectrumRecord> records;
  for (const ExampleCompound& compound : example_compounds()) {
    SpectrumRecord record;
    record.name = compound.name;
    for (auto [mz, abundance] : compound.spectrum) record.peaks.push_back({mz, abundance});
    records.push_back(record);
  }
  const std::string path = dir.write(
      "lib.msl",
      library_support::library_text(library_support::perturbed_records(records, 600), "\r\n"));
  LibraryStore& store = engine_library();
  ASSERT_EQ(load_msl_library(store, path, 0, 0, 0), 600);
  store.library_paths[0] = path;
  for (const SpectrumRecord& query : records) {
    SCOPED_TRACE(query.name);
    fill_case(*expected, query.peaks, kQueryCases[1]);
    plain_search(store, expected.get(), 2, MatchOptions());
    EXPECT_GT(expected->hit_count, 0);
    fill_case(*actual, query.peaks, kQueryCases[1]);
    search_library(store, actual.get(), 2, MatchOptions());
    expect_same_hits(*expected, *actual);
  }
}

// The cover leaves out only screen peaks that cannot pass the screen by themselves, even where the
// spectrum matches them exactly, and no more: with the smallest peak of the cover they pass.
TEST_F(SearchIndexTest, ScreenCoverLeavesOutOnlyPeaksThatCannotPassAlone) {
  struct Case {
    std::vector<std::int16_t> abundances;  // of the screen peaks, largest first
    std::size_t cover;
  } cases[] = {
      {{999}, 1},
      {{999, 500, 300, 200}, 2},
      {{999, 999, 999, 999}, 4},
      {{999, 100, 100, 100}, 1},
      {{500, 500, 10, 1}, 2},
      {{2, 1}, 2},  // the second alone gives a ratio of exactly 1/5, which passes
      {{3, 1}, 1},  // 1/10 does not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.abundances));
    ScreenPeaks screen;
    for (std::int16_t l : c.abundances) {
      screen.mz[screen.count] = static_cast<std::int16_t>(50 + 10 * screen.count);
      screen.abundance[screen.count++] = l;
    }
    const std::size_t cover = screen_cover(screen);
    EXPECT_EQ(cover, c.cover);
    // The spectrum equal to the entry at the peaks from `first` on, 0 elsewhere.
    auto passes_from = [&](std::size_t first) {
      clear_search_list(*actual);
      actual->high_mz = kSearchSpectrumLength;
      for (std::size_t k = first; k < c.abundances.size(); ++k)
        actual->spectrum[screen.mz[k]] = screen.abundance[k];
      return screen_passes(screen, *actual);
    };
    if (cover < c.abundances.size()) EXPECT_FALSE(passes_from(cover));
    EXPECT_TRUE(passes_from(cover - 1));
  }
}

}  // namespace
