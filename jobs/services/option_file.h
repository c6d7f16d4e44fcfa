// The settings-file option "/O" of command lines, and copying the analysis keys of that file into
// the settings INI file.
//
// A command line is split into words as a shell splits it (platform/command_words.h). The option is
// the first word whose text begins with "/O" (capital O) and that names no existing file or folder;
// its value is the rest of the word after "/O:", without one pair of surrounding quotes. Taking it
// out of the command line leaves the other words as they were written.
#pragma once

#include <string>
#include <string_view>

#include "jobs/services/brenix_export.h"

namespace brenix {

constexpr int kNoOptionFile = 0;       // the command line holds no "/O" word
constexpr int kOptionWithoutFile = 1;  // a "/O" word without ":" behind it
constexpr int kOptionFileFound = 2;    // "/O:" and a file name (which may be empty)

// Whether a word of the command line names an existing file or folder.
using PathProbe = bool (*)(std::string_view path);

// Takes the option out of `command_line` and sets `file` to its file name ("/O" for an option
// without file, empty when there is no option); answers one of the codes above.
int ExtractOptionFile(std::string& command_line, std::string& file, PathProbe names_existing_path);
// The same with the file system as the probe.
int ExtractOptionFile(std::string& command_line, std::string& file);

}  // namespace brenix

// Runs ExtractOptionFile on the NUL-terminated `command_line` and writes the shortened line back.
// With a file found its name goes into `file` (at most capacity - 1 characters and a NUL), else
// `file` is emptied. Answers the code of ExtractOptionFile (0 for a null command line).
BRENIX_API int ExtractOptionsCommandEx(char* command_line, char* file, int capacity);

// Runs ExtractOptionFile on `command_line`. Without an option: 0, nothing written. Otherwise it
// writes OPTIONSUPDATEPARAMETER=1 into "DA-ZIDO PARMS" of `settings_ini` and the shortened line
// back into `command_line`; an option without file answers 2. With a file, every non-empty value
// among LIB, CALIBLIB, MINMF, PEAKWIDTH, RESOLUTION, SENSIT, PEAKSHAPE and DECLEVEL of the file's
// "DA-ZIDO PARMS" is copied into the settings file, and the answer is the length of the file name
// (also when the file could not be read). A null argument answers 0 and changes nothing.
BRENIX_API int OptionsUpdateParameter(char* command_line, const char* settings_ini);
