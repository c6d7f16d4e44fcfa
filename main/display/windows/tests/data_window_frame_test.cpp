// Tests of the frame's roads through the data windows: a confirmed result and the open message
// open one, the way back to the results keeps the result files, closing the frame asks before it
// leaves, and leaving from a data window records LASTMODE 1.
#include "main/display/windows/data_window_frame.h"
#include "main/display/views/tests/fresh_program.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/panes/pane_menu.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/results/pages/results_dialog.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/frame_data_windows.h"
#include "main/shell/frame/frame_menu.h"
#include "main/shell/frame/main_frame.h"
#include "main/shell/frame/results_dialog_hook.h"
#include "main/shell/startup/startup.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

// Runs a real MainFrame over a small synthetic data set in a private temporary folder and drives
// it by posted events and commands, as the program does. SetUp resets the program state, installs
// the data window and results dialog hooks, and only then builds the frame, which must be the
// active window before a test starts. Questions are answered from a queue in the recording user
// interface, and the modal results dialog is handled by a timer started beforehand. The tests then
// check the windows in the MDI area, the recorded questions and the INI keys.
class DataWindowFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  void SetUp() override {
    ui = testing_support::start_fresh_program();
    shell_state() = ShellState{};
    qputenv("KELVO_WININI", QByteArray(dir.file("win.ini").c_str()));
    install_frame_data_windows();
    install_results_dialog();
    testing_support::use_private_program_folder(dir, ini);
    AnalysisContext& master = engine_context();
    master.settings.max_mz = 400;
    master.settings.low_mz = 40;
    write_int_setting(ini.c_str(), kMainSection, "INFILE", 0);
    SyntheticRunShape shape;
    shape.scans = 120;
    platform::make_folders(dir.file("EXAMPLE.D"));
    dir.write("EXAMPLE.D/DATA.MS", example_data_file(example_compounds(), shape));
    set_context_path(master.data_path, dir.file("EXAMPLE.D/DATA.MS").c_str());
    frame = std::make_unique<MainFrame>(AnalysisRunner{});
    frame->show();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  }
  void TearDown() override {
    // The frame goes first, so that its data windows close while the hooks and the program state
    // are still in place.
    frame.reset();
    frame_data_windows() = {};
    results_dialog_run() = {};
    testing_support::end_fresh_program();
    shell_state() = ShellState{};
  }

  QMdiArea* area() { return frame->findChild<QMdiArea*>(); }
  int windows() { return static_cast<int>(area()->subWindowList().size()); }
  void open_window() {
    // The event queue takes ownership of the posted event, and processEvents() delivers it before
    // the count. A failing ASSERT leaves this helper only, not the test that called it.
    QCoreApplication::postEvent(frame.get(), new QEvent(kEventOpenDataWindow));
    QCoreApplication::processEvents();
    ASSERT_EQ(windows(), 1);
  }
  std::string key(const char* name) {
    // The default text tells a key that was never written from one that is empty.
    return platform::profile_read_string(ini, kMainSection, name, "<missing>");
  }
  // Runs `check` with the results dialog once it is shown, then ends the dialog with `result`.
  static void when_results_dialog(std::function<void(ResultsDialog&)> check, int result,
                                  int tries = 200) {
    // Call this before the dialog is opened: a modal dialog blocks its opener, and the timer fires
    // inside the dialog's own event loop. The lambda copies its values because this function has
    // returned by then. With 200 tries it looks up to 201 times, 5 ms apart, and then gives up
    // silently, so the test must check that its callback ran.
    QTimer::singleShot(5, [=] {
      auto* dialog = dynamic_cast<ResultsDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        if (tries > 0) when_results_dialog(check, result, tries - 1);
        return;
      }
      // The check sees the program while the dialog is still up; done() then ends the dialog with
      // the result.
      check(*dialog);
      dialog->done(result);
    });
  }
  // Handles events until `done` holds or a few seconds passed.
  static void wait_until(const std::function<bool()>& done) {
    // At most 300 rounds of 10 ms, about three seconds. Running out of time is not reported, so
    // callers check the condition again afterwards.
    for (int n = 0; n < 300 && !done(); ++n) QTest::qWait(10);
  }

  testing_support::TempDir dir;
  std::string ini = dir.file("dazido.ini");
  platform::RecordingUserInterface* ui = nullptr;
  std::unique_ptr<MainFrame> frame;
};

TEST_F(DataWindowFrameTest, TheOpenMessageOpensADataWindowForTheMasterContext) {
  open_window();
  auto* window = dynamic_cast<DataWindow*>(area()->subWindowList().front());
  ASSERT_NE(window, nullptr);
  PlotView* view = active_window_view(window);
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(view->context->data_path, engine_context().data_path);
  // The same path but another object: the view works on a context of its own, not on the master.
  EXPECT_NE(view->context, &engine_context());
  EXPECT_EQ(window->windowTitle().toStdString(), dir.file("EXAMPLE.D/DATA.MS"));
  // The data window fills the area, tiled by its size.
  EXPECT_EQ(window->geometry().width(), area()->viewport()->width());
  testing_support::save_screenshot(*frame, "DATA-WINDOW-ONE-SET");
}

TEST_F(DataWindowFrameTest, AConfirmedResultOpensADataWindow) {
  engine_context().selected_component = 0;  // as Confirm leaves it
  // The timer is armed before the command is posted, since nothing after the dialog's opening runs
  // until it is closed.
  when_results_dialog([](ResultsDialog&) {}, QDialog::Accepted);
  post_command(frame.get(), kCommandResultsDialog, 0);
  wait_until([&] { return windows() == 1; });
  EXPECT_EQ(windows(), 1);
  EXPECT_TRUE(frame->isVisible());
}

