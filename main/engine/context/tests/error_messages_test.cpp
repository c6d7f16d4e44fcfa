// The central message box: texts, icons and buttons by code, nothing shown when it must not be.
#include "main/engine/context/error_messages.h"

#include <gtest/gtest.h>

#include <memory>

#include "main/engine/context/shell_services.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "platform/recording_user_interface.h"

namespace {

using platform::MessageButtons;
using platform::MessageIcon;

// Records the icon and buttons besides what the recorder keeps.
class StyleRecorder : public platform::RecordingUserInterface {
 public:
  // Both fields describe the latest box alone, so a test has to read them before the next message
  // is shown.
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;

  void show_message(platform::WindowRef owner, std::string_view caption, std::string_view text,
                    MessageIcon shown) override {
    icon = shown;
    // A plain message has no buttons argument; setting Ok here keeps the YesNo of an earlier
    // question from being taken for this box's buttons.
    buttons = MessageButtons::Ok;
    RecordingUserInterface::show_message(owner, caption, text, shown);
  }
  int ask(platform::WindowRef owner, std::string_view caption, std::string_view text,
          MessageButtons offered, MessageIcon shown, int unattended_answer,
          platform::ButtonLabels labels) override {
    icon = shown;
    buttons = offered;
    // The base class still records the event and picks the answer, so queued answers and the
    // unattended one work as they do without this class.
    return RecordingUserInterface::ask(owner, caption, text, offered, shown, unattended_answer,
                                       labels);
  }
};

class ErrorMessagesTest : public EngineFixture {
 protected:
  // The recorder goes in after the engine is reset, and TearDown undoes the two steps in reverse
  // order.
  void SetUp() override {
    EngineFixture::SetUp();
    auto owned = std::make_unique<StyleRecorder>();
    // The plain pointer is taken before the move, because owned is empty afterwards.
    ui = owned.get();
    platform::install_user_interface(std::move(owned));
  }
  void TearDown() override {
    platform::install_user_interface(nullptr);
    EngineFixture::TearDown();
  }
  // Borrowed: the installed interface owns the recorder, so this pointer is good only until
  // TearDown removes it.
  StyleRecorder* ui = nullptr;
};

TEST_F(ErrorMessagesTest, CodesShowTheirTextWithTheirStyle) {
  const char* unexpected = "Unexpected Application Error!\r\nPress OK button";
  // Codes without a text of their own share one message but not one icon: -1401 shows a warning
  // and 57356 an information sign. Code 75 offers Yes and No, while 55 and 74 offer OK and Cancel.
  struct Case {
    int code;
    const char* text;
    MessageIcon icon;
    MessageButtons buttons;
  } cases[] = {
      {-14, "Abort of Analysis by User.", MessageIcon::Warning, MessageButtons::Ok},
      {-5004, "Not enough memory to load data file\r\nNot all data was loaded. ",
       MessageIcon::Error, MessageButtons::Ok},
      {-5000, "Application could not open results file. ", MessageIcon::Error, MessageButtons::Ok},
      {-3, "Cannot read header record in GC/MS data file", MessageIcon::Warning,
       MessageButtons::Ok},
      {1, "Too many compounds identified. Not all are reported", MessageIcon::Warning,
       MessageButtons::Ok},
      {-1401, unexpected, MessageIcon::Warning, MessageButtons::Ok},
      {46,
       "Can not create or open sign-on data file.\r\nApplication will terminate now!\r\nPress OK "
       "button",
       MessageIcon::Error, MessageButtons::Ok},
      {77, "There is no result to print!", MessageIcon::Warning, MessageButtons::Ok},
      {75, "Parameters of analysis have been changed. Reanalyze?", MessageIcon::Question,
       MessageButtons::YesNo},
      {55, "Prepare printer for printing and press OK button", MessageIcon::Information,
       MessageButtons::OkCancel},
      {74, "Previous analysis results will be replaced !", MessageIcon::Warning,
       MessageButtons::OkCancel},
      {57356, unexpected, MessageIcon::Information, MessageButtons::Ok},
  };
  for (const Case& c : cases) {
    // Clearing first makes the count of 1 below mean this row's box and keeps it at events[0].
    ui->events.clear();
    show_error_message(nullptr, "KELVO - Analysis", c.code);
    // An assertion rather than an expectation, since the lines below read events[0].
    ASSERT_EQ(ui->events.size(), 1u) << c.code;
    EXPECT_EQ(ui->events[0].text, c.text) << c.code;
    EXPECT_EQ(ui->events[0].caption, "KELVO - Analysis") << c.code;
    EXPECT_EQ(ui->icon, c.icon) << c.code;
    EXPECT_EQ(ui->buttons, c.buttons) << c.code;
  }
}

TEST_F(ErrorMessagesTest, QuestionsAnswerWhatWasChosen) {
  // One answer is queued for two questions: the first call uses it up, and the second falls back
  // to the unattended answer, No.
  ui->answers = {platform::kAnswerYes};
  EXPECT_EQ(show_error_message(nullptr, "KELVO", 75), platform::kAnswerYes);
  EXPECT_EQ(show_error_message(nullptr, "KELVO", 75), platform::kAnswerNo);  // unattended
  EXPECT_EQ(show_error_message(nullptr, "KELVO", -14), platform::kAnswerOk);
}

TEST_F(ErrorMessagesTest, ShowsNothingForCode136OrWhileAutoExitIsSet) {
  // This call comes before auto exit is set, so the code alone has to keep the box away.
  EXPECT_EQ(show_error_message(nullptr, "KELVO", kCodeShowsNothing), 1);
  set_auto_exit(true);
  write_ini("AUTOEXIT=0\r\n");  // another start reset the key: the run stays unattended
  EXPECT_EQ(show_error_message(nullptr, "KELVO", -14), 1);
  // Code 75 would otherwise ask its question; in an unattended run the caller gets 1 without
  // anyone being asked.
  EXPECT_EQ(show_error_message(nullptr, "KELVO", 75), 1);
  // No event at all may have been recorded, which covers the three calls above together.
  EXPECT_TRUE(ui->events.empty());
}

TEST_F(ErrorMessagesTest, AutoExitKeyOfTheIniAloneDoesNotSilenceAnAttendedRun) {
  // The reverse of the test above: the key says 1 but set_auto_exit was not called, so the
  // question must still appear.
  write_ini("AUTOEXIT=1\r\n");
  ui->answers = {platform::kAnswerYes};
  EXPECT_EQ(show_error_message(nullptr, "KELVO", 75), platform::kAnswerYes);
  // The count shows that the answer came from a box that was really shown.
  EXPECT_EQ(ui->count(platform::UiEvent::Question), 1);
}

}  // namespace
