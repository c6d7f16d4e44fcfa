// The analysis of the real runs GC01 and petrol in the program's frame (Analyze from the menu with
// its run dialog, progress window and event pumping, and the display of the result), the same
// analysis under the progress window alone, and the command-line run of the same file (the
// unattended analysis with the headless user interface), each from a fresh copy.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/results/tests/analysed_real_run.h"
#include "main/shell/automation/automatic_analysis.h"
#include "main/window/tests/program_frame.h"
#include "platform/testing/temp_dir.h"
#include "platform/user_interface.h"

namespace {

// Both real runs, each analysed once a repetition from a fresh copy, five repetitions.
void each_real_run(benchmark::internal::Benchmark* registered) {
  registered->Arg(0)->Arg(1)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
  registered->Unit(benchmark::kMillisecond);
}

// The Qt application of one benchmark run: one left to the exit handlers crashes in Qt's own
// clean-up.
struct Application {
  Application() { testing_support::TestApplication::start(); }
  ~Application() { testing_support::TestApplication::stop(); }
};

// Analyze from the frame's menu on a data window freshly opened over a fresh copy of the run.
void BM_AnalysisInTheFrame(benchmark::State& state) {
  Application application;
  const testing_support::RealRun& run = testing_support::kRealRuns[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<testing_support::TempDir>();
    auto program = std::make_unique<testing_support::ProgramFrame>(*dir);
    if (!program->copy_real_run(run.source, run.copy, run.type)) {
      state.SkipWithError("no test data");
      break;
    }
    if (program->open(1400, 950) == nullptr) {
      state.SkipWithError("no data window");
      break;
    }
    state.ResumeTiming();
    if (program->analyse_from_menu().size() != 1) {
      state.SkipWithError("another dialog than the run dialog came up");
      break;
    }
    state.PauseTiming();
    program.reset();
    dir.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AnalysisInTheFrame)->Apply(each_real_run);

// The analysis alone under the Qt progress window with its event pumping, owned by the frame of
// a data window over the run: what the menu's road adds to it is its dialog and the display of
// the result.
void BM_AnalysisUnderTheProgressWindow(benchmark::State& state) {
  Application application;
  const testing_support::RealRun& run = testing_support::kRealRuns[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<testing_support::TempDir>();
    auto program = std::make_unique<testing_support::ProgramFrame>(*dir);
    if (!program->copy_real_run(run.source, run.copy, run.type) ||
        program->open(1400, 950) == nullptr) {
      state.SkipWithError("no test data");
      break;
    }
    state.ResumeTiming();
    const std::optional<int> code =
        run_automatic_analysis(engine_context(), &program->frame(), analyze_data_file);
    if (code != 0) {
      state.SkipWithError("the analysis failed");
      break;
    }
    state.PauseTiming();
    program.reset();
    dir.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AnalysisUnderTheProgressWindow)->Apply(each_real_run);

// The command-line program's run: the unattended analysis of the context's data file with the
// headless user interface.
void BM_AnalysisFromTheCommandLine(benchmark::State& state) {
  const testing_support::RealRun& run = testing_support::kRealRuns[state.range(0)];
  platform::install_user_interface(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<testing_support::TempDir>();
    reset_engine_state();
    if (!testing_support::prepare_real_run(*dir, run.source, run.copy, run.type)) {
      state.SkipWithError("no test data");
      break;
    }
    AnalysisContext& context = engine_context();
    context.progress_callback = update_progress;
    state.ResumeTiming();
    if (run_unattended_analysis(context, nullptr, analyze_data_file) != 0) {
      state.SkipWithError("the analysis failed");
      break;
    }
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AnalysisFromTheCommandLine)->Apply(each_real_run);

}  // namespace
