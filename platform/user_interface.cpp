// The service slot, the rate limit of event pumping and the headless implementation.
#include "user_interface.h"

#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace platform {
namespace {

// Keeps the one installed service that answers messages, questions, progress and event pumping,
// and supplies a service for runs without a person. Calls reach it through user_interface(), and
// pump_events() adds a time limit in front of its event handling. The headless service turns each
// message or question into a single line on stderr and passes progress through ProgressLines. Its
// progress calls act only on the id that open_progress gave last, until close_progress ends it.
constexpr auto kPumpInterval = std::chrono::milliseconds(30);  // least time between two pumps

// The slot is filled on first use and refilled by each install, so user_interface() can
// dereference it without a test for null.
std::unique_ptr<UserInterface>& installed() {
  static std::unique_ptr<UserInterface> service = std::make_unique<HeadlessUserInterface>();
  return service;
}

const char* icon_word(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Warning:
      return "warning";
    case MessageIcon::Error:
      return "error";
    case MessageIcon::Question:
      return "question";
    // None and Information share this word.
    default:
      return "message";
  }
}

// The usual words of the buttons of each kind of question, in their order.
std::vector<OfferedButton> standard_buttons(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return {{kAnswerOk, "OK"}};
    case MessageButtons::OkCancel:
      return {{kAnswerOk, "OK"}, {kAnswerCancel, "Cancel"}};
    case MessageButtons::YesNo:
      return {{kAnswerYes, "Yes"}, {kAnswerNo, "No"}};
    case MessageButtons::YesNoCancel:
      return {{kAnswerYes, "Yes"}, {kAnswerNo, "No"}, {kAnswerCancel, "Cancel"}};
    case MessageButtons::RetryCancel:
      return {{kAnswerRetry, "Retry"}, {kAnswerCancel, "Cancel"}};
    case MessageButtons::AbortRetryIgnore:
      return {{kAnswerAbort, "Abort"}, {kAnswerRetry, "Retry"}, {kAnswerIgnore, "Ignore"}};
  }
  return {{kAnswerOk, "OK"}};
}

// The caption and its colon are left out when empty. Each line break character becomes one space,
// so "a\r\nb" comes out as "a", two spaces and "b".
std::string one_line(std::string_view head, std::string_view caption, std::string_view text) {
  std::string line(head);
  line += ": ";
  if (!caption.empty()) {
    line += caption;
    line += ": ";
  }
  for (char c : text) line += (c == '\r' ? ' ' : c == '\n' ? ' ' : c);
  return line;
}

void write_out(const std::string& text) {
  if (!text.empty()) fputs(text.c_str(), stderr);
}

}  // namespace

std::vector<OfferedButton> offered_buttons(MessageButtons buttons, ButtonLabels labels) {
  std::vector<OfferedButton> offered = standard_buttons(buttons);
  // When `labels` names an answer twice, the last text that is not empty wins. The text is copied,
  // so the result does not depend on the label's view staying valid.
  for (OfferedButton& button : offered)
    for (const ButtonLabel& label : labels)
      if (label.answer == button.answer && !label.text.empty()) button.text = label.text;
  return offered;
}

UserInterface::~UserInterface() = default;

// The replaced service is handed over, not destroyed: references from an earlier user_interface()
// call stay good only while the caller keeps the returned pointer.
std::unique_ptr<UserInterface> install_user_interface(std::unique_ptr<UserInterface> service) {
  std::unique_ptr<UserInterface> previous = std::move(installed());
  installed() = service ? std::move(service) : std::make_unique<HeadlessUserInterface>();
  return previous;
}

UserInterface& user_interface() {
  return *installed();
}

void pump_events() {
  static std::chrono::steady_clock::time_point last{};
  auto now = std::chrono::steady_clock::now();
  if (now - last < kPumpInterval) return;
  // Set before the events are handled, so a handler that itself calls pump_events() within the
  // interval returns at once. After a pump at 100 ms, a call at 129 ms does nothing and one at 130
  // ms pumps again.
  last = now;
  user_interface().process_events();
}

HeadlessUserInterface::HeadlessUserInterface()
    : HeadlessUserInterface(isatty(STDERR_FILENO) == 1) {}

HeadlessUserInterface::HeadlessUserInterface(bool terminal) : lines_(terminal) {}

void HeadlessUserInterface::show_message(WindowRef, std::string_view caption, std::string_view text,
                                         MessageIcon icon) {
  write_out(lines_.interrupt() + one_line(icon_word(icon), caption, text) + '\n');
}

// "question: <caption>: <text> [<button>/<button>]: <the button taken>"
int HeadlessUserInterface::ask(WindowRef, std::string_view caption, std::string_view text,
                               MessageButtons buttons, MessageIcon, int unattended_answer,
                               ButtonLabels labels) {
  std::string line = lines_.interrupt() + one_line("question", caption, text);
  std::string taken;
  const char* separator = " [";
  for (const OfferedButton& button : offered_buttons(buttons, labels)) {
    line += separator;
    line += button.text;
    separator = "/";
    // An answer that is not among the buttons leaves `taken` empty: the line then ends after the
    // "]", but the answer is still returned.
    if (button.answer == unattended_answer) taken = button.text;
  }
  line += "]";
  if (!taken.empty()) line += ": " + taken;
  write_out(line + '\n');
  return unattended_answer;
}

ProgressId HeadlessUserInterface::open_progress(WindowRef, std::string_view caption,
                                                std::string_view text) {
  // Opening a second progress takes the place of the first, whose id no longer matches `open_`, so
  // later calls with it do nothing. Ids start at 1.
  open_ = ++last_id_;
  cancel_enabled_ = true;
  write_out(lines_.open(caption, text));
  return open_;
}

bool HeadlessUserInterface::progress_is_open(ProgressId progress) {
  // The test for 0 is needed because `open_` is 0 while nothing is open.
  return progress != 0 && progress == open_;
}

void HeadlessUserInterface::set_progress_text(ProgressId progress, std::string_view text) {
  if (progress_is_open(progress)) write_out(lines_.stage(text));
}

void HeadlessUserInterface::set_progress_percent(ProgressId progress, int percent) {
  if (progress_is_open(progress)) write_out(lines_.percent(percent));
}

bool HeadlessUserInterface::progress_cancelled(ProgressId) {
  return false;
}

bool HeadlessUserInterface::enable_progress_cancel(ProgressId progress, bool enabled) {
  if (!progress_is_open(progress)) return false;
  // The flag is kept only to give back the previous state; progress_cancelled() does not consult
  // it.
  bool previous = cancel_enabled_;
  cancel_enabled_ = enabled;
  return previous;
}

void HeadlessUserInterface::close_progress(ProgressId progress) {
  if (!progress_is_open(progress)) return;
  open_ = 0;
  write_out(lines_.close());
}

void HeadlessUserInterface::process_events() {}

bool HeadlessUserInterface::interactive() const {
  return false;
}

}  // namespace platform
