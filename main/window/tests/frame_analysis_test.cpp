// Data files analysed in the program's frame as a user does it: the file opened in a data window,
// Analyze from the frame's menu answered "&Run", the chromatogram of every scan and the Component
// mode's RT list over the .ELU the run wrote; for the example run and the real GC01 and petrol
// runs.
#include <gtest/gtest.h>

#include <QListView>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/rt_list_model.h"
#include "main/shell/automation/automatic_analysis.h"
#include "main/window/analysis_commands.h"
#include "main/window/tests/program_frame.h"
#include "platform/files.h"

namespace {

constexpr int kCommandComponentMode = 158;

// The "|RT" values of the NAME lines of an .ELU text: how many components, how many times.
struct EluTimes {
  int components = 0;
  int distinct = 0;
};
EluTimes elu_times(const std::string& text) {
  EluTimes times;
  std::set<double> seen;
  for (std::size_t at = text.find("NAME:"); at != std::string::npos;
       at = text.find("NAME:", at + 1)) {
    const std::size_t end = text.find('\n', at);
    const std::size_t rt = text.find("|RT", at);
    ++times.components;
    if (rt < end) seen.insert(std::atof(text.c_str() + rt + 3));
  }
  times.distinct = static_cast<int>(seen.size());
  return times;
}

// The count of the .FIN's "<n> Identified Compounds" line; -1 without one.
int identified_compounds(const std::string& fin) {
  const std::size_t line = fin.find(" Identified Compounds");
  if (line == std::string::npos) return -1;
  const std::size_t start = fin.rfind('\n', line);
  return std::atoi(fin.c_str() + (start == std::string::npos ? 0 : start + 1));
}

// The m/z of the extracted spectrum of the .FIN's compound `n` (from 0), each with whether the
// engine marked it; empty without one.
std::map<int, bool> extracted_peaks(const std::string& fin, int n) {
  std::size_t at = fin.find("EXTRACTED SPECTRUM");
  for (int k = 0; k < n && at != std::string::npos; ++k)
    at = fin.find("EXTRACTED SPECTRUM", at + 1);
  std::map<int, bool> peaks;
  if (at == std::string::npos) return peaks;
  at = fin.find("NUM PEAKS", at);
  const std::size_t end = fin.find("\r\n\r\n", at);
  for (std::size_t open = fin.find('(', at); open < end; open = fin.find('(', open + 1)) {
    const int mz = static_cast<int>(std::strtol(fin.c_str() + open + 1, nullptr, 10));
    const std::size_t close = fin.find(')', open);
    const std::size_t space = fin.find(' ', open);
    peaks[mz] = space + 1 < close;  // a note follows the abundance
  }
  return peaks;
}

class FrameAnalysisTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // Analyses the master's data file from the menu and checks what the user sees: only the run
  // dialog, a chromatogram of `scans` points, the results panel's compounds with their extracted
  // spectra, and in Component mode one RT line per retention time of the .ELU. The .ELU's times.
  EluTimes analyse_and_check(testing_support::ProgramFrame& program, int scans,
                             const std::string& results, const std::string& components,
                             const char* screenshot) {
    EXPECT_EQ(program.dialogs_seen(), std::vector<QString>{});  // opening asked nothing
    QAction* analyse = program.action(kCommandAnalyzeRoad);
    EXPECT_TRUE(analyse != nullptr && analyse->isEnabled());
    // A failed run would show its code in a message box.
    EXPECT_EQ(program.analyse_from_menu(), std::vector<QString>{"STARTANALYZE"});
    const EluTimes elu = elu_times(dir.read(components));
    const std::string fin = dir.read(results);
    const int identified = identified_compounds(fin);
    EXPECT_GT(elu.components, 0);
    EXPECT_GE(identified, 0);

    DataWindow* window = active_data_window();
    PlotView* view = window == nullptr ? nullptr : active_window_view(window);
    if (view == nullptr) {
      ADD_FAILURE() << "no data window after the run";
      return elu;
    }
    EXPECT_EQ(std::string(view->context->results_path), dir.file(results));
    EXPECT_EQ(view->point_count, scans);
    EXPECT_TRUE(view->traces != nullptr && view->traces->traces[0]->point_count == scans);
    EXPECT_EQ(view->display->manual_mode, 0);
    auto* panel = static_cast<ComponentPanel*>(view->panel_window);
    if (panel == nullptr) {
      ADD_FAILURE() << "no panel after the run";
      return elu;
    }
    // The docked panel shows beside the panes, inside the window.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GT(panel->height(), 0);
    EXPECT_TRUE(panel->parentWidget()->rect().contains(panel->geometry()));
    if (identified > 0) {
      check_results_panel(*panel, *view, fin, identified);
    } else {
      // Without identifications the run ends in component mode with the .ELU's components.
      EXPECT_EQ(view->display->target, 1);
      EXPECT_EQ(panel->rt_model()->count(), elu.distinct);
    }
    program.frame().repaint();
    testing_support::save_screenshot(program.frame(), screenshot);

    // The frame's menu greys Component while the chromatogram shows the results: the command
    // comes through the dispatcher, as the panels send theirs.
    analysis_window_command(kCommandComponentMode, 0, view);
    view = active_window_view(window);
    EXPECT_EQ(view->display->target, 1);
    panel = static_cast<ComponentPanel*>(view->panel_window);
    EXPECT_TRUE(panel != nullptr && panel->rt_model() != nullptr);
    if (panel != nullptr && panel->rt_model() != nullptr) {
      EXPECT_EQ(panel->rt_model()->count(), elu.distinct);
    }
    return elu;
  }

