// Tests of the Qt user-interface service: the progress window with Cancel, questions whose buttons
// carry their labels, and an unattended run that never waits for an answer.
#include "main/shell/services/qt_user_interface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/shell/services/progress_window.h"

namespace {

// Runs a real QtUserInterface on live Qt widgets and checks both what appears on the screen and
// what the caller gets back. One test application serves the whole suite, while each test has its
// own service, which learns through a callback whether the run is unattended. The progress test
// works by id and looks at the window behind that id. The question test has to queue its button
// press before it calls ask, because ask returns only once the modal box is answered. The
// unattended test expects lines on stderr in place of a box.
class QtUserInterfaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // Looks through the application's top-level widgets and gives null when no progress window is
  // among them. With several open the last one found would win, so a test keeps one open at a
  // time.
  static ProgressWindow* only_progress_window() {
    ProgressWindow* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = dynamic_cast<ProgressWindow*>(widget)) found = window;
    return found;
  }
  bool unattended = false;
  // The lambda reads the member when it is called, so a test can set `unattended` after the
  // service has been built.
  QtUserInterface ui{[this] { return unattended; }};
};

TEST_F(QtUserInterfaceTest, ProgressWindowShowsTextPercentAndCancel) {
  platform::ProgressId id = ui.open_progress(nullptr, "KELVO: Simple", "Reading Library");
  // The later calls all need a valid id, so the test stops here if it gets 0.
  ASSERT_NE(id, 0);
  EXPECT_TRUE(ui.progress_is_open(id));
  ProgressWindow* window = only_progress_window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "KELVO: Simple");

  ui.set_progress_text(id, "Deconvolution");
  ui.set_progress_percent(id, 140);  // held at 100
  EXPECT_EQ(find_control_as<QLabel>(window, kProgressText)->text(), "Deconvolution");
  EXPECT_EQ(find_control_as<QLabel>(window, kProgressPercent)->text(), "100%");

  auto* cancel = find_control_as<QPushButton>(window, kProgressCancel);
  // The call returns whether Cancel was enabled before it. The three calls therefore give false,
  // true, false and leave the button enabled, which the click below needs: Qt ignores click() on a
  // disabled button.
  EXPECT_FALSE(ui.enable_progress_cancel(id, true));  // Cancel starts disabled
  EXPECT_TRUE(ui.enable_progress_cancel(id, false));
  EXPECT_FALSE(ui.enable_progress_cancel(id, true));
  EXPECT_FALSE(ui.progress_cancelled(id));
  cancel->click();
  EXPECT_TRUE(ui.progress_cancelled(id));
  EXPECT_TRUE(ui.progress_is_open(id));  // Cancel only notes the press

  ui.close_progress(id);
  EXPECT_FALSE(ui.progress_is_open(id));
  // The window must be gone from the top-level widgets as soon as close_progress returns; the test
  // runs no event loop in between.
  EXPECT_EQ(only_progress_window(), nullptr);
}

// Presses the button with `text` of the question box once it is shown (the box is closed when it
// has none), noting the texts of all its buttons; `picture` names its screenshot.
void press_when_shown(const QString& text, std::vector<std::string>* shown,
                      const QString& picture = {}) {
  // The timer fires inside the event loop that the modal box runs, which is why this is called
  // before ask. `text` and `picture` are copied into the lambda, but `shown` is only a pointer, so
  // its vector must live until the press is done.
  QTimer::singleShot(10, [text, shown, picture] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // No message box is active yet, or the active modal widget is of another kind: look again 10
    // ms later.
    if (box == nullptr) return press_when_shown(text, shown, picture);
    if (!picture.isEmpty()) testing_support::save_screenshot(*box, picture);
    QAbstractButton* pressed = nullptr;
    // The texts are all noted before a button is clicked, because the click ends the box.
    for (QAbstractButton* button : box->buttons()) {
      shown->push_back(button->text().toStdString());
      if (button->text() == text) pressed = button;
    }
    // Rejecting a box that lacks the wanted button lets ask return, so the test fails on its
    // answer instead of hanging.
    if (pressed != nullptr)
      pressed->click();
    else
      box->reject();
  });
}

TEST_F(QtUserInterfaceTest, QuestionBoxShowsTheLabelsAndAnswersWithThePressedOne) {
  const platform::ButtonLabel delete_options_keep[] = {{platform::kAnswerYes, "Delete"},
                                                       {platform::kAnswerNo, "Options..."},
                                                       {platform::kAnswerCancel, "Keep"}};
  // Only Yes gets a label here. The No button keeps its standard text, so this case expects
  // "Autofix" and "No".
  const platform::ButtonLabel autofix[] = {{platform::kAnswerYes, "Autofix"}};
  struct Case {
    const char* name;
    platform::MessageButtons buttons;
    platform::ButtonLabels labels;
    const char* press;
    int answer;
    // Written in sorted order, since the loop sorts the noted texts before it compares them.
    std::vector<std::string> shown;  // in any order: the box lays its buttons out by role
    const char* picture = "";        // the screenshot's name, or none
  } cases[] = {
      {"Options...",
       platform::MessageButtons::YesNoCancel,
       delete_options_keep,
       "Options...",
       platform::kAnswerNo,
       {"Delete", "Keep", "Options..."},
       "question_delete_results"},
      {"Keep",
       platform::MessageButtons::YesNoCancel,
       delete_options_keep,
       "Keep",
       platform::kAnswerCancel,
       {"Delete", "Keep", "Options..."}},
      {"Autofix",
       platform::MessageButtons::YesNo,
       autofix,
       "Autofix",
       platform::kAnswerYes,
       {"Autofix", "No"},
       "question_autofix"},
      {"plain question",
       platform::MessageButtons::OkCancel,
       {},
       "OK",
       platform::kAnswerOk,
       {"Cancel", "OK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> shown;
    press_when_shown(c.press, &shown, c.picture);
    // The answer for an unattended run is Cancel in every case, so a result of No, Yes or OK can
    // only come from the button pressed.
    EXPECT_EQ(ui.ask(nullptr, "Delete Result Files for RUN1.D", "Delete?", c.buttons,
                     platform::MessageIcon::Question, platform::kAnswerCancel, c.labels),
              c.answer);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(QtUserInterfaceTest, UnattendedQuestionTakesItsUnattendedAnswer) {
  unattended = true;
  const platform::ButtonLabel autofix[] = {{platform::kAnswerYes, "Autofix"}};
  // Capturing starts before the question so that both the question's line and the message's line
  // are caught.
  testing::internal::CaptureStderr();
  EXPECT_EQ(ui.ask(nullptr, "KELVO", "Reset?", platform::MessageButtons::YesNo,
                   platform::MessageIcon::Question, platform::kAnswerNo, autofix),
            platform::kAnswerNo);
  ui.show_message(nullptr, "KELVO", "no box\r\nis opened", platform::MessageIcon::Warning);
  // Each entry takes one line: the CR and the LF inside the message become a blank each, hence the
  // two blanks after "box". The question's line lists the button labels and then the answer taken.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "question: KELVO: Reset? [Autofix/No]: No\n"
            "warning: KELVO: no box  is opened\n");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
