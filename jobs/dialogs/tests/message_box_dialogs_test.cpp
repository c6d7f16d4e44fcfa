// The three-button box and the long-text box, clicked as a user clicks them, and the exports that
// show them.
#include "jobs/dialogs/message_box_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/job_application.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/shown_dialogs_test.h"
#include "jobs/services/message_boxes.h"

namespace {

// Drives the boxes through the blocking exports that open them. with_box queues an act, then makes
// the call; the box's own event loop runs the act, which clicks or types until the box closes and
// the export returns its result. Anything read from the box has to be copied into the test's
// locals during the act, because the box is not available once the call is over.
class MessageBoxDialogsTest : public testing_support::ShownDialogsTest {
 protected:
  // Runs `call` while `act` is done to the modal box once it shows.
  template <typename Call>
  auto with_box(std::function<void(QDialog&)> act, Call call) {
    // Queued before the call because the call does not return while the box is open. The act is
    // copied into the timer's function. If no modal box is found, the assertion leaves only this
    // function, and the test goes on with a recorded failure.
    QTimer::singleShot(0, [act] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      act(*box);
    });
    // Returns only when the box has closed, so an act must end by closing it.
    return call();
  }
};

QPushButton* button(QDialog& box, int id) {
  return find_control_as<QPushButton>(&box, id);
}

void click(QDialog& box, int id) {
  QTest::mouseClick(button(box, id), Qt::LeftButton);
}

TEST_F(MessageBoxDialogsTest, TheExportsMapTheButtonClicked) {
  struct Case {
    const char* name;
    int (*export_call)(void*, const char*, const char*);
    std::function<void(QDialog&)> act;
    // The same button 4 gives 6 from YesNo but 1 from AutoFix, so each export has its own mapping.
    // Esc and Enter both give 7, the answer for No; Enter does not confirm.
    int result;
  } cases[] = {
      {"YesNo button 4", YesNo, [](QDialog& box) { click(box, kMessageBoxButton4); }, 6},
      {"YesNo Esc", YesNo, [](QDialog& box) { QTest::keyClick(&box, Qt::Key_Escape); }, 7},
      {"YesNo Enter", YesNo, [](QDialog& box) { QTest::keyClick(&box, Qt::Key_Return); }, 7},
      {"AutoFix button 4", AutoFix, [](QDialog& box) { click(box, kMessageBoxButton4); }, 1},
      {"AutoFix Cancel", AutoFix, [](QDialog& box) { click(box, kMessageBoxCancel); }, 2},
  };
  for (const Case& c : cases) {
    int result = with_box(c.act, [&] { return c.export_call(nullptr, "Caption", "Question?"); });
    EXPECT_EQ(result, c.result) << c.name;
  }
  EXPECT_TRUE(ui->events.empty()) << "the boxes are the job library's own";
}

TEST_F(MessageBoxDialogsTest, OnlyTheButtonsGivenATextAreShown) {
  struct Shown {
    bool button5, button4;
    QString button4_text, cancel_text, title, text;
  } shown;
  with_box(
      [&](QDialog& box) {
        // Read before the click that closes the box, since isVisible is true only while the box is
        // on screen.
        shown = {button(box, kMessageBoxButton5)->isVisible(),
                 button(box, kMessageBoxButton4)->isVisible(),
                 button(box, kMessageBoxButton4)->text(),
                 button(box, kMessageBoxCancel)->text(),
                 box.windowTitle(),
                 testing_support::painted_text(*find_control(&box, kMessageBoxText))};
        testing_support::save_screenshot(box, "MyMsgBox-YesNo");
        click(box, kMessageBoxCancel);
      },
      [] { return YesNo(nullptr, "Caption", "Delete the files?"); });
  // YesNo gives a text to two buttons only, so the third stays hidden.
  EXPECT_FALSE(shown.button5);
  EXPECT_TRUE(shown.button4);
  EXPECT_EQ(shown.button4_text, "Yes");
  EXPECT_EQ(shown.cancel_text, "No");
  EXPECT_EQ(shown.title, "Caption");
  EXPECT_TRUE(shown.text.contains("Delete the files?")) << shown.text.toStdString();
}

TEST_F(MessageBoxDialogsTest, MyMessageShowsItsTextReadOnly) {
  std::string long_text;
  // Forty lines with CR LF ends, the form in which callers may pass a report.
  for (int line = 1; line <= 40; ++line) long_text += "Line " + std::to_string(line) + "\r\n";
  QString shown;
  bool read_only = false;
  int result = with_box(
      [&](QDialog& box) {
        auto* field = find_control_as<QPlainTextEdit>(&box, kLongMessageText);
        read_only = field->isReadOnly();
        // Typing into the field tests the read-only state in practice, not just the flag; the text
        // is therefore read after the keys are sent.
        QTest::keyClicks(field, "typed");
        shown = field->toPlainText();
        testing_support::save_screenshot(box, "CMyMessageBox");
        click(box, kLongMessageOk);
      },
      [&] { return MyMessage(nullptr, "Report", long_text.c_str()); });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(read_only);
  EXPECT_TRUE(shown.startsWith("Line 1\nLine 2\n")) << "CR LF is one line end";
  EXPECT_FALSE(shown.contains("typed"));
}

TEST_F(MessageBoxDialogsTest, WithoutAPersonNoBoxIsShown) {
  ui->shows_dialogs = false;
  // With dialogs off the call still returns at once, with the same 7 as a click on No; MyMessage
  // likewise gives the 1 of its OK button.
  EXPECT_EQ(YesNo(nullptr, "Caption", "Question?"), 7);
  EXPECT_EQ(MyMessage(nullptr, "Caption", "Text"), 1);
  // topLevelWidgets lists hidden windows too, so this also rules out a box that was created but
  // not shown.
  EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
  // Instead of opening their own boxes, the exports pass the question and the message to ui, once
  // each.
  EXPECT_EQ(ui->count(platform::UiEvent::Question), 1);
  EXPECT_EQ(ui->count(platform::UiEvent::Message), 1);
}

}  // namespace
