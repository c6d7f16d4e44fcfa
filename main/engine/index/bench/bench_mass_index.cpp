// Timed build of the mass index of a real ChemStation run (copied into a private folder).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "main/engine/context/analysis_context.h"
#include "main/engine/index/data_view.h"
#include "platform/files.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

// Times building a mass index from scratch through open_data_file, over a private copy of a real
// run so that MS.IDX is written beside the copy. With the clock paused, an iteration resets the
// engine, points the context and a fresh view at the copy and deletes the previous index. Only the
// open and the build are timed.
void BM_BuildRealRunIndex(benchmark::State& state) {
  auto source = testing_support::test_data_path("agilent-msd/pyms-GC01_0812_066.D/DATA.MS");
  if (!source) {
    state.SkipWithError("no test data");
    return;
  }
  testing_support::TempDir dir;
  platform::make_folders(dir.file("GC01.D"));
  std::string copy = dir.file("GC01.D/DATA.MS");
  std::filesystem::copy_file(*source, copy);
  std::filesystem::last_write_time(
      copy, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  for (auto _ : state) {
    state.PauseTiming();
    reset_engine_state();
    AnalysisContext& context = engine_context();
    set_context_path(context.data_path, copy.c_str());
    context.settings.max_mz = 610;
    context.settings.low_mz = 40;
    // With 0 here open_data_file would return success straight after the header, and no index
    // build would be timed.
    context.settings.build_index = 1;
    std::filesystem::remove(dir.file("GC01.D/MS.IDX"));  // build, never reuse
    ViewDataHeader view;
    view.context = &context;
    view.data_path = context.data_path;
    state.ResumeTiming();
    if (open_data_file(&view, 1) != 0) state.SkipWithError("build failed");
    benchmark::DoNotOptimize(view.scan_count);
  }
  reset_engine_state();
}
BENCHMARK(BM_BuildRealRunIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
