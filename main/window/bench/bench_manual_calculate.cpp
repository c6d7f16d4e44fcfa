// Calculate of the manual deconvolution dialog on the real run GC01, analysed in the program's
// frame: the targeted re-analysis of a range around a peak with m/z 73 as the model, and the
// display of its result.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/display/manual/manual_input_dialog.h"
#include "main/display/panels/component_panels.h"
#include "main/display/windows/data_window.h"
#include "main/window/tests/program_frame.h"
#include "platform/testing/temp_dir.h"

namespace {

constexpr int kManualCommand = 160;

void set_field(QWidget* dialog, int id, int value) {
  qobject_cast<QLineEdit*>(find_control(dialog, id))->setText(QString::number(value));
}

void BM_ManualCalculate(benchmark::State& state) {
  testing_support::TestApplication::start();
  {
    const testing_support::RealRun& run = testing_support::kRealRuns[0];
    testing_support::TempDir dir;
    testing_support::ProgramFrame program(dir);
    PlotView* view = program.analyse_real_run(run);
    if (view == nullptr) {
      state.SkipWithError("no test data");
    } else {
      program.action(kManualCommand)->trigger();
      QCoreApplication::processEvents();
      auto* dialog = static_cast<QWidget*>(open_manual_dialog(*view));
      // The range's scans (1-based fields) around the highest TIC point of the run's middle third,
      // m/z 73 in row I.
      const float* tic = view->traces->traces[0]->values;
      const int third = view->traces->point_count / 3;
      const int peak = static_cast<int>(std::max_element(tic + third, tic + 2 * third) - tic);
      const int scans = static_cast<int>(state.range(0));
      set_field(dialog, kManualFirstScan, peak - scans / 2 + 1);
      set_field(dialog, kManualLastScan, peak - scans / 2 + scans);
      qobject_cast<QListWidget*>(find_control(dialog, kManualModelList))->setCurrentRow(0);
      set_field(dialog, kManualMz, 73);
      auto* calculate = qobject_cast<QAbstractButton*>(find_control(dialog, kManualCalculate));
      if (calculate == nullptr || !calculate->isEnabled()) state.SkipWithError("Calculate greyed");
      for (auto _ : state) {
        calculate->click();
        benchmark::DoNotOptimize(view->manual_request->result_spectra[0][72]);
      }
      state.counters["ions"] = view->manual_request->result_spectra[0][72];
      close_manual_dialog(*view);
    }
  }
  testing_support::TestApplication::stop();
}
// 108 scans, the most the dialog takes, and 107; "ions" is the result's abundance of m/z 73.
BENCHMARK(BM_ManualCalculate)
    ->ArgName("scans")
    ->Arg(108)
    ->Arg(107)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
