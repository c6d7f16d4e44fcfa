// A user-interface service for tests: records every call and answers from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "user_interface.h"

namespace platform {

struct UiEvent {
  enum Kind {
    Message,
    Question,
    ProgressOpen,
    ProgressText,
    ProgressPercent,
    ProgressClose,
    Events
  };
  Kind kind;
  std::string caption;
  std::string text;
  int value = 0;  // the percent, or the answer given to a question
  ProgressId progress = 0;
  std::vector<std::string> buttons{};  // the button texts of a question, in their order
};

class KELVO_PLATFORM_API RecordingUserInterface : public UserInterface {
 public:
  std::vector<UiEvent> events;
  std::deque<int> answers;     // taken in turn by questions; the unattended answer when empty
  int cancel_at_percent = -1;  // Cancel is pressed once a percent at or above this one is shown
  bool shows_dialogs = false;  // what interactive() answers

  void press_cancel() { cancel_pressed_ = true; }
  // The texts of the messages shown, in order.
  std::vector<std::string> message_texts() const;
  int count(UiEvent::Kind kind) const;

  void show_message(WindowRef owner, std::string_view caption, std::string_view text,
                    MessageIcon icon) override;
  int ask(WindowRef owner, std::string_view caption, std::string_view text, MessageButtons buttons,
          MessageIcon icon, int unattended_answer, ButtonLabels labels) override;
  ProgressId open_progress(WindowRef owner, std::string_view caption,
                           std::string_view text) override;
  bool progress_is_open(ProgressId progress) override;
  void set_progress_text(ProgressId progress, std::string_view text) override;
  void set_progress_percent(ProgressId progress, int percent) override;
  bool progress_cancelled(ProgressId progress) override;
  bool enable_progress_cancel(ProgressId progress, bool enabled) override;
  void close_progress(ProgressId progress) override;
  void process_events() override;
  bool interactive() const override { return shows_dialogs; }

  bool cancel_enabled() const { return cancel_enabled_; }

 private:
  ProgressId open_ = 0;
  ProgressId last_id_ = 0;
  bool cancel_pressed_ = false;
  bool cancel_enabled_ = true;
};

}  // namespace platform
