// A frame with the program's menu and a data area over the engine's analysis of a copy of the
// example run, with a recording user interface, for the tests of the analysis window's commands.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/elu_file.h"
#include "main/display/panes/pane_menu.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/views/tests/fresh_program.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/shell/frame/frame_data_windows.h"
#include "main/shell/frame/frame_menu.h"
#include "main/window/tests/modal_driver.h"
#include "main/window/window_commands.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

// Counts the events of one type that reach an object.
class EventCounter : public QObject {
 public:
  explicit EventCounter(QEvent::Type type) : type_(type) {}
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count;
    return false;
  }

 private:
  QEvent::Type type_;
};

// A frame with the program's menu and a data area, over the engine's analysis of a copy of the
// example run.
class WindowFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  void SetUp() override {
    ui = testing_support::start_fresh_program();
    const std::string library = dir.write("targets.msl", example_library_text(example_compounds()));
    dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\nLIB=" + library +
                                "\r\nLOMASS=40\r\nMXMASS=300\r\nHIGHMZAUTO=1\r\nMINMF=50\r\n");
    testing_support::use_private_program_folder(dir, ini);
    frame = std::make_unique<QMainWindow>();
    area = new QMdiArea(frame.get());
    frame->setCentralWidget(area);
    build_frame_menu(frame->menuBar(), [](int) {});
    frame->resize(800, 600);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    data_set_result_hooks() = {};
    data_set_menu_refresh() = nullptr;
    result_display_hooks() = {};
    pane_command_dispatcher() = nullptr;
    panel_command_hook() = nullptr;
    panel_list_subclass() = nullptr;
    results_panel_hooks() = {};
    frame_data_windows().command = nullptr;
    testing_support::end_fresh_program();
  }

  AnalysisContext& master() { return engine_context(); }
  // The engine analyses a fresh copy of the example run; its .FIN becomes the master's result.
  void analyse_example() {
    load_analysis_settings("DA-ZIDO PARMS");
    dir.write("EXAMPLE.D/DATA.MS", example_data_file(example_compounds()));
    set_context_path(master().data_path, dir.file("EXAMPLE.D/DATA.MS").c_str());
    master().data_file_type = 0;
    master().settings.preprocessing_needed = 1;
    master().settings.max_mz = 300;
    master().settings.low_mz = 40;
    master().settings.build_index = 1;
    ASSERT_EQ(analyze_data_file(&master()), 0);
    ASSERT_TRUE(platform::regular_file_exists(master().results_path));
  }
  PlotView* open_view() {
    DataWindow* window = open_window_in_free_slot(area, &master());
    if (window == nullptr) return nullptr;
    area->setActiveSubWindow(window);
    return active_window_view(window);
  }
  // The example analysed, the program's window commands installed and a data window opened on
  // it: the window's view, null when a step failed.
  PlotView* open_analysed_view() {
    analyse_example();
    if (HasFatalFailure()) return nullptr;
    install_window_commands();
    return open_view();
  }
  QAction* action(int id) { return find_menu_action(frame->menuBar(), id); }

  testing_support::TempDir dir;
  std::string ini = dir.file("dazido.ini");
  platform::RecordingUserInterface* ui = nullptr;
  std::unique_ptr<QMainWindow> frame;
  QMdiArea* area = nullptr;
};

// A data window of fixed size over the analysed example run, with the program's dispatcher and
// the frame as the active window; synthetic mouse events reach its panes as a hand gives them.
class ExampleWindowFixture : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    view = open_analysed_view();
    ASSERT_NE(view, nullptr);
    window = static_cast<DataWindow*>(view->data_window);
    window->showNormal();
    window->resize(760, 540);
    QApplication::setActiveWindow(frame.get());
    lay_out();
  }
  // Paints the panes, which lays them out.
  void lay_out() { window->panes()->grab(); }
  void mouse(QEvent::Type type, ViewPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    const QPointF local(at.x, at.y);
    QMouseEvent event(type, local, window->panes()->mapToGlobal(local), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window->panes(), &event);
  }
  // A left press, a move to `to` and the release there.
  void drag(ViewPoint from, ViewPoint to) {
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }

  PlotView* view = nullptr;
  DataWindow* window = nullptr;
};
