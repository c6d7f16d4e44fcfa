// Speed of one library search over the real EI library (1722 entries) and over 20,000 and 100,000
// entries made of its spectra and perturbed copies of them; reports the time per entry and the
// share of entries that pass the four-peak screen, for the benchmark's query and on average over
// every record as the query. KELVO_THREADS sets the threads the search uses.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/search/library_search.h"
#include "main/engine/search/library_store.h"
#include "main/engine/search/tests/library_search_support.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

constexpr int kQueryRecord = 0;  // the library's first record is the query

void BM_SearchLibrary(benchmark::State& state) {
  auto massbank = library_support::massbank_records();
  if (!massbank) {
    state.SkipWithError("no test data");
    return;
  }
  const auto& records = *massbank;
  const std::size_t wanted = static_cast<std::size_t>(state.range(0));
  std::vector<library_support::SpectrumRecord> library =
      library_support::perturbed_records(records, wanted);

  testing_support::TempDir dir;
  std::string path = dir.write("library.msl", library_support::library_text(library, "\r\n"));
  reset_engine_state();
  std::int32_t ri_column = 0;
  if (library_request(kLibraryLoad, &ri_column, 0, 0, 0, path.c_str()) !=
      static_cast<int>(wanted)) {
    state.SkipWithError("library not loaded");
    return;
  }

  auto query = std::make_unique<SearchHitList>();
  library_support::fill_query(*query, records[kQueryRecord].peaks);
  int compared = 0;
  for (const LibraryEntry& entry : engine_library().entries)
    compared += prescreen_entry(entry, *query);
  // The same share averaged over every record of the library as the query.
  double compared_by_all = 0;
  auto other = std::make_unique<SearchHitList>();
  for (const auto& record : records) {
    library_support::fill_query(*other, record.peaks);
    for (const LibraryEntry& entry : engine_library().entries)
      compared_by_all += prescreen_entry(entry, *other);
  }

  auto list = std::make_unique<SearchHitList>(*query);
  int hits = 0;
  for (auto _ : state) {
    list->hit_count = 0;
    list->best_net_factor = 0;
    list->best_reverse_factor = 0;
    hits = library_request(kLibrarySearch, list.get(), 0, 2, kSearchSpectrumLength, nullptr);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["entries"] = static_cast<double>(wanted);
  state.counters["hits"] = hits;
  state.counters["compared_share"] = static_cast<double>(compared) / static_cast<double>(wanted);
  state.counters["mean_compared_share"] =
      compared_by_all / static_cast<double>(wanted) / static_cast<double>(records.size());
  state.counters["time_per_entry"] = benchmark::Counter(
      static_cast<double>(wanted),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  reset_engine_state();
}
BENCHMARK(BM_SearchLibrary)->Arg(1722)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
