// The program's command line: its switches, the data path and the sample fields behind it.
#pragma once

#include <string>
#include <vector>

constexpr int kNoAnalysisTypeSwitch = -1;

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
  bool auto_exit = false;                     // "/E" or "/Z"
  int analysis_type = kNoAnalysisTypeSwitch;  // the last of "/C /K /S /T /X /I /N" in that order
  bool scan_range_on = false;                 // "/R" with a valid first and last scan
  int first_scan = 0;
  int last_scan = 0;
  bool has_override_text = false;  // "/V"
  std::string override_text;
  std::vector<std::string> unapplied_switches;  // "/O", "/G": recognised but not applied here
  std::string data_path;
  std::string sample_name;  // the words behind the data path, before the first "~"
  std::string sample_type;  // the text between the first and the second "~"
};

// Reads the words of a command line (without the program name). A word is a switch when it begins
// with "/" or "-", is one of the program's switches (letters in either case, except "/V", which is
// upper case only) and does not name an existing file or folder; a switch's value runs to the end
// of its word. The first other word is the data path.
CommandLine parse_command_line(const std::vector<std::string>& words);
