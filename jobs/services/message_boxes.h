// The job library's questions and messages: the three-button message box behind AutoFix, YesNo
// and the result deletion, and the one-text message.
#pragma once

#include <string_view>

#include "jobs/services/brenix_export.h"
#include "platform/user_interface.h"

namespace brenix {

constexpr int kFirstChoice = 4;   // the box's button 4
constexpr int kSecondChoice = 5;  // the box's button 5, shown only when it has a label

// Asks through the user-interface service with button 4 in the place of Yes, button 5 (when
// offered) in the place of No, and the cancel button; returns 4, 5, or kCancelled (2), which is
// also the answer of a run without a person.
int ask_choice(platform::WindowRef owner, std::string_view caption, std::string_view text,
               bool offers_second_choice);

}  // namespace brenix

// "Autofix" or "No": 1 when Autofix was chosen, else 2 (also unattended, so the settings stay).
BRENIX_API int AutoFix(void* parent, const char* caption, const char* text);

// "Yes" or "No": 6 for Yes, else 7 (also unattended).
BRENIX_API int YesNo(void* parent, const char* caption, const char* text);

// Shows the text under the caption; 1.
BRENIX_API int MyMessage(void* parent, const char* caption, const char* text);
