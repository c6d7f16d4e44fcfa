// Speed of loading the real EI library (1722 records) into the library store: the text parsed on
// the first load of the process, the parsed entries copied on a reload of the unchanged file, and
// the parse alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "main/engine/engine_state.h"
#include "main/engine/library_loader.h"
#include "main/engine/tests/library_search_support.h"
#include "platform/testing/temp_dir.h"

namespace {

// The library written once, dated an hour back like a library that is not being edited.
class MassBankLibrary {
 public:
  MassBankLibrary() {
    auto massbank = library_support::massbank_records();
    if (!massbank) return;
    records = static_cast<int>(massbank->size());
    path = dir.write("massbank.msl", library_support::library_text(*massbank, "\r\n"));
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  testing_support::TempDir dir;
  std::string path;
  int records = 0;
};

const MassBankLibrary& massbank_library() {
  static const MassBankLibrary library;
  return library;
}

bool load(const MassBankLibrary& library) {
  std::int32_t ri_column = 0;
  return library_request(kLibraryLoad, &ri_column, 0, 0, 0, library.path.c_str()) ==
         library.records;
}

// A process's first load: nothing parsed before.
void BM_FirstLoad(benchmark::State& state) {
  const MassBankLibrary& library = massbank_library();
  if (library.records == 0) return state.SkipWithError("no test data");
  for (auto _ : state) {
    state.PauseTiming();
    reset_engine_state();
    state.ResumeTiming();
    if (!load(library)) return state.SkipWithError("library not loaded");
  }
  state.counters["parses_per_load"] = engine_state().library_cache.parses;
  reset_engine_state();
}
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMicrosecond);

// The next run's load of the unchanged file, after the store was freed at the end of a run.
void BM_UnchangedReload(benchmark::State& state) {
  const MassBankLibrary& library = massbank_library();
  if (library.records == 0) return state.SkipWithError("no test data");
  reset_engine_state();
  if (!load(library)) return state.SkipWithError("library not loaded");
  for (auto _ : state) {
    state.PauseTiming();
    library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr);
    state.ResumeTiming();
    if (!load(library)) return state.SkipWithError("library not loaded");
  }
  state.counters["parses"] = engine_state().library_cache.parses;
  reset_engine_state();
}
BENCHMARK(BM_UnchangedReload)->Unit(benchmark::kMicrosecond);

// The parse alone, into a store of its own, as every load did before parsed files were kept.
void BM_ParseOnly(benchmark::State& state) {
  const MassBankLibrary& library = massbank_library();
  if (library.records == 0) return state.SkipWithError("no test data");
  for (auto _ : state) {
    LibraryStore store;
    if (load_msl_library(store, library.path, 0, 0, 0) != library.records)
      return state.SkipWithError("library not loaded");
    benchmark::DoNotOptimize(store.entries.data());
  }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
