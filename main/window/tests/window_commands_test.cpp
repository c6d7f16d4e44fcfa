// Tests of the analysis window's commands: the hooks that join data windows to their results, the
// dispatcher's commands, the frame menu's state and the result-variant commands.
#include "main/window/window_commands.h"

#include "main/window/tests/window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "main/display/component_panels.h"
#include "main/display/data_window.h"
#include "main/display/elu_file.h"
#include "main/display/pane_menu.h"
#include "main/display/view_index.h"
#include "main/display/view_set_table.h"
#include "main/engine/analysis_settings.h"
#include "main/engine/engine_state.h"
#include "main/engine/run_driver.h"
#include "main/shell/command_event.h"
#include "main/shell/data_file_choice.h"
#include "main/shell/frame_data_windows.h"
#include "main/shell/frame_menu.h"
#include "main/shell/tests/test_application.h"
#include "main/window/analysis_commands.h"
#include "main/window/analysis_ui_state.h"
#include "main/window/variant_menu.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"
#include "tools/example/example_run.h"

namespace {

using WindowCommandsTest = WindowFixture;

TEST_F(WindowCommandsTest, ADataWindowOnAResultLoadsItOnlyThroughTheInstalledReaders) {
  analyse_example();
  for (bool installed : {false, true}) {
    SCOPED_TRACE(installed);
    if (installed) install_window_commands();
    PlotView* view = open_view();
    ASSERT_NE(view, nullptr);
    if (installed) {
      EXPECT_GE(view->result_count, 0);
      EXPECT_FALSE(view->result.map.empty());
    } else {
      EXPECT_LT(view->result_count, 0);
    }
    delete static_cast<DataWindow*>(view->data_window);
  }
}

TEST_F(WindowCommandsTest, AChangedEluFileSwitchesItsWindowToComponentMode) {
  analyse_example();
  install_window_commands();
  PlotView* view = open_view();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(read_component_names(*view), 1);
  view->display->target = 0;
  view->display->target_only = 1;
  std::filesystem::last_write_time(
      view->display->elu_path,
      std::filesystem::last_write_time(view->display->elu_path) + std::chrono::seconds(5));
  EXPECT_EQ(check_elu_file_changed(1, view), -1);
  EXPECT_EQ(view->display->target, 1);
  EXPECT_EQ(view->display->target_only, 0);
  EXPECT_EQ(view->busy, 0);
}

TEST_F(WindowCommandsTest, PaneCommandsReachTheActiveViewAndTheMenuFollows) {
  analyse_example();
  install_window_commands();
  PlotView* view = open_view();
  ASSERT_NE(view, nullptr);
  const int before = view->display->coloured_selection;
  pane_command_dispatcher()(1247, 0);
  EXPECT_NE(view->display->coloured_selection, before);
  ASSERT_NE(action(1247), nullptr);
  EXPECT_EQ(action(1247)->isChecked(), view->display->coloured_selection != 0);
  // A busy view drops the command.
  view->busy = 1;
  pane_command_dispatcher()(1247, 0);
  EXPECT_NE(view->display->coloured_selection, before);
  view->busy = 0;
}

TEST_F(WindowCommandsTest, ExitAsksOnlyWithoutAParameterAndLeavesUnlessNo) {
  analyse_example();
  install_window_commands();
  PlotView* view = open_view();
  ASSERT_NE(view, nullptr);
  struct Case {
    std::intptr_t parameter;
    int answer;
    int questions;
    int leaves;
  };
  const Case cases[] = {{1, platform::kAnswerNo, 0, 1},
                        {0, platform::kAnswerNo, 1, 0},
                        {0, platform::kAnswerYes, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parameter << " " << c.answer);
    ui->events.clear();
    ui->answers = {c.answer};
    EventCounter leave(kEventLeaveProgram);
    frame->installEventFilter(&leave);
    analysis_window_command(kCommandExit, c.parameter, view);
    QCoreApplication::sendPostedEvents(frame.get());
    frame->removeEventFilter(&leave);
    EXPECT_EQ(ui->count(platform::UiEvent::Question), c.questions);
    EXPECT_EQ(leave.count, c.leaves);
  }
}

TEST_F(WindowCommandsTest, CloseAllClosesTheDataWindowsAndLeavesTheOthers) {
  analyse_example();
  install_window_commands();
  PlotView* view = open_view();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(open_view(), nullptr);
  auto* other = area->addSubWindow(new QWidget);
  other->show();
  analysis_window_command(259, 0, active_window_view(active_data_window()));
  ASSERT_EQ(area->subWindowList().size(), 1);
  EXPECT_EQ(area->subWindowList().front(), other);
  EXPECT_EQ(count_all_data_sets(), 0);
}

// The display-mode commands from component mode: the switches each leaves behind.
TEST_F(WindowCommandsTest, DisplayModeCommandsSetTheirSwitches) {
  analyse_example();
  install_window_commands();
  PlotView* view = open_view();
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* name;
    int command;
    int target, target_only, tic_chart, manual, data_loaded;
  };
  ASSERT_EQ(view->display->data_loaded, 1);  // the attach loaded the data with the TIC chart on
  // Without the chromatogram the data is released and the target switch goes off with it.
  const Case cases[] = {
      {"Target Only", 1132, 0, 1, 1, 0, 1},
      {"Component", 158, 1, 0, 1, 0, 1},
      {"No Chromatogram", 1128, 0, 0, 0, 0, 0},
      {"Manual", 160, 1, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    analysis_window_command(158, 0, view);
    ASSERT_EQ(view->display->target, 1);
    analysis_window_command(c.command, 0, view);
    const DisplayState& d = *view->display;
    EXPECT_EQ(d.target, c.target);
    EXPECT_EQ(d.target_only, c.target_only);
    EXPECT_EQ(d.tic_chart, c.tic_chart);
    EXPECT_EQ(d.manual_mode, c.manual);
    EXPECT_EQ(d.data_loaded, c.data_loaded);
    EXPECT_EQ(check_view_data(view) == 0, c.data_loaded == 1);
    EXPECT_EQ(view->busy, 0);
  }
}

// Show Spectra: Both from a spectrum pane's menu: the pane chooses its show mode and the dispatcher
// only refreshes the panes, so every choice shows the same mode as the first.
TEST_F(WindowCommandsTest, ShowSpectraBothKeepsTheModeThePaneChose) {
  analyse_example();
  install_window_commands();
  PlotView* view = open_view();
  ASSERT_NE(view, nullptr);
  auto dispatch = pane_command_dispatcher();
  struct Case {
    int command;
    PlotView* pane;
  };
  const Case cases[] = {{170, view->lower_view}, {178, view->upper_view}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::vector<int> chosen;  // the pane's mode as the dispatcher gets the command
    pane_command_dispatcher() = [&](int command, std::intptr_t parameter) {
      chosen.push_back(c.pane->spectrum_show_mode);
      dispatch(command, parameter);
    };
    std::vector<int> shown;
    for (int n = 0; n < 3; ++n) {
      pane_menu_command(static_cast<DataWindow*>(view->data_window), c.command, 0);
      shown.push_back(c.pane->spectrum_show_mode);
    }
    EXPECT_EQ(shown, chosen);
    EXPECT_EQ(shown, std::vector<int>(3, shown.front()));
  }
}

// Counts the commands of one id posted to an object.
class CommandCounter : public QObject {
 public:
  explicit CommandCounter(int id) : id_(id) {}
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == CommandEvent::type() && static_cast<CommandEvent*>(event)->id() == id_)
      ++count;
    return false;
  }

 private:
  int id_;
};

