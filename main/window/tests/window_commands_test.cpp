// Tests of the analysis window's commands: the hooks that join data windows to their results, the
// dispatcher's commands, the frame menu's state and the result-variant commands.
#include "main/window/window_commands.h"

#include "main/window/tests/window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/elu_file.h"
#include "main/display/panes/pane_menu.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/shell/files/data_file_choice.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/frame_data_windows.h"
#include "main/shell/frame/frame_menu.h"
#include "main/shell/services/help.h"
#include "main/window/analysis_commands.h"
#include "main/window/analysis_roads.h"
#include "main/window/analysis_ui_state.h"
#include "main/window/variant_menu.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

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
  PlotView* view = open_analysed_view();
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
  PlotView* view = open_analysed_view();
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
  PlotView* view = open_analysed_view();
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
  PlotView* view = open_analysed_view();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(open_view(), nullptr);
  auto* other = area->addSubWindow(new QWidget);
  other->show();
  analysis_window_command(259, 0, active_window_view(active_data_window()));
  ASSERT_EQ(area->subWindowList().size(), 1);
  EXPECT_EQ(area->subWindowList().front(), other);
  EXPECT_EQ(count_all_data_sets(), 0);
}

// Tile gives the data windows full-width bands of the area in slot order, whatever stands where;
// Cascade sets them off one below the other.
TEST_F(WindowCommandsTest, TileAndCascadeArrangeTheDataWindows) {
  analyse_example();
  install_window_commands();
  PlotView* first = open_view();
  PlotView* second = open_view();
  ASSERT_TRUE(first != nullptr && second != nullptr);
  auto* top = static_cast<DataWindow*>(first->data_window);
  auto* bottom = static_cast<DataWindow*>(second->data_window);
  top->setGeometry(300, 200, 150, 100);
  bottom->setGeometry(0, 0, 120, 90);
  analysis_window_command(257, 0, second);
  const QRect client = area->viewport()->rect();
  const int half = client.height() / 2;
  EXPECT_EQ(top->geometry(), QRect(0, 0, client.width(), half));
  EXPECT_EQ(bottom->geometry(), QRect(0, half, client.width(), client.height() - half));
  analysis_window_command(256, 0, second);
  const QRect a = top->geometry(), b = bottom->geometry();
  // One overlaps the other, set off to the right and down.
  EXPECT_TRUE(a.intersects(b));
  EXPECT_NE(a.left(), b.left());
  EXPECT_EQ(a.left() < b.left(), a.top() < b.top());
  EXPECT_NE(a.top(), b.top());
}

// Freeze Abundance of either spectrum pane: turned on it keeps that pane's range, turned off it
// leaves the kept range alone; the other pane is not touched.
TEST_F(WindowCommandsTest, FreezeAbundanceKeepsThePanesRangeWhenTurnedOn) {
  PlotView* view = open_analysed_view();
  ASSERT_NE(view, nullptr);
  struct Case {
    int command;
    PlotView* pane;
    PlotView* other;
  };
  const Case cases[] = {{167, view->lower_view, view->upper_view},
                        {172, view->upper_view, view->lower_view}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    c.pane->y_low = 10;
    c.pane->y_high = 500;
    c.other->saved_y[0] = c.other->saved_y[1] = 0;
    analysis_window_command(c.command, 0, view);
    EXPECT_EQ(c.pane->freeze_abundance, 1);
    EXPECT_EQ(c.pane->saved_y[0], 10);
    EXPECT_EQ(c.pane->saved_y[1], 500);
    c.pane->y_low = 1;
    c.pane->y_high = 2;
    analysis_window_command(c.command, 0, view);
    EXPECT_EQ(c.pane->freeze_abundance, 0);
    EXPECT_EQ(c.pane->saved_y[1], 500);
    EXPECT_EQ(c.other->freeze_abundance, 0);
    EXPECT_EQ(c.other->saved_y[1], 0);
  }
}

// While Settings runs, the library window and the spectrum popup take no input; afterwards the
// one it disabled is enabled again and one that was disabled before stays so.
TEST_F(WindowCommandsTest, SettingsRunWithTheLibraryWindowsDisabled) {
  PlotView* view = open_analysed_view();
  ASSERT_NE(view, nullptr);
  QWidget popup, library;
  void* library_handle = &library;
  view->library_popup = &popup;
  view->library_window = &library_handle;
  library.setEnabled(false);
  std::vector<bool> enabled_during;
  ModalDriver driver;
  driver.actions["T_SETTING"] = [&](QDialog& dialog) {
    enabled_during = {popup.isEnabled(), library.isEnabled()};
    dialog.reject();
  };
  analysis_window_command(kCommandSettingsRoad, 0, view);
  view->library_popup = nullptr;
  view->library_window = nullptr;
  EXPECT_EQ(enabled_during, (std::vector<bool>{false, false}));
  EXPECT_TRUE(popup.isEnabled());
  EXPECT_FALSE(library.isEnabled());
}