  // The results panel lists the identified compounds; choosing one shows its extracted spectrum.
  static void check_results_panel(ComponentPanel& panel, PlotView& view, const std::string& fin,
                                  int identified) {
    EXPECT_EQ(view.display->target, 0);
    EXPECT_EQ(panel.objectName(), "TEXTMODELB1");
    auto* compounds = find_control_as<QListView>(&panel, kPanelRtList);
    ASSERT_TRUE(compounds != nullptr && compounds->model() != nullptr);
    ASSERT_EQ(compounds->model()->rowCount(), identified);
    for (int row : {identified - 1, 0, identified / 2}) {
      SCOPED_TRACE(row);
      compounds->setCurrentIndex(compounds->model()->index(row, 0));
      EXPECT_EQ(view.selected_component, row);
      ASSERT_NE(view.fixed_spectra[1], nullptr);
      const std::map<int, bool> peaks = extracted_peaks(fin, row);
      ASSERT_FALSE(peaks.empty());
      const MzSpectrum& shown = *view.fixed_spectra[1];
      for (auto [mz, uncertain] : peaks)
        if (!uncertain) EXPECT_GT(shown.abundance[mz], 0) << mz;
      for (int mz = 0; mz < kMzSpectrumUsedSlots; ++mz)
        if (shown.abundance[mz] > 0) EXPECT_TRUE(peaks.contains(mz)) << mz;
    }
  }

  void analyse_example(const std::string& library, const char* screenshot);

  testing_support::TempDir dir;
};

// The example run in a fresh data window, analysed from the menu against `library`; the
// picture of the frame after the run is saved as `screenshot`.
void FrameAnalysisTest::analyse_example(const std::string& library, const char* screenshot) {
  testing_support::ProgramFrame program(dir);
  ASSERT_TRUE(program.use_example_run(library));
  ASSERT_NE(program.open(1400, 950), nullptr);
  // The data window opened by the frame enables the data commands of the frame's menu before any
  // command ran.
  for (int id : {kCommandAnalyzeRoad, kCommandSettingsRoad}) {
    QAction* item = program.action(id);
    ASSERT_NE(item, nullptr) << id;
    EXPECT_TRUE(item->isEnabled()) << id;
  }
  analyse_and_check(program, 300, "EXAMPLE.FIN", "EXAMPLE.ELU", screenshot);
}

