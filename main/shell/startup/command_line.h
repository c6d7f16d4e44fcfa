// The program's command line: its switches, the data path and the sample fields behind it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr int kNoAnalysisTypeSwitch = -1;

// Who reads the words: each reader knows its own switches, and any other word is no switch to it.
enum class SwitchReader {
  start_up,  // the program's command line: every switch
  command,   // a mailslot command: no "/F:", "/PATH:", "/DEST:", "/P"
  job_line,  // a line of a batch job: "/O" and the analysis types only
};

// What the words of a command line ask for. The automatic flag, the direct-data-window flag and
// the analysis type are applied in the switch order of the program, not the order of the words.
struct CommandLine {
  std::string ini_file;     // "/F:": the INI file, never cut; empty when not given
  std::string path_folder;  // "/PATH:": folder of the da-zido database, spectra and schedule
  std::string dest_folder;  // "/DEST:": output folder and folder of the site and library files
  bool direct_data_window = false;            // "/D"
  bool automatic_on = false;                  // "/B"
  bool automatic_off = false;                 // "/P"
  bool analyse = false;                       // "/A"
  bool auto_exit = false;                     // "/E" or "/Z" (a command: "/Z" alone)
  bool manual = false;                        // "/M"
  int analysis_type = kNoAnalysisTypeSwitch;  // the last of "/C /K /S /T /X /I /N" in that order
  bool scan_range_on = false;                 // "/R" with a valid first and last scan
  int first_scan = 0;
  int last_scan = 0;
  bool has_override_text = false;  // "/V"
  std::string override_text;
  std::vector<std::string> options_words;  // "/O" words, left to the options-file readers
  std::vector<std::string> view_values;    // the value of each "/G", in the order of the words
  std::string data_path;
  std::string sample_name;  // the words behind the data path, before the first "~"
  std::string sample_type;  // the text between the first and the second "~"
};

// Reads the words of a command line (without the program name). A word is a switch when it begins
// with "/" or "-", is one of the reader's switches (letters in either case, except "/V", which is
// upper case only) and does not name an existing file or folder; a switch's value runs to the end
// of its word. The first other word is the data path.
CommandLine parse_command_line(const std::vector<std::string>& words,
                               SwitchReader reader = SwitchReader::start_up);

// Where a switch word stands in a command text: [begin, end).
struct SwitchSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Reads a command text split into words as a shell splits it (platform::split_command_words) and
// gives the spans of the switch words in `spans`, so that the caller can cut them out.
CommandLine parse_command_text(std::string_view text, SwitchReader reader,
                               std::vector<SwitchSpan>* spans = nullptr);

// True when the word is an options-file switch ("/O" or "/o", any value) to every reader.
bool is_options_switch(std::string_view word);
