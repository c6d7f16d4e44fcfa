// The main program's hooks around the job library's result-file options: the callback that edits
// them or deletes a data file's results, and the warning when results are set to be deleted.
#pragma once

#include <cstdint>

constexpr int kEditResultOptions = 1;  // the mode (low 16 bits) that opens the options dialog
constexpr const char* kDeleteResultsCaption = "KELVO: Possible problem";
constexpr const char* kDeleteResultsQuestion =
    "Your current File setting is \"Delete result files\".\r\nYou will not able to view the "
    "results after analysis.\r\n\r\nWould you like to change it to \"Keep result files\"?";

// Does nothing while AUTOEXIT is set or when the change-view flag was set (it is read and
// cleared); otherwise mode 1 edits the options of the program's INI file, any other mode deletes
// the result files of the program-wide context's data file as the options say. 0.
int delete_results_callback(void* window, std::uintptr_t unused_word, std::intptr_t unused_long,
                            std::intptr_t mode);

// YESTODELETE of `section` (default 0) when it is not 1; otherwise the answer to the question
// whether to keep the results instead, and on Yes (6) SHOWCLEANDIALOG is written back with its
// value (default 1) and YESTODELETE becomes 0.
int confirm_delete_results_setting(void* window, const char* section, const char* ini_file);