// Another data window made active brings the frame's menu to its data set's state.
TEST_F(WindowCommandsTest, ActivatingADataWindowRefreshesTheMenuForItsDataSet) {
  analyse_example();
  install_window_commands();
  current_help_context() = kFrameHelpContext;
  PlotView* first = open_view();
  PlotView* second = open_view();
  ASSERT_TRUE(first != nullptr && second != nullptr);
  EXPECT_EQ(current_help_context(), kDataHelpContext);  // a chromatogram is shown
  first->display->coloured_selection = 1;
  second->display->coloured_selection = 0;
  ASSERT_NE(action(1247), nullptr);
  for (PlotView* view : {first, second, first}) {
    area->setActiveSubWindow(static_cast<DataWindow*>(view->data_window));
    EXPECT_EQ(action(1247)->isChecked(), view->display->coloured_selection != 0);
  }
}

// The display-mode commands from component mode: the switches each leaves behind.
TEST_F(WindowCommandsTest, DisplayModeCommandsSetTheirSwitches) {
  PlotView* view = open_analysed_view();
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
  PlotView* view = open_analysed_view();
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
  PlotView* view = open_analysed_view();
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
  PlotView* view = open_analysed_view();
  ASSERT_NE(view, nullptr);
  const int before = view->display->coloured_selection;
  frame_data_windows().command(frame.get(), 1247, 0);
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
  frame_data_windows().command(frame.get(), 1218, 0);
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
  AnalysisUiInput library_window = chromatogram;
  library_window.library_dialog_open = true;
  library_window.component_peak = true;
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
      {"library window open", library_window, {234, 157, 191}, {162, 192}},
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

// The class filter stands only over the component-information panel of a chromatogram with
// classified components; the manual buttons only in manual mode, Manual-On greyed while the
// manual dialog is open.
TEST(PanelControlState, ShowsTheToolbarsControlsByWhatTheViewShows) {
  AnalysisUiInput components;
  components.chromatogram = true;
  components.component_mode = true;
  components.components = true;
  components.panel = true;
  components.information_panel = true;
  components.classes = true;
  auto with = [&](auto change) {
    AnalysisUiInput input = components;
    change(input);
    return input;
  };
  struct Case {
    const char* name;
    AnalysisUiInput input;
    bool class_filter, manual_buttons, manual_enabled;
  };
  const Case cases[] = {
      {"classified components", components, true, false, false},
      {"no classes", with([](auto& i) { i.classes = false; }), false, false, false},
      {"results panel", with([](auto& i) { i.information_panel = false; }), false, false, false},
      {"target only", with([](auto& i) { i.target_only = true; }), false, false, false},
      {"no chromatogram", with([](auto& i) { i.chromatogram = false; }), false, false, false},
      {"no components", with([](auto& i) { i.components = false; }), false, false, false},
      {"manual", with([](auto& i) { i.manual = true; }), false, true, true},
      {"manual dialog open", with([](auto& i) { i.manual = i.manual_popup_open = true; }), false,
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PanelControlState state = panel_control_state(c.input);
    EXPECT_EQ(state.class_filter_shown, c.class_filter);
    EXPECT_EQ(state.manual_buttons_shown, c.manual_buttons);
    EXPECT_EQ(state.manual_button_enabled, c.manual_enabled);
  }
}

// The menu refresh after a command reaches the toolbar: the manual buttons go and come with
// manual mode, and Manual-On reads what it will do.
TEST_F(WindowCommandsTest, TheMenuRefreshShowsTheManualButtonsOnlyInManualMode) {
  PlotView* view = open_analysed_view();
  ASSERT_NE(view, nullptr);
  analysis_window_command(158, 0, view);
  auto* toolbar = static_cast<QWidget*>(view->display->toolbar_window);
  ASSERT_NE(toolbar, nullptr);
  QWidget* manual = find_control(toolbar, kToolbarManualButton);
  QWidget* deconv = find_control(toolbar, kToolbarDeconvButton);
  ASSERT_TRUE(manual != nullptr && deconv != nullptr);
  EXPECT_EQ(view->display->manual_mode, 0);
  EXPECT_TRUE(manual->isHidden());
  EXPECT_TRUE(deconv->isHidden());
  analysis_window_command(160, 0, view);
  ASSERT_EQ(view->display->manual_mode, 1);
  EXPECT_FALSE(manual->isHidden());
  EXPECT_FALSE(deconv->isHidden());
  // Manual-On is not pressed yet; Deconv... opens the manual deconvolution dialog.
  EXPECT_TRUE(manual->isEnabled());
  EXPECT_TRUE(deconv->isEnabled());
  EXPECT_EQ(static_cast<QPushButton*>(manual)->text(), "Manual-On");
}

TEST_F(WindowCommandsTest, WithoutAViewTheDataCommandsAreGreyed) {
  for (int id : {1218, 1220, 158, 1132, 274, 278, 1491, 1492, 1493}) action(id)->setEnabled(true);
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
