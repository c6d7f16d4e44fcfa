// AutoFix, YesNo and MyMessage through the user-interface service.
#include "jobs/services/message_boxes.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/recording_user_interface.h"
#include "platform/testing/recording_ui.h"

namespace {

using platform::RecordingUserInterface;
using platform::UiEvent;

class MessageBoxesTest : public ::testing::Test {
 protected:
  testing_support::RecordingUi ui;
};

using Buttons = std::vector<std::string>;

TEST_F(MessageBoxesTest, AutoFixAndYesNoMapTheAnswersAndLabelTheirButtons) {
  struct Case {
    int (*export_call)(void*, const char*, const char*);
    std::optional<int> answer;  // none: a run without a person
    int result;
    Buttons buttons;
  } cases[] = {
      {AutoFix, platform::kAnswerYes, 1, {"Autofix", "No"}},
      {AutoFix, platform::kAnswerNo, 2, {"Autofix", "No"}},
      {AutoFix, std::nullopt, 2, {"Autofix", "No"}},  // unattended: the settings stay
      {YesNo, platform::kAnswerYes, platform::kAnswerYes, {"Yes", "No"}},
      {YesNo, platform::kAnswerNo, platform::kAnswerNo, {"Yes", "No"}},
      {YesNo, std::nullopt, platform::kAnswerNo, {"Yes", "No"}},
  };
  for (const Case& c : cases) {
    ui->events.clear();
    ui->answers.clear();
    if (c.answer) ui->answers.push_back(*c.answer);
    EXPECT_EQ(c.export_call(nullptr, "Caption", "Question?"), c.result);
    ASSERT_EQ(ui->count(UiEvent::Question), 1);
    EXPECT_EQ(ui->events[0].caption, "Caption");
    EXPECT_EQ(ui->events[0].text, "Question?");
    EXPECT_EQ(ui->events[0].buttons, c.buttons);
  }
}

TEST_F(MessageBoxesTest, SecondChoiceOnlyWhenOffered) {
  const brenix::ChoiceLabels three{"Delete", "Options...", "Keep"};
  const brenix::ChoiceLabels two{"Autofix", "", "No"};
  struct Case {
    const char* name;
    const brenix::ChoiceLabels& labels;
    std::optional<int> answer;  // none: a run without a person
    int choice;
    Buttons buttons;
  } cases[] = {
      {"second of three",
       three,
       platform::kAnswerNo,
       brenix::kSecondChoice,
       {"Delete", "Options...", "Keep"}},
      {"first of three",
       three,
       platform::kAnswerYes,
       brenix::kFirstChoice,
       {"Delete", "Options...", "Keep"}},
      {"cancel of three", three, platform::kAnswerCancel, 2, {"Delete", "Options...", "Keep"}},
      {"unattended three: cancel", three, std::nullopt, 2, {"Delete", "Options...", "Keep"}},
      {"the cancel button of two", two, platform::kAnswerNo, 2, {"Autofix", "No"}},
      {"unattended two: cancel", two, std::nullopt, 2, {"Autofix", "No"}},
      {"no cancel label: the usual word", {"Go", "", ""}, std::nullopt, 2, {"Go", "No"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui->events.clear();
    ui->answers.clear();
    if (c.answer) ui->answers.push_back(*c.answer);
    EXPECT_EQ(brenix::ask_choice(nullptr, "c", "t", c.labels), c.choice);
    ASSERT_EQ(ui->count(UiEvent::Question), 1);
    EXPECT_EQ(ui->events[0].buttons, c.buttons);
  }
}

TEST_F(MessageBoxesTest, MyMessageShowsTheTextAndReturnsOne) {
  EXPECT_EQ(MyMessage(nullptr, "Note", "Line 1\r\nLine 2"), 1);
  ASSERT_EQ(ui->message_texts().size(), 1u);
  EXPECT_EQ(ui->message_texts()[0], "Line 1\r\nLine 2");
  EXPECT_EQ(MyMessage(nullptr, nullptr, nullptr), 1);
}

}  // namespace
