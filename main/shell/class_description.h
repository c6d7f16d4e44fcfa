// Descriptions of chemical classes from the schedule file.
#pragma once

#include <string>

// The description of `class_name` from the schedule file at `schedule_file`: "Class <name>:" and
// the lines of the first block whose "#SCHEDULE=" header names the class (case matters), at most
// 303 characters; a not-found text when there is no such block or no file.
std::string find_class_description(const std::string& schedule_file, const std::string& class_name);
