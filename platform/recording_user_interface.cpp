// The recording user-interface service of tests.
#include "recording_user_interface.h"

#include <algorithm>

namespace platform {

// Logs messages, questions, progress changes and event processing as UiEvent entries in events,
// which message_texts() and count() then read back. Beside the log it keeps the id of the current
// progress: open_progress() sets it, close_progress() clears it, and the cancel state is reported
// for that id alone. Questions draw their replies from answers, so a test fills that queue before
// it runs the code that asks.
std::vector<std::string> RecordingUserInterface::message_texts() const {
  std::vector<std::string> texts;
  for (const UiEvent& event : events)
    if (event.kind == UiEvent::Message) texts.push_back(event.text);
  return texts;
}

int RecordingUserInterface::count(UiEvent::Kind kind) const {
  return static_cast<int>(std::count_if(
      events.begin(), events.end(), [kind](const UiEvent& event) { return event.kind == kind; }));
}

void RecordingUserInterface::show_message(WindowRef, std::string_view caption,
                                          std::string_view text, MessageIcon) {
  events.push_back({UiEvent::Message, std::string(caption), std::string(text)});
}

int RecordingUserInterface::ask(WindowRef, std::string_view caption, std::string_view text,
                                MessageButtons buttons, MessageIcon, int unattended_answer,
                                ButtonLabels labels) {
  int answer = unattended_answer;
  // With answers {1, 2} and an unattended_answer of 5, three questions return 1, 2 and 5.
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  UiEvent event{UiEvent::Question, std::string(caption), std::string(text), answer};
  for (OfferedButton& button : offered_buttons(buttons, labels))
    event.buttons.push_back(std::move(button.text));
  events.push_back(std::move(event));
  return answer;
}

ProgressId RecordingUserInterface::open_progress(WindowRef, std::string_view caption,
                                                 std::string_view text) {
  // Ids start at 1 because 0 stands for no open progress. Opening a second one makes the first id
  // stale.
  open_ = ++last_id_;
  cancel_pressed_ = false;
  cancel_enabled_ = true;
  events.push_back({UiEvent::ProgressOpen, std::string(caption), std::string(text), 0, open_});
  return open_;
}

bool RecordingUserInterface::progress_is_open(ProgressId progress) {
  return progress != 0 && progress == open_;
}

void RecordingUserInterface::set_progress_text(ProgressId progress, std::string_view text) {
  events.push_back({UiEvent::ProgressText, "", std::string(text), 0, progress});
}

void RecordingUserInterface::set_progress_percent(ProgressId progress, int percent) {
  events.push_back({UiEvent::ProgressPercent, "", "", percent, progress});
  // With cancel_at_percent 50, a percent of 49 changes nothing and 50 presses Cancel; a later
  // lower percent does not release it. The default of -1 turns this off.
  if (cancel_at_percent >= 0 && percent >= cancel_at_percent) cancel_pressed_ = true;
}

bool RecordingUserInterface::progress_cancelled(ProgressId progress) {
  return progress_is_open(progress) && cancel_pressed_;
}

bool RecordingUserInterface::enable_progress_cancel(ProgressId progress, bool enabled) {
  // A false result can thus mean a stale id as well as a Cancel that was disabled before.
  if (!progress_is_open(progress)) return false;
  bool previous = cancel_enabled_;
  cancel_enabled_ = enabled;
  return previous;
}

void RecordingUserInterface::close_progress(ProgressId progress) {
  events.push_back({UiEvent::ProgressClose, "", "", 0, progress});
  // Closing a stale id is logged but leaves the current progress open.
  if (progress == open_) open_ = 0;
}

void RecordingUserInterface::process_events() {
  events.push_back({UiEvent::Events, "", ""});
}

}  // namespace platform
