// The user-interface service that the engine, the job library and the data-file library call:
// messages, questions, one progress window at a time with Cancel, and event pumping. The GUI
// installs its Qt implementation; without one the headless implementation answers, and tests
// install a recording one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform_export.h"
#include "progress_lines.h"

namespace platform {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// The answers of a message box, with the values Windows gives them.
enum DialogAnswer : int {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerAbort = 3,
  kAnswerRetry = 4,
  kAnswerIgnore = 5,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

using WindowRef = void*;           // an owner window of the GUI, or null
using ProgressId = std::intptr_t;  // a progress window; 0 is none

// A text of its own for the button of a question that gives `answer`.
struct ButtonLabel {
  int answer;
  std::string_view text;
};
using ButtonLabels = std::span<const ButtonLabel>;

// A button of a question as it is shown: the answer it gives and its text.
struct OfferedButton {
  int answer;
  std::string text;
};

// The buttons of `buttons` in their order, each with its label when `labels` gives its answer a
// text that is not empty, else with its usual word ("Yes", "Cancel", ...); labels of answers that
// `buttons` does not offer are left out.
KELVO_PLATFORM_API std::vector<OfferedButton> offered_buttons(MessageButtons buttons,
                                                              ButtonLabels labels);

class KELVO_PLATFORM_API UserInterface {
 public:
  virtual ~UserInterface();

  virtual void show_message(WindowRef owner, std::string_view caption, std::string_view text,
                            MessageIcon icon) = 0;
  // Returns one of the answers that `buttons` offers; the buttons named in `labels` show their
  // label (see offered_buttons). `unattended_answer` is what a run without a person takes.
  virtual int ask(WindowRef owner, std::string_view caption, std::string_view text,
                  MessageButtons buttons, MessageIcon icon, int unattended_answer,
                  ButtonLabels labels) = 0;

  // Opens a progress window at 0 % with Cancel not pressed; 0 when it cannot. The GUI's window
  // starts with Cancel disabled until enable_progress_cancel, the others with it enabled.
  virtual ProgressId open_progress(WindowRef owner, std::string_view caption,
                                   std::string_view text) = 0;
  virtual bool progress_is_open(ProgressId progress) = 0;
  virtual void set_progress_text(ProgressId progress, std::string_view text) = 0;
  virtual void set_progress_percent(ProgressId progress, int percent) = 0;
  // True once the user pressed Cancel.
  virtual bool progress_cancelled(ProgressId progress) = 0;
  // Enables or disables Cancel and returns whether it was enabled.
  virtual bool enable_progress_cancel(ProgressId progress, bool enabled) = 0;
  virtual void close_progress(ProgressId progress) = 0;

  // Handles every pending event. Callers go through pump_events(), which limits the rate.
  virtual void process_events() = 0;

  // True when a person answers: the job library's own dialogs may then be shown. False for the
  // headless service and for a GUI run that leaves by itself.
  virtual bool interactive() const = 0;
};

// Installs the service; null restores the headless one. Returns the one it replaces.
KELVO_PLATFORM_API std::unique_ptr<UserInterface> install_user_interface(
    std::unique_ptr<UserInterface> service);
KELVO_PLATFORM_API UserInterface& user_interface();

// Lets the service handle pending events, at most once every 30 ms so hot loops do not pay for it.
KELVO_PLATFORM_API void pump_events();

// Messages, questions and progress to stderr (see ProgressLines), no events; a question takes its
// unattended answer and says which button that is.
class KELVO_PLATFORM_API HeadlessUserInterface : public UserInterface {
 public:
  // Draws progress in place when stderr is a terminal.
  HeadlessUserInterface();
  explicit HeadlessUserInterface(bool terminal);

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
  bool interactive() const override;

 private:
  ProgressId open_ = 0;
  ProgressId last_id_ = 0;
  bool cancel_enabled_ = true;
  ProgressLines lines_;
};

}  // namespace platform
