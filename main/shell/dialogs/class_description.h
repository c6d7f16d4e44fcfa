// Descriptions of chemical classes from the schedule file.
#pragma once

#include <string>

class QWidget;

// The description of `class_name` from the schedule file at `schedule_file`: "Class <name>:" and
// the lines of the first block whose "#SCHEDULE=" header names the class (case matters), at most
// 303 characters; a not-found text when there is no such block or no file.
std::string find_class_description(const std::string& schedule_file, const std::string& class_name);

constexpr int kClassDescriptionText = 1046;  // where the description is shown

// Shows, in the dialog's control 1046, the description of the class under the caret of its list
// `list_id`, read from the start-up paths' schedule file, and hides the record fields it stands
// in place of. Nothing when the dialog has no such list or no text control 1046.
void show_class_description(QWidget* dialog, int list_id);
