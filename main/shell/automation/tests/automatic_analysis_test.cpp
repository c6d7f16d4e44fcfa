// Tests of the results dialog's automatic analysis: the progress window around the run, the
// callback the run gets, and what is cleared afterwards.
#include "main/shell/automation/automatic_analysis.h"

#include <gtest/gtest.h>

#include "main/engine/context/shell_services.h"
#include "main/shell/tests/shell_fixture.h"

namespace {

// Runs run_automatic_analysis with lambdas in place of the real analysis, so each test can look at
// the context, the progress window and the result files while the run is in progress. The fixture
// first sets the automatic flag, a scan range of 5 to 50 and two retention times, which makes
// their later clearing visible. The simulated user interface records its events and presses Cancel
// on request. The caption test needs no fixture, as it works on a context of its own.
class AutomaticAnalysisTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    set_context_path(context().ini_file, dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\n").c_str());
    set_context_path(context().results_path, dir.file("RUN1.FIN").c_str());
    context().automatic_analysis = 1;
    context().analysis_type = kAnalysisRetentionTime;
    context().settings.scan_range_on = 1;
    context().settings.range_start = 5;
    context().settings.range_end = 50;
    context().retention_times = {1.0f, 2.0f};
  }
};

TEST_F(AutomaticAnalysisTest, RunsTheAnalysisInsideAProgressWindow) {
  bool ran = false;
  auto analyze = [&](AnalysisContext* run) {
    ran = true;
    EXPECT_EQ(run, &context());
    EXPECT_EQ(run->automatic_analysis, 0);
    EXPECT_TRUE(run->retention_times.empty());
    EXPECT_NE(run->progress_user_value, 0);
    EXPECT_EQ(run->progress_callback, &update_progress);
    // The callback answers 1 while the run may go on; after a cancel it answers 0.
    EXPECT_EQ(run->progress_callback(run->progress_user_value, 40, "Reading Library"), 1);
    // A negative code that must come back unchanged from run_automatic_analysis.
    return -12;
  };
  EXPECT_EQ(run_automatic_analysis(context(), nullptr, analyze), -12);
  EXPECT_TRUE(ran);

  std::vector<platform::UiEvent> opened;
  for (const platform::UiEvent& e : ui->events)
    if (e.kind == platform::UiEvent::ProgressOpen) opened.push_back(e);
  // ASSERT rather than EXPECT, because opened[0] below needs the element to exist.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].caption, format_analysis_caption(context()));
  EXPECT_EQ(ui->count(platform::UiEvent::ProgressClose), 1);
  EXPECT_EQ(ui->events.back().kind, platform::UiEvent::ProgressClose);
  EXPECT_EQ(context().progress_user_value, 0);
  EXPECT_EQ(context().settings.scan_range_on, 0);
  EXPECT_EQ(context().settings.range_start, 0);
  EXPECT_EQ(context().settings.range_end, 0);
}

TEST_F(AutomaticAnalysisTest, CancelStopsTheRunThroughItsCallback) {
  auto analyze = [&](AnalysisContext* run) {
    // Cancel is pressed before the callback is called, so this one call must already answer 0,
    // which the lambda turns into -14.
    ui->press_cancel();
    return run->progress_callback(run->progress_user_value, 10, "Reading Library") == 0 ? -14 : 0;
  };
  EXPECT_EQ(run_automatic_analysis(context(), nullptr, analyze), -14);
}

TEST_F(AutomaticAnalysisTest, CancelIsOfferedOnlyWhenTheRunMayBeStopped) {
  for (const bool cancellable : {true, false}) {
    SCOPED_TRACE(cancellable);
    // Starts as the opposite of the expected value, so the check also fails if the lambda never
    // runs.
    bool offered = !cancellable;
    auto analyze = [&](AnalysisContext*) {
      offered = ui->cancel_enabled();
      return 0;
    };
    EXPECT_EQ(run_automatic_analysis(context(), nullptr, analyze, cancellable), 0);
    EXPECT_EQ(offered, cancellable);
  }
}

TEST_F(AutomaticAnalysisTest, ResultVariantsAreRotatedBeforeTheRun) {
  // Mode 0: the current result is parked as the first free variant and X.FIO becomes X.FIN.
  dir.write("RUN1.FIN", "current");
  dir.write("RUN1.FIO", "earlier");
  std::string fin_during_run;
  auto analyze = [&](AnalysisContext*) {
    // Read inside the run, since the rotation has to be finished before the analysis starts.
    fin_during_run = dir.read("RUN1.FIN");
    return 0;
  };
  EXPECT_EQ(run_automatic_analysis(context(), nullptr, analyze), 0);
  EXPECT_EQ(fin_during_run, "earlier");
  EXPECT_EQ(dir.read("RUN1.FNN"), "current");
}

TEST(AnalysisCaption, NamesTheAnalysisType) {
  AnalysisContext context;
  context.analysis_type = kAnalysisSimple;
  EXPECT_EQ(format_analysis_caption(context), std::string("KELVO: ") + analysis_type_name(0));
  // A type without a caption name of its own gets the general text, leading blank included.
  context.analysis_type = 7;
  EXPECT_EQ(format_analysis_caption(context), " Analysis of GC/MS Data");
}

}  // namespace
