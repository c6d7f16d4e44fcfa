// AutoFix, YesNo and MyMessage through the user-interface service.
#include "jobs/services/message_boxes.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/recording_user_interface.h"
#include "platform/testing/recording_ui.h"

namespace {

using platform::RecordingUserInterface;
using platform::UiEvent;

class MessageBoxesTest : public ::testing::Test {
 protected:
  testing_support::RecordingUi ui;
};

TEST_F(MessageBoxesTest, AutoFixAndYesNoMapTheAnswers) {
  struct Case {
    int (*export_call)(void*, const char*, const char*);
    std::optional<int> answer;  // none: a run without a person
    int result;
  } cases[] = {
      {AutoFix, platform::kAnswerYes, 1},
      {AutoFix, platform::kAnswerNo, 2},
      {AutoFix, std::nullopt, 2},  // unattended: the settings stay
      {YesNo, platform::kAnswerYes, platform::kAnswerYes},
      {YesNo, platform::kAnswerNo, platform::kAnswerNo},
      {YesNo, std::nullopt, platform::kAnswerNo},
  };
  for (const Case& c : cases) {
    ui->events.clear();
    ui->answers.clear();
    if (c.answer) ui->answers.push_back(*c.answer);
    EXPECT_EQ(c.export_call(nullptr, "Caption", "Question?"), c.result);
    ASSERT_EQ(ui->count(UiEvent::Question), 1);
    EXPECT_EQ(ui->events[0].caption, "Caption");
    EXPECT_EQ(ui->events[0].text, "Question?");
  }
}

TEST_F(MessageBoxesTest, SecondChoiceOnlyWhenOffered) {
  ui->answers = {platform::kAnswerNo, platform::kAnswerNo, platform::kAnswerCancel};
  EXPECT_EQ(brenix::ask_choice(nullptr, "c", "t", true), brenix::kSecondChoice);
  EXPECT_EQ(brenix::ask_choice(nullptr, "c", "t", false), 2);
  EXPECT_EQ(brenix::ask_choice(nullptr, "c", "t", true), 2);
  EXPECT_EQ(brenix::ask_choice(nullptr, "c", "t", true), 2);  // unattended: cancel
}

TEST_F(MessageBoxesTest, MyMessageShowsTheTextAndReturnsOne) {
  EXPECT_EQ(MyMessage(nullptr, "Note", "Line 1\r\nLine 2"), 1);
  ASSERT_EQ(ui->message_texts().size(), 1u);
  EXPECT_EQ(ui->message_texts()[0], "Line 1\r\nLine 2");
  EXPECT_EQ(MyMessage(nullptr, nullptr, nullptr), 1);
}

}  // namespace
