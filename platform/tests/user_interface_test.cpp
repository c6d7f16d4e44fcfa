// The user-interface service: installation, the pump's rate limit, and the recording service.
#include "platform/user_interface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/recording_user_interface.h"
#include "platform/testing/recording_ui.h"

namespace {

using platform::RecordingUserInterface;
using platform::UiEvent;

// Each test gets its own fixture object, so recorded events, scripted answers and the cancel
// percent start afresh. While `ui` lives, the calls made through platform::user_interface() end up
// in the recorder that `ui->` reads back.
class UserInterfaceTest : public ::testing::Test {
 protected:
  testing_support::RecordingUi ui;
};

TEST_F(UserInterfaceTest, PumpingIsRateLimited) {
  // Lets the interval since an earlier pump run out, so that the first call of the loop is let
  // through.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  for (int i = 0; i < 1000; ++i) platform::pump_events();
  // One of the thousand calls reached the service. The loop has to finish within one interval for
  // this count to hold.
  EXPECT_EQ(ui->count(UiEvent::Events), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  // The count runs on over the whole test: one event from the loop and one from this call give 2.
  platform::pump_events();
  EXPECT_EQ(ui->count(UiEvent::Events), 2);
}

TEST_F(UserInterfaceTest, QuestionsTakeScriptedAnswersThenTheUnattendedOne) {
  // One scripted answer serves two questions. q1 uses up the No although its unattended answer is
  // Yes; q2 finds no script left and falls back to Yes.
  ui->answers = {platform::kAnswerNo};
  auto& service = platform::user_interface();
  EXPECT_EQ(service.ask(nullptr, "c", "q1", platform::MessageButtons::YesNo,
                        platform::MessageIcon::Question, platform::kAnswerYes, {}),
            platform::kAnswerNo);
  EXPECT_EQ(service.ask(nullptr, "c", "q2", platform::MessageButtons::YesNo,
                        platform::MessageIcon::Question, platform::kAnswerYes, {}),
            platform::kAnswerYes);
}

TEST_F(UserInterfaceTest, QuestionsShowTheirLabelsInPlaceOfTheUsualWords) {
  using platform::MessageButtons;
  // A label belongs to an answer, not to a position, so the same array serves both the
  // three-button and the two-button cases below.
  const platform::ButtonLabel delete_options_keep[] = {{platform::kAnswerYes, "Delete"},
                                                       {platform::kAnswerNo, "Options..."},
                                                       {platform::kAnswerCancel, "Keep"}};
  const platform::ButtonLabel yes_only[] = {{platform::kAnswerYes, "Autofix"}};
  // The first entry has an offered answer but no text; the second has text for an answer that
  // YesNo does not offer. Neither may change what is shown.
  const platform::ButtonLabel empty_and_unoffered[] = {{platform::kAnswerNo, ""},
                                                       {platform::kAnswerRetry, "Again"}};
  struct Case {
    const char* name;
    MessageButtons buttons;
    platform::ButtonLabels labels;
    std::vector<std::string> shown;
  } cases[] = {
      {"no labels", MessageButtons::YesNoCancel, {}, {"Yes", "No", "Cancel"}},
      {"every button labelled",
       MessageButtons::YesNoCancel,
       delete_options_keep,
       {"Delete", "Options...", "Keep"}},
      {"one button labelled", MessageButtons::YesNo, yes_only, {"Autofix", "No"}},
      {"labels beyond the buttons are left out",
       MessageButtons::YesNo,
       delete_options_keep,
       {"Delete", "Options..."}},
      {"an empty label keeps the word, an answer not offered is no button",
       MessageButtons::YesNo,
       empty_and_unoffered,
       {"Yes", "No"}},
      {"ok", MessageButtons::Ok, {}, {"OK"}},
      {"abort, retry, ignore", MessageButtons::AbortRetryIgnore, {}, {"Abort", "Retry", "Ignore"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, events[0] would still be the question of the first case and the count would
    // grow with each case.
    ui->events.clear();
    platform::user_interface().ask(nullptr, "c", "q", c.buttons, platform::MessageIcon::Question,
                                   platform::kAnswerNo, c.labels);
    // Stops the test here if no question was recorded, since the next line indexes the list.
    ASSERT_EQ(ui->count(UiEvent::Question), 1);
    EXPECT_EQ(ui->events[0].buttons, c.shown);
  }
}

TEST_F(UserInterfaceTest, ProgressCancelAtAPercent) {
  // The recorder reports a cancel once the percent has passed this mark: 40 leaves the window
  // running, 60 cancels it.
  ui->cancel_at_percent = 50;
  auto& service = platform::user_interface();
  platform::ProgressId id = service.open_progress(nullptr, "Analysis", "Reading");
  ASSERT_NE(id, 0);
  service.set_progress_percent(id, 40);
  EXPECT_FALSE(service.progress_cancelled(id));
  service.set_progress_percent(id, 60);
  EXPECT_TRUE(service.progress_cancelled(id));
  // The two results match the setting before each call: cancelling was enabled when the window
  // opened, and disabled by the first call.
  EXPECT_TRUE(service.enable_progress_cancel(id, false));
  EXPECT_FALSE(service.enable_progress_cancel(id, true));
  service.close_progress(id);
  EXPECT_FALSE(service.progress_is_open(id));
}

// Uses the headless service directly, without installing it, so the fixture is not needed.
TEST(HeadlessUserInterfaceTest, AnswersUnattendedAndTracksOneProgressWindow) {
  platform::HeadlessUserInterface headless;
  EXPECT_EQ(headless.ask(nullptr, "c", "reset?", platform::MessageButtons::YesNo,
                         platform::MessageIcon::Question, platform::kAnswerNo, {}),
            platform::kAnswerNo);
  platform::ProgressId first = headless.open_progress(nullptr, "c", "t");
  EXPECT_TRUE(headless.progress_is_open(first));
  EXPECT_FALSE(headless.progress_cancelled(first));
  headless.close_progress(first);
  EXPECT_FALSE(headless.progress_is_open(first));
  // The window is closed, so its id no longer names anything that could be enabled.
  EXPECT_FALSE(headless.enable_progress_cancel(first, true));
}

TEST(HeadlessUserInterfaceTest, WritesMessagesQuestionsAndProgressToStderr) {
  // With false the output is plain lines, one for each report, as suits a log; the test below
  // passes true for the redrawn bar.
  platform::HeadlessUserInterface headless(false);
  testing::internal::CaptureStderr();
  // The carriage return and the line feed each become a space, hence the two spaces in the
  // expected text and one line for each message.
  headless.show_message(nullptr, "Kelvo", "Cannot open\r\nthe file", platform::MessageIcon::Error);
  headless.ask(nullptr, "Kelvo", "Reset?", platform::MessageButtons::YesNo,
               platform::MessageIcon::Question, platform::kAnswerYes, {});
  const platform::ButtonLabel labels[] = {{platform::kAnswerYes, "Delete"},
                                          {platform::kAnswerNo, "Options..."},
                                          {platform::kAnswerCancel, "Keep"}};
  headless.ask(nullptr, "Delete Result Files for RUN1.D", "Delete now?",
               platform::MessageButtons::YesNoCancel, platform::MessageIcon::Question,
               platform::kAnswerCancel, labels);
  platform::ProgressId progress = headless.open_progress(nullptr, "Analysis", "Reading");
  // Only steps of ten are written: 3 has not reached the first, 10 writes a line, 15 is still in
  // the same step, and 20 writes the next.
  for (int percent : {3, 10, 15, 20}) headless.set_progress_percent(progress, percent);
  headless.set_progress_text(progress, "Deconvolution");
  headless.close_progress(progress);
  // A closed window must stay silent, so this text is absent from the expected output.
  headless.set_progress_text(progress, "after close");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error: Kelvo: Cannot open  the file\n"
            "question: Kelvo: Reset? [Yes/No]: Yes\n"
            "question: Delete Result Files for RUN1.D: Delete now? [Delete/Options.../Keep]: Keep\n"
            "progress: Reading\n"
            "progress: Reading: 10 %\n"
            "progress: Reading: 20 %\n"
            "progress: Deconvolution\n");
}

TEST(HeadlessUserInterfaceTest, AMessageOnATerminalStartsBelowTheProgressLine) {
  // Standard error is captured here and is no terminal, so the flag alone selects the terminal
  // form.
  platform::HeadlessUserInterface headless(true);
  testing::internal::CaptureStderr();
  platform::ProgressId progress = headless.open_progress(nullptr, "KELVO", "Preprocessing");
  // The bar's line is still open at this point; the service has to end it first, or the warning
  // would be glued to the bar.
  headless.show_message(nullptr, "KELVO", "Low memory", platform::MessageIcon::Warning);
  headless.set_progress_percent(progress, 50);
  headless.close_progress(progress);
  // The bar is 30 cells wide, so 50 percent fills 30 * 50 / 100 = 15 of them.
  const std::string empty_bar(30, '.');
  const std::string half_bar = std::string(15, '#') + std::string(15, '.');
  // A carriage return starts each drawing and the escape sequence erases the rest of the line. The
  // first newline comes from the message, the last one from closing the window.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\rPreprocessing [" + empty_bar +
                                                        "]   0 %\x1b[K\n" +
                                                        "warning: KELVO: Low memory\n"
                                                        "\rPreprocessing [" +
                                                        half_bar + "]  50 %\x1b[K\n");
}

}  // namespace
