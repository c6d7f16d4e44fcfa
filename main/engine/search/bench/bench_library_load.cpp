// Speed of loading a library into the library store, for the real EI library (1722 records) and a
// 100,000-record one made of it: the text parsed on the first load of the process, the entries read
// from the cache file in a fresh process state, the parsed entries copied on a reload of the
// unchanged file in the same process, and the parse alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "main/engine/context/analysis_context.h"
#include "main/engine/search/library_cache.h"
#include "main/engine/search/library_loader.h"
#include "main/engine/search/tests/library_search_support.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/temp_dir.h"

namespace {

// The library of `records` records written once, dated an hour back like a library that is not
// being edited, with a cache folder of its own; the real library alone up to its own size.
class BenchLibrary {
 public:
  explicit BenchLibrary(std::size_t size)
      : cache_home("XDG_CACHE_HOME", dir.file("cache").c_str()) {
    auto massbank = library_support::massbank_records();
    if (!massbank) return;
    if (size > massbank->size()) *massbank = library_support::perturbed_records(*massbank, size);
    records = static_cast<int>(massbank->size());
    path = dir.write("massbank.msl", library_support::library_text(*massbank, "\r\n"));
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  testing_support::TempDir dir;
  testing_support::ScopedEnvironment cache_home;
  std::string path;
  int records = 0;
};

const BenchLibrary& bench_library(const benchmark::State& state) {
  static std::map<std::int64_t, std::unique_ptr<BenchLibrary>> libraries;
  auto& library = libraries[state.range(0)];
  if (!library) library = std::make_unique<BenchLibrary>(state.range(0));
  return *library;
}

bool load(const BenchLibrary& library) {
  std::int32_t ri_column = 0;
  return library_request(kLibraryLoad, &ri_column, 0, 0, 0, library.path.c_str()) ==
         library.records;
}

void remove_cache_files(const BenchLibrary& library) {
  std::filesystem::remove_all(library.dir.file("cache"));
}

// A process's first load of a library it has never seen: parsed, and the cache file written.
void BM_FirstLoad(benchmark::State& state) {
  const BenchLibrary& library = bench_library(state);
  if (library.records == 0) return state.SkipWithError("no test data");
  for (auto _ : state) {
    state.PauseTiming();
    reset_engine_state();
    remove_cache_files(library);
    state.ResumeTiming();
    if (!load(library)) return state.SkipWithError("library not loaded");
  }
  state.counters["parses_per_load"] = engine_library_cache().parses;
  reset_engine_state();
}
BENCHMARK(BM_FirstLoad)->Arg(1722)->Arg(100000)->Unit(benchmark::kMillisecond);

// A later process's load of the unchanged file: the entries come from the cache file.
void BM_CacheFileLoad(benchmark::State& state) {
  const BenchLibrary& library = bench_library(state);
  if (library.records == 0) return state.SkipWithError("no test data");
  reset_engine_state();
  if (!load(library)) return state.SkipWithError("library not loaded");
  for (auto _ : state) {
    state.PauseTiming();
    reset_engine_state();
    state.ResumeTiming();
    if (!load(library)) return state.SkipWithError("library not loaded");
  }
  state.counters["parses"] = engine_library_cache().parses;
  reset_engine_state();
}
BENCHMARK(BM_CacheFileLoad)->Arg(1722)->Arg(100000)->Unit(benchmark::kMillisecond);

// The next run's load of the unchanged file, after the store was freed at the end of a run.
void BM_UnchangedReload(benchmark::State& state) {
  const BenchLibrary& library = bench_library(state);
  if (library.records == 0) return state.SkipWithError("no test data");
  reset_engine_state();
  if (!load(library)) return state.SkipWithError("library not loaded");
  for (auto _ : state) {
    state.PauseTiming();
    library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr);
    state.ResumeTiming();
    if (!load(library)) return state.SkipWithError("library not loaded");
  }
  state.counters["parses"] = engine_library_cache().parses;
  reset_engine_state();
}
BENCHMARK(BM_UnchangedReload)->Arg(1722)->Arg(100000)->Unit(benchmark::kMillisecond);

// The parse alone, into a store of its own, as every load did before parsed files were kept.
void BM_ParseOnly(benchmark::State& state) {
  const BenchLibrary& library = bench_library(state);
  if (library.records == 0) return state.SkipWithError("no test data");
  for (auto _ : state) {
    LibraryStore store;
    if (load_msl_library(store, library.path, 0, 0, 0) != library.records)
      return state.SkipWithError("library not loaded");
    benchmark::DoNotOptimize(store.entries.data());
  }
}
BENCHMARK(BM_ParseOnly)->Arg(1722)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
