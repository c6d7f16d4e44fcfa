// Timed filling of a shown component panel's RT list with 8,000 lines, one per distinct
// retention time, with the list view laid out after each fill.
#include <benchmark/benchmark.h>

#include <memory>

#include "main/display/bench/widget_bench_main.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/rt_list_model.h"
#include "main/display/views/view_alloc.h"

namespace {

void BM_FillRtList(benchmark::State& state) {
  DisplayState display;
  PlotView master;
  master.display = &display;
  display.target = 1;
  alloc_component_arrays(kAllocNew, &master);
  const int count = static_cast<int>(state.range(0));
  for (int c = 0; c < count; ++c) {
    master.components[c] = std::make_unique<ComponentEntry>();
    master.named_times[c] = 1.0 + 0.001 * c;
    master.display_entries[c] = c;
  }
  master.named_count = count;
  master.highest_component = count - 1;
  ComponentPanel panel(&master, false, false, nullptr);
  panel.resize(250, 600);
  panel.show();
  for (auto _ : state) {
    fill_rt_list(*panel.rt_model(), count, master.list_order, master);
    QCoreApplication::processEvents();
  }
  state.counters["lines"] = panel.rt_model()->count();
  alloc_component_arrays(kAllocFree, &master);
}
BENCHMARK(BM_FillRtList)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return run_widget_benchmarks(argc, argv);
}