TEST_F(FrameAnalysisTest, TheExampleRunShowsItsCompoundsInTheResultsPanel) {
  analyse_example(example_library_text(example_compounds()), "ANALYSED-EXAMPLE");
  EXPECT_EQ(identified_compounds(dir.read("EXAMPLE.FIN")), 6);
}

TEST_F(FrameAnalysisTest, TheExampleRunWithoutIdentificationsShowsItsComponents) {
  analyse_example("NAME:Unrelated\r\nNum Peaks: 2\r\n(300 999)(305 500)\r\n\r\n",
                  "ANALYSED-EXAMPLE-COMPONENTS");
  EXPECT_EQ(identified_compounds(dir.read("EXAMPLE.FIN")), 0);
}

struct RealCase {
  testing_support::RealRun run;
  int scans;
  const char* results;     // the result file beside the copy
  const char* components;  // its .ELU
  const char* screenshot;
};
void PrintTo(const RealCase& c, std::ostream* out) {
  *out << c.run.copy;
}
const RealCase kRealCases[] = {
    {testing_support::kRealRuns[0], 9865, "GC01.FIN", "GC01.ELU", "ANALYSED-GC01"},
    {testing_support::kRealRuns[1], 6401, "petrol.FIN", "petrol.ELU", "ANALYSED-PETROL"},
};

class FrameAnalysisOfRealRunsTest : public FrameAnalysisTest,
                                    public ::testing::WithParamInterface<RealCase> {};

TEST_P(FrameAnalysisOfRealRunsTest, AnalyzeFromTheMenuShowsEveryScanAndTheComponentsOfTheRun) {
  const RealCase& c = GetParam();
  testing_support::ProgramFrame program(dir);
  if (!program.copy_real_run(c.run.source, c.run.copy, c.run.type)) GTEST_SKIP() << "no test data";
  ASSERT_NE(program.open(1400, 950), nullptr);
  const EluTimes elu = analyse_and_check(program, c.scans, c.results, c.components, c.screenshot);
  std::printf("%s: %d components at %d retention times, %d identified compounds\n", c.run.copy,
              elu.components, elu.distinct, identified_compounds(dir.read(c.results)));
}

// The run from the menu is the command-line program's analysis: the same .ELU, and the same .FIN
// but for the folder it names.
TEST_P(FrameAnalysisOfRealRunsTest, TheMenuRunWritesWhatTheCommandLineRunWrites) {
  const RealCase& c = GetParam();
  {
    testing_support::ProgramFrame program(dir);
    if (!program.copy_real_run(c.run.source, c.run.copy, c.run.type))
      GTEST_SKIP() << "no test data";
    ASSERT_NE(program.open(1400, 950), nullptr);
    ASSERT_EQ(program.analyse_from_menu(), std::vector<QString>{"STARTANALYZE"});
  }
  testing_support::TempDir other;
  reset_engine_state();
  ASSERT_TRUE(testing_support::prepare_real_run(other, c.run.source, c.run.copy, c.run.type));
  engine_context().progress_callback = update_progress;
  ASSERT_EQ(run_unattended_analysis(engine_context(), nullptr, analyze_data_file), 0);
  reset_engine_state();
  EXPECT_TRUE(dir.read(c.components) == other.read(c.components));
  std::string fin = dir.read(c.results);
  for (std::size_t at = fin.find(dir.path()); at != std::string::npos;
       at = fin.find(dir.path(), at + other.path().size()))
    fin.replace(at, dir.path().size(), other.path());
  EXPECT_TRUE(fin == other.read(c.results));
}

INSTANTIATE_TEST_SUITE_P(RealRuns, FrameAnalysisOfRealRunsTest, ::testing::ValuesIn(kRealCases),
                         [](const ::testing::TestParamInfo<RealCase>& info) {
                           return std::string(info.param.screenshot + 9);  // after "ANALYSED-"
                         });

}  // namespace
