// The result dialogs the data windows and the settings open: Auxiliary Information from the menu
// and the toolbar's Info button on the data window's own result, and Calibration Data.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "main/display/panels/component_panels.h"
#include "main/results/pages/aux_info_dialog.h"
#include "main/results/pages/calibration_data_dialog.h"
#include "main/shell/settings/settings_pages.h"
#include "main/shell/startup/program_values.h"
#include "main/window/analysis_commands.h"
#include "main/window/tests/window_fixture.h"
#include "main/window/window_commands.h"

namespace {

using AuxInfoCommandTest = WindowFixture;

TEST_F(AuxInfoCommandTest, OpensTheDialogOnTheDataWindowsResult) {
  PlotView* view = open_analysed_view();
  ASSERT_NE(view, nullptr);
  create_toolbar_panel(static_cast<DataWindow*>(view->data_window), true, view);
  const std::string result = view->context->results_path;
  ASSERT_FALSE(result.empty());
  ModalDriver driver;
  std::vector<std::string> results_seen;
  driver.actions["TABRESULT"] = [&](QDialog& dialog) {
    results_seen.push_back(get_result_file_name());
    auto* tabs = find_control_as<QTabWidget>(&dialog, kAuxInfoTabs);
    EXPECT_EQ(tabs != nullptr ? tabs->count() : 0, 5);
    EXPECT_FALSE(frame->isEnabled());
    find_control_as<QPushButton>(&dialog, kAuxInfoDone)->click();
  };
  struct Case {
    const char* what;
    std::function<void()> command;
  };
  const Case cases[] = {
      {"menu", [&] { analysis_window_command(190, 0, view); }},
      {"toolbar",
       [&] {
         auto* toolbar = static_cast<QWidget*>(view->display->toolbar_window);
         ASSERT_NE(toolbar, nullptr);
         find_control_as<QPushButton>(toolbar, 190)->click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Another result is the program-wide one until the command copies the window's context.
    set_result_file_name(dir.file("OTHER.FIN").c_str());
    driver.seen.clear();
    results_seen.clear();
    c.command();
    EXPECT_EQ(driver.seen, std::vector<QString>{"TABRESULT"});
    EXPECT_EQ(results_seen, std::vector<std::string>{result});
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_FALSE(aux_info_dialog_shown());
  }
  EXPECT_TRUE(ui->message_texts().empty());

  // An open library transfer dialog takes input again afterwards.
  QWidget transfer;
  transfer.setEnabled(false);
  view->library_transfer = &transfer;
  analysis_window_command(190, 0, view);
  view->library_transfer = nullptr;
  EXPECT_TRUE(transfer.isEnabled());
}

// The settings page's View reaches the Calibration Data dialog once the program installed it.
TEST_F(AuxInfoCommandTest, InstalledCommandsShowCalibrationDataForTheSettingsPage) {
  const std::string path = dir.write("ALKANES.CAL", "6.530 1000.0 95 1410 Decane\r\n");
  install_window_commands();
  struct Reset {
    ~Reset() { calibration_data_view() = nullptr; }
  } reset;
  ASSERT_TRUE(calibration_data_view());
  ModalDriver driver;
  int listed = -1;
  driver.actions["CALSTD"] = [&](QDialog& dialog) {
    listed = find_control_as<QListWidget>(&dialog, kCalibrationList)->count();
    dialog.accept();
  };
  calibration_data_view()(frame.get(), path);
  EXPECT_EQ(driver.seen, std::vector<QString>{"CALSTD"});
  EXPECT_EQ(listed, 1);
}

}  // namespace
