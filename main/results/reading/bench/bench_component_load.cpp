// Timed component selections and first paints of a data window over real runs analysed by the
// engine: the ChemStation run GC01 and the petrol run in netCDF.
#include <benchmark/benchmark.h>

#include <QMdiArea>
#include <QPixmap>
#include <memory>
#include <optional>

#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/display/panels/component_scan_spectra.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/engine/run/engine_state.h"
#include "main/results/reading/elu_components.h"
#include "main/results/tests/analysed_real_run.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

// One analysed run with a data window over it, made once per run.
struct Opened {
  testing_support::TempDir dir;
  std::unique_ptr<QMdiArea> area;
  DataWindow* window = nullptr;
  AnalysisContext context;  // the analysed run's context, for further windows
  int components = 0;
};

// The run whose window is open, closed by main before the Qt application ends: widgets left to
// the exit handlers would outlive it.
std::unique_ptr<Opened> current;
int current_index = -1;

// The run's window: the program's table holds the windows of one run at a time, so opening
// another run closes the previous one first.
Opened* open_run(int run_index) {
  if (current && current_index == run_index)
    return current->components > 0 ? current.get() : nullptr;
  current.reset();
  current = std::make_unique<Opened>();
  current_index = run_index;
  Opened& o = *current;
  reset_engine_state();
  reset_display_program();
  platform::profile_clear_cache();
  const testing_support::RealRun& run = testing_support::kRealRuns[run_index];
  AnalysisContext& context = engine_context();
  set_context_path(context.program_folder, o.dir.path().c_str());
  platform::make_folders(o.dir.file("work"));
  display_program().work_folder = o.dir.file("work");
  const std::optional<int> analysed =
      testing_support::analyse_real_run(o.dir, run.source, run.copy, run.type);
  if (!analysed || *analysed != 0) return nullptr;
  o.context = context;
  o.area = std::make_unique<QMdiArea>();
  o.area->resize(1600, 1000);
  o.area->show();
  o.window = open_window_in_free_slot(o.area.get(), &context);
  if (o.window == nullptr) return nullptr;
  PlotView& view = *active_window_view(o.window);
  if (read_view_components(kReadAllComponents, 0, view) != 0) return nullptr;
  o.components = view.highest_component + 1;
  return &o;
}

void BM_SelectComponent(benchmark::State& state) {
  Opened* o = open_run(static_cast<int>(state.range(0)));
  if (o == nullptr) {
    state.SkipWithError("no analysed run");
    return;
  }
  PlotView& view = *active_window_view(o->window);
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read_view_components(kLoadOneComponent, n, view));
    n = (n + 7) % o->components;
  }
  state.counters["components"] = o->components;
}

// The share of a selection spent reading the component's scans from the data file.
void BM_ReadComponentScans(benchmark::State& state) {
  Opened* o = open_run(static_cast<int>(state.range(0)));
  if (o == nullptr) {
    state.SkipWithError("no analysed run");
    return;
  }
  PlotView& view = *active_window_view(o->window);
  int n = 0;
  long scans = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(load_component_scan_spectra(n, view));
    scans += std::min(view.components[n]->scan_count, 100);
    n = (n + 7) % o->components;
  }
  state.counters["scans"] =
      benchmark::Counter(static_cast<double>(scans), benchmark::Counter::kAvgIterations);
}

void BM_FirstPaintOfDataWindow(benchmark::State& state) {
  Opened* o = open_run(static_cast<int>(state.range(0)));
  if (o == nullptr) {
    state.SkipWithError("no analysed run");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    delete o->window;
    engine_context() = o->context;
    state.ResumeTiming();
    o->window = open_window_in_free_slot(o->area.get(), &engine_context());
    if (o->window == nullptr) {
      state.SkipWithError("no window");
      return;
    }
    QPixmap shown = o->window->grab();
    benchmark::DoNotOptimize(shown);
  }
}

BENCHMARK(BM_SelectComponent)->ArgName("run")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadComponentScans)->ArgName("run")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintOfDataWindow)
    ->ArgName("run")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  testing_support::TestApplication::start();
  platform::install_user_interface(std::make_unique<platform::RecordingUserInterface>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  current.reset();
  platform::install_user_interface(nullptr);
  testing_support::TestApplication::stop();
  return 0;
}
