// Program-wide values the dialogs ask for: the program folder and the current results path.
#pragma once

#include <string>

// The folder of the program's resources, without a trailing "/".
std::string get_program_folder();

// The program-wide context's results (.FIN) path.
std::string get_result_file_name();

// Makes `path` the program-wide context's results path, cut to the 260 characters it holds.
void set_result_file_name(const char* path);

// The path as the file system names it: there are no short names here, so the full path.
std::string get_short_path(const std::string& full_path);
