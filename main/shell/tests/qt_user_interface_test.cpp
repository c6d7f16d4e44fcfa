// Tests of the Qt user-interface service: progress windows with Cancel, and an unattended run that
// never waits for an answer.
#include "main/shell/qt_user_interface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <memory>

#include "main/shell/tests/test_application.h"

namespace {

// Drives the Qt user interface against real widgets, which need the application started once for
// the whole suite. Progress windows are handled through the id that opening one returns, while the
// tests look up the dialog itself to compare what it shows. The flag for an unattended run is read
// through a callback, so a test can switch it after the service has been made.
class QtUserInterfaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // Hidden dialogs are found too, so a null result means that the dialog is gone and not just out
  // of sight.
  static QProgressDialog* only_progress_window() {
    const auto dialogs = QApplication::topLevelWidgets();
    QProgressDialog* found = nullptr;
    for (QWidget* widget : dialogs)
      if (auto* dialog = qobject_cast<QProgressDialog*>(widget)) found = dialog;
    return found;
  }
  bool unattended = false;
  QtUserInterface ui{[this] { return unattended; }};
};

TEST_F(QtUserInterfaceTest, ProgressWindowShowsTextPercentAndCancel) {
  platform::ProgressId id = ui.open_progress(nullptr, "KELVO: Simple", "Reading Library");
  ASSERT_NE(id, 0);
  EXPECT_TRUE(ui.progress_is_open(id));
  QProgressDialog* dialog = only_progress_window();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "KELVO: Simple");

  ui.set_progress_text(id, "Deconvolution");
  ui.set_progress_percent(id, 140);  // held at 100
  EXPECT_EQ(dialog->labelText(), "Deconvolution");
  EXPECT_EQ(dialog->value(), 100);

  // The answer is the state before the call: Cancel starts enabled, so disabling it gives true and
  // enabling it again gives false.
  EXPECT_TRUE(ui.enable_progress_cancel(id, false));
  EXPECT_FALSE(ui.enable_progress_cancel(id, true));
  EXPECT_FALSE(ui.progress_cancelled(id));
  // The dialog's push button is its Cancel button; a click on it takes effect at once, without
  // running an event loop.
  dialog->findChild<QPushButton*>()->click();
  EXPECT_TRUE(ui.progress_cancelled(id));

  ui.close_progress(id);
  EXPECT_FALSE(ui.progress_is_open(id));
  EXPECT_EQ(only_progress_window(), nullptr);
}

TEST_F(QtUserInterfaceTest, UnattendedQuestionTakesItsUnattendedAnswer) {
  unattended = true;
  // The last argument is the answer for an unattended run. A box opened here would wait for a user
  // and hang the test.
  EXPECT_EQ(ui.ask(nullptr, "KELVO", "Reset?", platform::MessageButtons::YesNo,
                   platform::MessageIcon::Question, platform::kAnswerNo),
            platform::kAnswerNo);
  ui.show_message(nullptr, "KELVO", "no box is opened", platform::MessageIcon::Warning);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
