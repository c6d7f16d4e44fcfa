// Timed loads of real runs into a view set: the ChemStation run GC01 and the petrol run in netCDF,
// with the slot's index built each time and with it reused.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "main/display/bench/real_run_copy.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/run/engine_state.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

// Times load_data_into_view on a copy of a real run, with range(0) choosing the run and range(1)
// saying whether the index file is removed before each pass. Setup ties a new view set to the
// engine's context and a local backup, then makes one untimed pair of calls, with 1 and then 0,
// before the loop. Each pass times only the call with 1; the file removal and the call with 0 run
// while the clock is paused.
void BM_LoadRealRunIntoViewSet(benchmark::State& state) {
  const testing_support::RealRun& run = testing_support::kRealRuns[state.range(0)];
  const bool rebuild = state.range(1) != 0;
  testing_support::TempDir dir;
  if (!testing_support::use_real_run_copy(dir, run)) {
    state.SkipWithError("no test data");
    return;
  }
  AnalysisContext& context = engine_context();
  AnalysisContext backup;
  std::unique_ptr<PlotView> master;
  alloc_view_set(master, kAllocNew);
  master->context = &context;
  master->backup_context = &backup;
  init_view_set_modes(master.get());
  master->ion_table->entries[1].selected_mz = 73;
  if (load_data_into_view(1, master.get()) != 0) state.SkipWithError("load failed");
  load_data_into_view(0, master.get());

  for (auto _ : state) {
    if (rebuild) {
      state.PauseTiming();
      std::filesystem::remove(dir.file("work/MS0_0.IDX"));
      state.ResumeTiming();
    }
    if (load_data_into_view(1, master.get()) != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(master->full_scale);
    state.PauseTiming();
    load_data_into_view(0, master.get());
    state.ResumeTiming();
  }
  // The view set is freed before the engine state is reset, because it holds raw pointers to the
  // engine's context and the local backup.
  alloc_view_set(master, kAllocFree);
  reset_display_program();
  reset_engine_state();
  platform::install_user_interface(nullptr);
}
BENCHMARK(BM_LoadRealRunIntoViewSet)
    ->ArgNames({"run", "build"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