TEST_F(WindowCommandsTest, AResultVariantBecomesTheResultAndTheFrameReopensIt) {
  analyse_example();
  install_window_commands();
  PlotView* view = open_view();
  ASSERT_NE(view, nullptr);
  struct Case {
    int command;
    std::string shown;  // the .FIN's text afterwards
  };
  const Case cases[] = {{kCommandShowVornSearch, "vorn"}, {kCommandShowMergedResult, "merged"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    testing_support::TempDir results;
    const std::string fin = results.write("RUN.FIN", "kelvo");
    results.write("RUN.FNN", "vorn");
    results.write("RUN.FMN", "merged");
    set_context_path(view->context->results_path, fin.c_str());
    platform::profile_write_string(ini, "DA-ZIDO PARMS", "CHANGEVIEENOW", "0");
    CommandCounter reopen(19991);
    frame->installEventFilter(&reopen);
    analysis_window_command(c.command, 0, view);
    QCoreApplication::sendPostedEvents(frame.get());
    frame->removeEventFilter(&reopen);
    std::string text;
    ASSERT_TRUE(platform::read_whole_file(fin, text));
    EXPECT_EQ(text, c.shown);
    ASSERT_TRUE(platform::read_whole_file(results.file("RUN.FIO"), text));
    EXPECT_EQ(text, "kelvo");  // the result shown before is kept as its variant
    EXPECT_EQ(platform::profile_read_string(ini, "DA-ZIDO PARMS", "CHANGEVIEENOW", ""), "1");
    EXPECT_EQ(reopen.count, 1);
  }
}

// The frame's commands reach the active data window's view; without a data window Open asks for
// a file and has the frame open a window for it.
TEST_F(WindowCommandsTest, FrameCommandsGoToTheActiveDataWindowOrOpenAFile) {
  analyse_example();
  install_window_commands();
  PlotView* view = open_view();
  ASSERT_NE(view, nullptr);
  const int before = view->display->coloured_selection;
  frame_data_windows().command(frame.get(), 1247);
  EXPECT_NE(view->display->coloured_selection, before);

  delete static_cast<DataWindow*>(view->data_window);
  const std::string other = dir.write("OTHER.CDF", "");
  int dialogs = 0;
  install_data_file_dialog([&](void*, std::string* path, const char*, int* type, int*) {
    ++dialogs;
    *path = other;
    *type = 2;
    return 1;
  });
  EventCounter open_window(kEventOpenDataWindow);
  frame->installEventFilter(&open_window);
  frame_data_windows().command(frame.get(), 1218);
  QCoreApplication::sendPostedEvents(frame.get());
  frame->removeEventFilter(&open_window);
  install_data_file_dialog({});
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(std::string(master().data_path), other);
  EXPECT_EQ(open_window.count, 1);
}

// The frame menu's rule for typical views, by the ids it must leave enabled or greyed.
TEST(AnalysisMenuState, EnablesByWhatTheViewShows) {
  AnalysisUiInput chromatogram;
  chromatogram.chromatogram = true;
  chromatogram.interval = true;
  chromatogram.result = true;
  chromatogram.one_data_set = true;
  chromatogram.free_window_slot = true;
  AnalysisUiInput target_only = chromatogram;
  target_only.target_only = true;
  target_only.components = true;
  AnalysisUiInput transfer = chromatogram;
  transfer.transfer_dialog_open = true;
  transfer.component_peak = true;
  AnalysisUiInput keep_no_gcms = target_only;
  keep_no_gcms.keep_no_gcms = true;
  struct Case {
    const char* name;
    AnalysisUiInput input;
    std::vector<int> enabled;
    std::vector<int> greyed;
  };
  const Case cases[] = {
      {"chromatogram with interval, result and one data set",
       chromatogram,
       {1128, 1136, 1247, 1132, 272, 1218, 1220, 1219, 234, 157, 278, 160},
       {158, 261, 191, 271, 274, 1138}},
      {"target only", target_only, {158, 261, 1128}, {1132}},
      {"library-transfer dialog open", transfer, {272, 1220}, {234, 157, 162, 192, 191, 1445}},
      {"KEEPNOGCMS", keep_no_gcms, {261}, {158, 1128, 160, 1132}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnalysisMenuState state = analysis_menu_state(0, c.input);
    auto enabled = [&](int id) {
      auto found = state.find(id);
      return found != state.end() && found->second.enabled.value_or(false);
    };
    for (int id : c.enabled) EXPECT_TRUE(enabled(id)) << id;
    for (int id : c.greyed) EXPECT_FALSE(enabled(id)) << id;
  }
  AnalysisUiInput inactive = chromatogram;
  inactive.active_data_set = false;
  EXPECT_TRUE(analysis_menu_state(0, inactive).empty());
}

TEST_F(WindowCommandsTest, WithoutAViewTheDataCommandsAreGreyed) {
  for (int id : {1220, 158, 1132, 274, 278, 1491, 1492, 1493}) action(id)->setEnabled(true);
  update_analysis_ui_state(0, nullptr, frame->menuBar());
  for (int id : {1220, 158, 1132, 274, 278, 1491, 1492, 1493})
    EXPECT_FALSE(action(id)->isEnabled()) << id;
  EXPECT_TRUE(action(1218)->isEnabled());
}

// Which variant commands the menu offers for a result with its variant files beside it; the
// files stay as they were.
TEST_F(WindowCommandsTest, TheVariantMenuOffersTheVariantsBesideTheResultAndKeepsEveryFile) {
  struct Case {
    const char* present;  // of F(IN), O (.FIO), N (.FNN), M (.FMN)
    bool vorn, merged, kelvo;
  };
  const Case cases[] = {
      {"FONM", false, false, false}, {"ONM", true, true, false}, {"FNM", true, true, false},
      {"FOM", false, true, true},    {"FON", true, false, true}, {"FO", false, false, false},
      {"", false, false, false},
  };
  AnalysisContext context;
  PlotView view;
  view.context = &context;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present);
    testing_support::TempDir results;
    const std::string letters = c.present;
    std::vector<std::string> files;
    for (auto [letter, ending] :
         {std::pair{'F', ".FIN"}, {'O', ".FIO"}, {'N', ".FNN"}, {'M', ".FMN"}}) {
      if (letters.find(letter) == std::string::npos) continue;
      files.push_back(results.write(std::string("RUN") + ending, ending));
    }
    set_context_path(context.results_path, results.file("RUN.FIN").c_str());
    for (int id : {kCommandShowVornSearch, kCommandShowMergedResult, kCommandShowKelvoSearch})
      action(id)->setEnabled(true);
    update_variant_menu(frame->menuBar(), view);
    EXPECT_EQ(action(kCommandShowVornSearch)->isEnabled(), c.vorn);
    EXPECT_EQ(action(kCommandShowMergedResult)->isEnabled(), c.merged);
    EXPECT_EQ(action(kCommandShowKelvoSearch)->isEnabled(), c.kelvo);
    for (const std::string& file : files) {
      std::string bytes;
      ASSERT_TRUE(platform::read_whole_file(file, bytes)) << file;
      EXPECT_EQ(bytes, file.substr(file.size() - 4));
    }
    EXPECT_EQ(platform::regular_file_exists(results.file("RUN.FIN")),
              letters.find('F') != std::string::npos);
  }
}

}  // namespace
