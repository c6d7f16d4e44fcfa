// Questions and messages of the job library through the user-interface service.
#include "jobs/services/message_boxes.h"

#include "jobs/services/caller_buffer.h"
#include "jobs/services/job_dialogs.h"

namespace brenix {
namespace {

// Puts questions and messages to the user by one of two routes: the dialogs from shown_job_dialogs
// when they offer the box needed, otherwise the platform's user-interface service. AutoFix and
// YesNo both go through ask_choice with an empty second label and then turn its result into the
// numbers their own callers expect. Null captions and texts given to the exported functions become
// empty strings first, since a string_view must not be built from a null pointer.
std::string_view text_of(const char* text) {
  return text != nullptr ? text : "";
}

}  // namespace

int ask_choice(platform::WindowRef owner, std::string_view caption, std::string_view text,
               const ChoiceLabels& labels) {
  using platform::MessageButtons;
  if (const JobDialogs* dialogs = shown_job_dialogs(); dialogs != nullptr && dialogs->choice_box) {
    int result =
        dialogs->choice_box({std::string(caption), std::string(text), std::string(labels.first),
                             std::string(labels.second), std::string(labels.cancel)});
    // Enter ends the box without a button; like every other answer it counts as Cancel.
    return result == kFirstChoice || result == kSecondChoice ? result : kCancelled;
  }
  const bool two_choices = !labels.second.empty();
  // With two buttons the No answer carries the cancel label; with three it carries the second
  // choice, and Cancel has an answer of its own.
  const platform::ButtonLabel two[] = {{platform::kAnswerYes, labels.first},
                                       {platform::kAnswerNo, labels.cancel}};
  const platform::ButtonLabel three[] = {{platform::kAnswerYes, labels.first},
                                         {platform::kAnswerNo, labels.second},
                                         {platform::kAnswerCancel, labels.cancel}};
  // The answer passed after the icon is the one that ends as kCancelled below: No with two
  // buttons, Cancel with three.
  int answer = platform::user_interface().ask(
      owner, caption, text, two_choices ? MessageButtons::YesNoCancel : MessageButtons::YesNo,
      platform::MessageIcon::Question, two_choices ? platform::kAnswerCancel : platform::kAnswerNo,
      two_choices ? platform::ButtonLabels(three) : platform::ButtonLabels(two));
  if (answer == platform::kAnswerYes) return kFirstChoice;
  // Without the two_choices test, No in a two-button box, which means cancel there, would come
  // back as a second choice that was never offered.
  if (two_choices && answer == platform::kAnswerNo) return kSecondChoice;
  return kCancelled;
}

}  // namespace brenix

int AutoFix(void*, const char* caption, const char* text) {
  constexpr int kAutofixChosen = 1;
  int choice = brenix::ask_choice(nullptr, brenix::text_of(caption), brenix::text_of(text),
                                  {"Autofix", "", "No"});
  return choice == brenix::kFirstChoice ? kAutofixChosen : brenix::kCancelled;
}

int YesNo(void*, const char* caption, const char* text) {
  int choice = brenix::ask_choice(nullptr, brenix::text_of(caption), brenix::text_of(text),
                                  {"Yes", "", "No"});
  return choice == brenix::kFirstChoice ? platform::kAnswerYes : platform::kAnswerNo;
}

int MyMessage(void*, const char* caption, const char* text) {
  const brenix::JobDialogs* dialogs = brenix::shown_job_dialogs();
  if (dialogs != nullptr && dialogs->message_box)
    dialogs->message_box(brenix::text_of(caption), brenix::text_of(text));
  else
    platform::user_interface().show_message(nullptr, brenix::text_of(caption),
                                            brenix::text_of(text),
                                            platform::MessageIcon::Information);
  return brenix::kDone;
}
