// Timed refills of the structural classifiers dialog's list: with the shown spectrum classified
// anew each time, as a new component brings it, and from the table as it stands, as a new sort
// order does.
#include <benchmark/benchmark.h>

#include <memory>

#include "main/display/bench/widget_bench_main.h"
#include "main/display/panels/classifier_dialog.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/input/view_data_header.h"
#include "main/engine/run/engine_state.h"
#include "platform/testing/temp_dir.h"

namespace {

void BM_FillClassifierList(benchmark::State& state) {
  const int reclassify = static_cast<int>(state.range(0));
  testing_support::TempDir dir;
  AnalysisContext& context = engine_context();
  set_context_path(context.ini_file, dir.file("dazido.ini").c_str());
  std::unique_ptr<PlotView> master;
  alloc_view_set(master, kAllocNew);
  master->context = &context;
  master->header->context = &context;
  alloc_spectrum_pool(kAllocNew, master.get(), 1);
  // A trimethylsilyl compound: 73 and 147 with their isotopes.
  MzSpectrum& shown = *master->source_spectra[0];
  for (auto [mz, abundance] : {std::pair{45, 120.0f},
                               {73, 1000.0f},
                               {74, 90.0f},
                               {75, 40.0f},
                               {147, 310.0f},
                               {148, 50.0f},
                               {149, 30.0f},
                               {221, 80.0f}})
    shown.abundance[mz] = abundance;
  shown.largest = 1000;
  master->display->classifier_sort = kClassifierSortByValue;
  {
    ClassifierDialog dialog(master.get(), nullptr);
    for (auto _ : state) fill_classifier_list(&dialog, master.get(), reclassify);
  }
  alloc_spectrum_pool(kAllocFree, master.get(), 1);
  alloc_view_set(master, kAllocFree);
  reset_display_program();
  reset_engine_state();
}
BENCHMARK(BM_FillClassifierList)
    ->ArgName("reclassify")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return run_widget_benchmarks(argc, argv);
}
