// The switches of mailslot commands and batch job lines applied to the program-wide context, the
// report and print actions they arm, and the data path they name.
#pragma once

#include <string>

struct AnalysisContext;

// One-shot keys that a "/G" switch arms and the next commanded analysis consumes.
constexpr const char* kAutoReportKey = "AUTOGENREPORT";           // "A" to a named file, "D" beside
constexpr const char* kAutoReportFileKey = "FILEGENREPORT";       // the report file of "A"
constexpr const char* kAutoPrintReportKey = "AUTOPRINTDEFAULT";   // "P": print the text report
constexpr const char* kAutoPrintSpectraKey = "AUTOPRINTSPECTRA";  // "S": print the spectra

// Handles the switches of a command in place (they are cut out of `text`) on the program-wide
// `context`, whose settings an options file reloads; answers the trimmed rest, the data path.
std::string apply_command_options(std::string& text, AnalysisContext& context);

// Cuts the first "/G" switch out of `text` and arms its action; true when there was one, whether
// or not its letter names an action.
bool apply_view_options(std::string& text, AnalysisContext& context);

// Handles the switches of a batch job line in place: "/O:" makes its settings file the current
// INI (a "/O" without a file keeps the current one), then the analysis types. Answers the
// trimmed rest.
std::string apply_options_file(std::string& line, AnalysisContext& context);

// Turns a command's data path into a data file in place: a folder holding DATA.MS stands for that
// file, and the job library's probes must accept it. False when it names no data file.
bool resolve_data_path(std::string& path);

// True when AUTOPRINTSPECTRA of the INI begins with "S".
bool automatic_spectra_print_asked(const char* ini_file);

// Clears the four one-shot keys of the current INI.
void clear_one_shot_keys(const char* ini_file);
