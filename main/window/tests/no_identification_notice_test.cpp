// Tests of the notice of an analysis without a readable result: its line, colours and ending.
#include "main/window/no_identification_notice.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/shell/dialogs/analysis_run_dialog.h"
#include "main/window/tests/modal_driver.h"

namespace {

// Opens the notice over a plain owner widget and checks its title, text, colours and result. The
// notice is modal, so a ModalDriver answers it by object name while the call is still running, and
// the action copies what it sees into locals for checking afterwards. The suite starts one
// application for its widgets and stops it at the end.
class NoIdentificationNoticeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

TEST_F(NoIdentificationNoticeTest, ShowsItsRedLineOnGreyUntilOk) {
  QWidget owner;
  owner.resize(400, 300);
  owner.show();
  ModalDriver driver;
  QString title, text;
  QColor ink, ground;
  bool ok_found = false;
  // Neither Accepted (1) nor Rejected (0), so a notice that never came up cannot pass.
  int answer = -1;
  driver.actions["NOIDENTTIF"] = [&](QDialog& dialog) {
    title = dialog.windowTitle();
    testing_support::save_screenshot(dialog, "NOIDENTTIF");
    if (auto* line = find_control_as<QLabel>(&dialog, kRunWarningLine)) {
      text = line->text();
      ink = line->palette().color(QPalette::WindowText);
      ground = line->palette().color(QPalette::Window);
    }
    auto* ok = find_control_as<QPushButton>(&dialog, 1);
    ok_found = ok != nullptr;
    if (ok != nullptr) ok->click();
    // Closes the notice if OK was missing or did not, so the test fails on the result instead of
    // hanging.
    if (dialog.isVisible()) dialog.reject();
    answer = dialog.result();
  };
  run_no_identification_notice(&owner);
  EXPECT_EQ(driver.seen, std::vector<QString>{"NOIDENTTIF"});
  EXPECT_EQ(title, "Dialog");
  EXPECT_EQ(text, kNoIdentificationText);
  EXPECT_EQ(ink, QColor(192, 0, 0));
  EXPECT_EQ(ground, QColor(192, 192, 192));
  EXPECT_TRUE(ok_found);
  EXPECT_EQ(answer, QDialog::Accepted);
}

}  // namespace