TEST_F(DataWindowFrameTest, BackToTheResultsClosesTheWindowAndKeepsItsResults) {
  // Both clean-up keys are 0 while the window opens, so the result file written next is still
  // there when the way back to the results begins.
  write_int_setting(ini.c_str(), kMainSection, "SHOWCLEANDIALOG", 0);
  write_int_setting(ini.c_str(), kMainSection, "YESTODELETE", 0);
  dir.write("EXAMPLE.ELU", "NAME: x\r\n");
  engine_context().selected_component = 0;
  open_window();
  // Only the data set's closing could delete the results now.
  write_int_setting(ini.c_str(), kMainSection, "YESTODELETE", 1);
  bool shown = false;
  bool kept = false;
  // Starts at a value that no window count can have, so a callback that never ran cannot pass for
  // "no windows open".
  int open_windows = -1;
  when_results_dialog(
      [&](ResultsDialog&) {
        shown = true;
        kept = std::filesystem::exists(dir.file("EXAMPLE.ELU"));
        open_windows = windows();
        // Makes the selection again, as a user confirming in the dialog would, so that Accepted
        // leads to a new data window.
        engine_context().selected_component = 0;
      },
      QDialog::Accepted);
  QCoreApplication::postEvent(frame.get(), new QEvent(kEventBackToResults));
  // One window is open before the event is even handled, so the count alone would end the wait at
  // once; `shown` makes it wait for the second window.
  wait_until([&] { return shown && windows() == 1; });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(kept);
  EXPECT_EQ(open_windows, 0);
  EXPECT_EQ(windows(), 1);  // confirmed again: a new data window
}

TEST_F(DataWindowFrameTest, ClosingTheFrameAsksAndNoKeepsTheProgram) {
  open_window();
  // The answer is queued before close(), because the question is asked while the close is being
  // handled.
  ui->answers.push_back(platform::kAnswerNo);
  frame->close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(windows(), 1);
  ASSERT_EQ(ui->count(platform::UiEvent::Question), 1);
  EXPECT_EQ(ui->events.back().caption, "Exit from Program");
  EXPECT_EQ(ui->events.back().text, "Are you sure?");
  // The data window's state was kept for the next start.
  EXPECT_EQ(key("ISMAXIMIZED"), "0");
  EXPECT_EQ(key("HIDDEN_WINDOWS"), "0 0 0 0");
}

TEST_F(DataWindowFrameTest, LeavingFromADataWindowWritesLastModeOne) {
  // Starting from 0 proves that the 1 found at the end was written on leaving.
  write_int_setting(ini.c_str(), kMainSection, "LASTMODE", 0);
  open_window();
  ui->answers.push_back(platform::kAnswerYes);
  frame->close();
  QCoreApplication::processEvents();
  // The second round gives a turn to events that were posted during the first.
  QCoreApplication::processEvents();
  EXPECT_EQ(key("LASTMODE"), "1");
  EXPECT_EQ(windows(), 0);
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(count_all_data_sets(), 0);
}

TEST_F(DataWindowFrameTest, OpenInItemsAreEnabledAndAClosedWindowFreesNewWindow) {
  QMenuBar* bar = frame->menuBar();
  QAction* active = find_menu_action(bar, kCommandOpenInActive);
  QAction* fresh = find_menu_action(bar, kCommandOpenInNew);
  ASSERT_NE(active, nullptr);
  ASSERT_NE(fresh, nullptr);
  for (bool enable : {true, false}) {
    // The two items get opposite states in both rounds, so a function that touched the other's
    // item would be noticed.
    enable_open_in_active(bar, enable);
    enable_open_in_new(bar, !enable);
    EXPECT_EQ(active->isEnabled(), enable);
    EXPECT_EQ(fresh->isEnabled(), !enable);
  }
  open_window();
  DataWindow* window = active_data_window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(frame_menu_bar(window), bar);
  // The item is disabled by hand so that the enabled state after the delete can only come from the
  // window's destruction.
  enable_open_in_new(bar, false);
  delete window;
  EXPECT_TRUE(fresh->isEnabled());
}

TEST_F(DataWindowFrameTest, PaneCommandsSetTheFramesMousePositionMarks) {
  open_window();
  DataWindow* window = active_data_window();
  ASSERT_NE(window, nullptr);
  QMenuBar* bar = frame->menuBar();
  auto marked = [&](int id) { return find_menu_action(bar, id)->isChecked(); };
  // A frame mark stands for all panes together. With the chromatogram changed alone the panes
  // disagree, so none of the three marks is set.
  pane_menu_command(window, 217, 0);  // the chromatogram alone: the panes differ
  EXPECT_FALSE(marked(kFrameMouseOnTop) || marked(kFrameMouseOnCursor) || marked(kFrameMouseOff));
  // Command 220 sets the profile pane and 218 the scan and library panes. Together with 217 above,
  // every pane is now on top and the mark appears.
  for (int command : {220, 218}) pane_menu_command(window, command, 0);
  EXPECT_TRUE(marked(kFrameMouseOnTop));
  for (int command : {210, 211, 212}) pane_menu_command(window, command, 0);
  EXPECT_TRUE(marked(kFrameMouseOnCursor));
  EXPECT_FALSE(marked(kFrameMouseOnTop));
  for (int command : {226, 227, 228}) pane_menu_command(window, command, 0);
  EXPECT_TRUE(marked(kFrameMouseOff));
}

}  // namespace
