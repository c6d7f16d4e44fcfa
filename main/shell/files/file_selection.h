// Pieces of the file-selection dialogs: filter lists kept as "name|pattern|...|" texts and turned
// into the dialogs' name filters, and the dialog of each file type.
#pragma once

#include <string>
#include <string_view>

// Replaces every `separator` in the NUL-terminated text by a NUL; answers the number of
// replacements minus one, -1 for no text.
int split_at_char(char* text, char separator);

// The dialogs' name filters for a "name|pattern|name|pattern|...|" list: "name (pattern)" joined
// by ";;" (a name that already ends in "(pattern)" is kept as it is).
std::string name_filters(std::string_view list);
// The name filter of entry `entry` (from 1) of the list; the first one when there is no such entry.
std::string name_filter_entry(std::string_view list, int entry);

struct AnalysisContext;

constexpr int kSearchProgramDialog = 7;  // the dialog type of the search program's folder

// The file every caller asks the user for, by dialog type: 0, 4, 20, 24 the data-file dialog
// (the new-window choice in and out), 1 a library, 7 the folder of the search program (it must
// hold "VORNMS$.EXE"; the INI's VORNMSPATH then names the executable there), 9 a results file (it
// becomes the context's results path), 11 an INI file to save, 79 a calibration file (it may be
// new), 80 and 81 standards libraries. `dialog_path` hands the start file of types 1, 11, 79, 80
// and 81 in and the chosen file out. 1 when a file was chosen; 0 when cancelled or for any other
// type, with nothing shown and nothing changed.
int select_file_dialog(void* owner, const char* title, int type, AnalysisContext* context,
                       std::string* dialog_path, int* new_window);
