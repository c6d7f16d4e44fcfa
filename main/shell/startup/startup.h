// Start-up of the main program: the program's files and settings, the command line and the data
// file made current in the program-wide analysis context.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main/engine/support/ini_access.h"
#include "main/shell/startup/command_line.h"

// The files of the program, each at most 260 characters.
struct ProgramPaths {
  std::string program_folder;  // the program's resources: libraries, site record, schedule, help
  std::string work_folder;     // what the program writes for itself (see check_temp_folder)
  std::string ini_file;
  std::string cid_file;       // compound information of the target library
  std::string database_file;  // da-zido database "cwnames"
  std::string spectra_file;   // da-zido spectra "cwms"
  std::string output_folder;
  std::string schedule_file;
  std::string site_record;
  std::string help_file;
  std::string ini_copy;  // the private working copy of a read-only INI; removed at exit
};

// The shell's own state beside the program-wide analysis context.
struct ShellState {
  ProgramPaths paths;
  CommandLine command_line;
  int security_level = 1;  // the site record's level
  bool no_data = false;    // start-up found no usable data file
  bool direct_data_window = false;
  std::string sample_name;
  std::string sample_type;
};

ShellState& shell_state();

// True when the file is a regular file the calling user may write, as the INI layer sees it: a
// file without any write bit is read-only even for the administrator.
bool is_writable_file(const std::string& path);

constexpr const char* kIniFileName = "dazido.ini";
constexpr int kStartRefused = -2;  // init_program_settings: the INI file cannot be used at all

// Finds the program's files, reads the settings and the command line into the program-wide
// context (engine_context()) and makes the data file current: 1 when there is one, -1 when
// there is none or it is unusable. Whether the run is unattended ("/E", "/Z") is decided here,
// once. kStartRefused, with an error shown and before the INI is touched, when the INI path is
// longer than a path field or names something other than a regular file (a FIFO, a device, a
// folder), or when a "/PATH:" or "/DEST:" folder is too long for the paths of the files placed in
// it; a data path of that kind is refused the same way before it is opened, and gives -1.
int init_program_settings(const std::string& program_folder, const std::vector<std::string>& words);

// Sets `work_folder` to the folder the program writes its own files in (mass indexes, the search
// list, the job log, the index probe): the program folder when the user may write it, else the
// user's private state folder, never the shared temporary folder. False, with an error shown,
// when there is none.
bool check_temp_folder(const std::string& program_folder, std::string& work_folder);

// 1 when the INI can be used, -1 when the program must end (also when it is not a regular file).
// A read-only INI is replaced, with a warning, by a working copy in the user's private state
// folder (platform::user_state_folder), where its lock file lies too and no other user can plant
// or read either.
int check_ini_writable(void* owner);

// Loads the settings of the current INI into the program-wide context; a LIB key replaces the
// program's own target library, whose compound file then follows it.
void load_program_settings();

// The analysis types 4 and 5 and one out of range become SAFEANALMODE (default 0), written back
// as ANALMODE: a run that leaves by itself never calibrates.
void apply_safe_analysis_type();

// A folder (a ".D" data set) holding DATA.MS stands for that file; any other path stays.
std::string data_file_of(const std::string& path);

// Why a data path cannot be used, before it is opened: a path longer than its field, or something
// that is neither a regular file nor a folder. Nothing when it can be tried.
std::optional<std::string> data_path_refusal(const std::string& path);

// Copies the outside search program's location from WIN.INI into the program's INI (VORNMSPATH,
// AUTOIMP, AUTOIMPPATH).
void read_search_program_path();

// What start-up says of a data file it cannot use: 'KELVO: no usable data file: "path"'.
std::string unusable_data_file_text(const std::string& path);

// Removes the working copy of a read-only INI, when there is one; the program's last step.
void remove_ini_copy();

// The access gate of an action: 0 (allowed), silently, when the current security level is below
// the required level. Otherwise the security notice is shown and the answer is -1, whether or not
// `notice_only` asks for the notice alone: no password is ever asked for, stored or compared.
// `text_id` names the action for a password prompt and has no use without one.
int require_security_level(void* owner, int required_level, int notice_only, int text_id);
