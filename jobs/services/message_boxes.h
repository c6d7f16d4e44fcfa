// The job library's questions and messages: the three-button message box behind AutoFix, YesNo
// and the result deletion, and the one-text message.
#pragma once

#include <string_view>

#include "jobs/services/brenix_export.h"
#include "platform/user_interface.h"

namespace brenix {

constexpr int kFirstChoice = 4;   // the box's button 4
constexpr int kSecondChoice = 5;  // the box's button 5, shown only when it has a label

// The button texts of the three-button box.
struct ChoiceLabels {
  std::string_view first;   // button 4
  std::string_view second;  // button 5; empty: not offered
  std::string_view cancel;  // the cancel button
};

// Asks in the three-button box while a person answers, else through the user-interface service
// with button 4 in the place of Yes, button 5 (when offered) in the place of No, and the cancel
// button, each showing its label; returns 4, 5, or kCancelled (2), which is also the answer of a
// run without a person.
int ask_choice(platform::WindowRef owner, std::string_view caption, std::string_view text,
               const ChoiceLabels& labels);

}  // namespace brenix

// Asks with the buttons "Autofix" and "No": 1 when Autofix was chosen, else 2 (also unattended,
// so the settings stay).
BRENIX_API int AutoFix(void* parent, const char* caption, const char* text);

// Asks with the buttons "Yes" and "No": 6 for Yes, else 7 (also unattended).
BRENIX_API int YesNo(void* parent, const char* caption, const char* text);

// Shows the text under the caption (in the one-text box while a person answers); 1.
BRENIX_API int MyMessage(void* parent, const char* caption, const char* text);
