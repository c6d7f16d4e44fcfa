// Start-up of the main program.
#include "main/shell/startup/startup.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "main/engine/context/analysis_settings.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/file_copy.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/library_type.h"
#include "main/libraries/files/site_record.h"
#include "main/shell/automation/command_options.h"
#include "main/shell/files/instrument_settings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/user_interface.h"

namespace {

// Turns the command line, the INI file and WIN.INI into the shell state and the program-wide
// context that the rest of the run reads. init_program_settings fixes the paths first, because the
// settings calls use the INI path held in the context; it then loads the saved settings, lets the
// switches override them and ends by making the data file current. check_ini_writable comes later
// and may swap the INI for a working copy, which remove_ini_copy deletes. Paths from the command
// line are measured before they are stored, since a path field cuts what does not fit.
constexpr const char* kSearchProgramSection = "VORNMS";
constexpr const char* kDefaultWorkFolder = "Old Version VORN MS";
constexpr const char* kDefaultDataName = "DATA.MS";
constexpr int kHiddenWindowCount = 4;
constexpr const char* kIniCaption = "KELVO Analysis";
constexpr int kStringIniMissing = 119;
constexpr int kStringIniReadOnly = 121;
constexpr int kStringIniNoCopy = 144;
constexpr const char* kDataErrorCaption = "KELVO: Error";
// The security notice.
constexpr const char* kSecurityCaption = "KELVO: Security";
constexpr const char* kSecurityNotice = "This action is not allowed at the current security level.";
constexpr std::size_t kLongestPath = kContextPathLength - 1;  // characters a path field holds

AnalysisContext& master() {
  return engine_context();
}

// The path is looked up at each call, so settings follow the switch to the working copy. No
// setting may be read or written before init_program_settings has stored the path.
const char* ini() {
  return master().ini_file;
}

std::string in_folder(const std::string& folder, const char* name) {
  return platform::join_path(folder, name);
}

// Why the INI file cannot be used, before it is read or written: a path longer than its field
// would be cut into another path, and a FIFO or device would block or never end. A file that does
// not exist yet is fine (the first write creates it).
std::optional<std::string> ini_refusal(const std::string& path) {
  if (path.size() > kLongestPath)
    return "The settings file name is longer than " + std::to_string(kLongestPath) +
           " characters:\r\n" + path;
  // A status without a regular file means that something else has this name. A folder is refused
  // here too, unlike in data_path_refusal.
  if (!platform::regular_file_exists(path) && platform::file_status(path))
    return "The settings file is not a regular file:\r\n" + path;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> data_path_refusal(const std::string& path) {
  if (path.size() > kLongestPath)
    return "The data file name is longer than " + std::to_string(kLongestPath) +
           " characters:\r\n" + path;
  // A folder passes because data_file_of looks for the data file inside it. A missing path passes
  // as well; take_data_file reports that case.
  if (!platform::regular_file_exists(path) && !platform::folder_exists(path) &&
      platform::file_status(path))
    return "The data file is not a regular file:\r\n" + path;
  return std::nullopt;
}

namespace {

// The files the program places in the "/PATH:" folder, and its library in the "/DEST:" folder; the
// schedule and the library (like "dazido.CID" and "dazido.dat") have the longest names of each.
constexpr const char* kDatabaseName = "cwnames";
constexpr const char* kSpectraName = "cwms";
constexpr const char* kScheduleName = "schedule.dat";
constexpr const char* kOwnLibraryName = "dazido.msl";

// Why a folder of the command line cannot be used: a path of a file placed in it would be longer
// than a path field and so be cut into another path.
std::optional<std::string> folder_refusal(const std::string& folder, const char* switch_name,
                                          const char* longest_name) {
  // The 1 is for the separator. With a field of 260 characters, "schedule.dat" (12) leaves 247 for
  // the "/PATH:" folder and "dazido.msl" (10) leaves 249 for the "/DEST:" folder. A switch that
  // was not given has an empty folder and passes.
  const std::size_t longest_folder = kLongestPath - 1 - std::strlen(longest_name);
  if (folder.size() <= longest_folder) return std::nullopt;
  return std::string("The folder of ") + switch_name + " is longer than " +
         std::to_string(longest_folder) + " characters:\r\n" + folder;
}

bool refused(const std::optional<std::string>& refusal, const char* caption) {
  if (!refusal) return false;
  platform::user_interface().show_message(nullptr, caption, *refusal, platform::MessageIcon::Error);
  return true;
}

// A folder counts as readable by its existence alone; its contents are not looked at.
bool is_readable(const std::string& path) {
  return platform::folder_exists(path) || platform::can_open_regular_file(path);
}

}  // namespace

// Finds the data file in a folder whatever the case of its name: "run7" holding "data.ms" gives
// the path of that file. A folder without one comes back unchanged, as does a path that is no
// folder.
std::string data_file_of(const std::string& path) {
  if (!platform::folder_exists(path)) return path;
  auto inside = platform::find_in_folder_nocase(path, kDefaultDataName);
  return inside ? *inside : path;
}

namespace {

// Needs the INI path in the context, as it ends by writing a setting. The library path and the CID
// file set here are only defaults, which load_program_settings may replace. The help file stays in
// the program folder whatever the switches say.
void build_paths(ShellState& shell) {
  ProgramPaths& p = shell.paths;
  const CommandLine& line = shell.command_line;
  const std::string& folder = p.program_folder;
  const std::string database_folder = line.path_folder.empty() ? folder : line.path_folder;
  const std::string dest_folder = line.dest_folder.empty() ? folder : line.dest_folder;
  p.database_file = in_folder(database_folder, kDatabaseName);
  p.spectra_file = in_folder(database_folder, kSpectraName);
  p.schedule_file = in_folder(database_folder, kScheduleName);
  p.output_folder = dest_folder;
  p.cid_file = in_folder(dest_folder, "dazido.CID");
  p.site_record = in_folder(dest_folder, "dazido.dat");
  p.help_file = in_folder(folder, "help/index.html");
  AnalysisContext& context = master();
  set_context_path(context.program_folder, folder.c_str());
  set_context_path(context.lib_path, in_folder(dest_folder, kOwnLibraryName).c_str());
  set_context_path(context.results_path, in_folder(dest_folder, "test.fin").c_str());
  write_string_setting(ini(), kMainSection, "PATHTOHELP", p.help_file.c_str());
}

}  // namespace

void load_program_settings() {
  ShellState& shell = shell_state();
  AnalysisContext& context = master();
  // Loading the settings may overwrite lib_path, so the default from build_paths is kept aside and
  // put back when the INI names no library.
  const std::string own_library = context.lib_path;
  load_analysis_settings(kMainSection);
  if (platform::profile_read_string(ini(), kMainSection, "LIB", "").empty())
    set_context_path(context.lib_path, own_library.c_str());
  // The type follows from the final path, so this has to come after the default is restored.
  context.library_type = library_type_from_extension(context.lib_path);
  // The CID file goes beside an MSL library under the same name: "lib/terpenes.msl" gives
  // "lib/terpenes.CID". With another library type the file in the "/DEST:" folder stays.
  if (context.library_type == kLibraryMsl)
    shell.paths.cid_file = std::string(platform::strip_extension(context.lib_path)) + ".CID";
  // The INI can hold any number, so one outside the known types becomes the simple analysis.
  if (context.analysis_type < 0 || context.analysis_type >= kAnalysisTypeCount)
    context.analysis_type = kAnalysisSimple;
}

// Replaces a calibration, a performance check or an unknown type by the one under SAFEANALMODE, or
// by 0 when that key is missing. The result is written back, so that the INI and the context
// agree; other types leave both as they are.
void apply_safe_analysis_type() {
  AnalysisContext& context = master();
  int type = context.analysis_type;
  if (type == kAnalysisRiCalibration || type == kAnalysisPerformanceCheck || type < 0 ||
      type >= kAnalysisTypeCount) {
    read_int_setting(ini(), kMainSection, "SAFEANALMODE", &context.analysis_type, 0);
    write_int_setting(ini(), kMainSection, "ANALMODE", context.analysis_type);
  }
}

namespace {

// Each word as a shell would read it back: in double quotes, a double quote in apostrophes.
std::string quoted_words(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    text += '"';
    // A double quote closes the quoted part, stands in apostrophes and opens the next part: the
    // word a"b becomes "a"'"'"b". An empty word still yields a pair of quotes, so it is not lost.
    for (char c : word) text += c == '"' ? std::string("\"'\"'\"") : std::string(1, c);
    text += '"';
  }
  return text;
}

// The switches of the command line, in the program's order: start-up's own, then the whole line
// as a command, with the automatic flag that start-up's switches left.
void apply_switches(ShellState& shell, const std::vector<std::string>& words) {
  const CommandLine& line = shell.command_line;
  AnalysisContext& context = master();
  int lastmode = 0;
  read_int_setting(ini(), kMainSection, "LASTMODE", &lastmode, 0);
  // The mode saved in the INI is only the starting value; the switches below can turn the data
  // window on, and an analysis or an unattended run turns it off again.
  shell.direct_data_window = lastmode == 1;
  if (line.direct_data_window) shell.direct_data_window = true;
  if (line.automatic_on) context.automatic_analysis = 1;
  // Tested after the "on" switch, so "off" wins when both are given. The analysis and auto-exit
  // switches come later still and win over "off".
  if (line.automatic_off) context.automatic_analysis = 0;
  if (line.analyse) {
    context.automatic_analysis = 1;
    shell.direct_data_window = false;
  }
  if (line.auto_exit) {
    write_int_setting(ini(), kMainSection, "AUTOEXIT", 1);  // for other readers of the key
    context.automatic_analysis = 1;
    apply_safe_analysis_type();
    shell.direct_data_window = false;
  }
  // The flag is kept across apply_command_options, which gets the whole context and could change
  // it.
  const int automatic = context.automatic_analysis;
  std::string text = quoted_words(words);
  apply_command_options(text, context);
  context.automatic_analysis = automatic;
  // Written after the options, so that the INI holds the type this run really uses.
  write_int_setting(ini(), kMainSection, "ANALMODE", context.analysis_type);
}

bool is_calibration_type(int type) {
  return type == kAnalysisRiCalibration || type == kAnalysisPerformanceCheck;
}

// The data path of the command line, made current; 1 or -1.
int take_data_file(ShellState& shell) {
  AnalysisContext& context = master();
  int auto_exit = is_auto_exit();
  std::string path = shell.command_line.data_path;
  if (!path.empty() && refused(data_path_refusal(path), kDataErrorCaption)) return -1;
  if (!path.empty() && !is_readable(path)) {
    // An unattended run shows no message here, as run_program prints the failure to stderr.
    if (auto_exit != 0) return -1;
    const char* reason = platform::access_denied(path)
                             ? "Program does not have permission to access the file:\r\n"
                             : "Program cannot find specified file:\r\n";
    // After the message the path is still taken into the context, and the second readability check
    // below then ends with -1.
    platform::user_interface().show_message(nullptr, kDataErrorCaption, reason + path,
                                            platform::MessageIcon::Error);
  }
  if (path.empty()) {
    // The last opened file is a convenience for an attended start only; an unattended run must be
    // told what to analyse.
    if (auto_exit != 0) return -1;
    int read_last = 0;
    read_int_setting(ini(), kMainSection, "READLASTOPEN", &read_last, 0);
    if (read_last != 0) {
      char last[kSettingTextCapacity];
      read_string_setting(ini(), kMainSection, "LASTDATA", last, "");
      path = last;
    }
    if (path.empty()) return -1;
  }
  path = data_file_of(path);
  // Checked again because the path may have grown or come from the INI. A folder of 255 characters
  // passes the first check, but "/DATA.MS" makes it 263, more than the 260 a field holds.
  if (refused(data_path_refusal(path), kDataErrorCaption)) return -1;
  set_context_path(context.data_path, path.c_str());
  // The instrument step reports an unrecognised file as a negative type. The earlier type is then
  // put back in the context and in the INI, so no later reader meets the negative one.
  const int previous_type = context.data_file_type;
  apply_data_file_instrument(&context);
  if (context.data_file_type < 0) {
    context.data_file_type = previous_type;
    write_int_setting(ini(), kMainSection, "INFILE", previous_type);
    return -1;
  }
  shell.sample_name = shell.command_line.sample_name;
  // A calibration type decides the sample type, whatever the command line says.
  shell.sample_type =
      is_calibration_type(context.analysis_type) ? "Calibration" : shell.command_line.sample_type;
  if (!is_readable(path)) return -1;
  // Recorded only after every check, so a file that failed does not replace the last good one.
  write_string_setting(ini(), kMainSection, "LASTDATA", path.c_str());
  return 1;
}

}  // namespace

// False for a missing file and for a folder or device, not only for a read-only file.
bool is_writable_file(const std::string& path) {
  std::optional<platform::FileStatus> status = platform::file_status(path);
  return status && status->is_regular && status->writable;
}

// Made at the first call and kept until the process ends, so references to it stay valid
// throughout the run.
ShellState& shell_state() {
  static ShellState state;
  return state;
}

// On failure `work_folder` is left empty and the user has been told.
bool check_temp_folder(const std::string& program_folder, std::string& work_folder) {
  work_folder = platform::work_folder(program_folder);
  if (!work_folder.empty()) return true;
  platform::user_interface().show_message(
      nullptr, "KELVO Program",
      "ERROR. Program cannot find folder for writing.\r\nCheck the TEMP system variable.\r\n"
      "Correct the problem and restart the program",
      platform::MessageIcon::Error);
  return false;
}

// Gives 1 with a usable data file, kStartRefused when a path was refused and the program must end,
// and -1 when start-up is complete but has no data.
int init_program_settings(const std::string& program_folder,
                          const std::vector<std::string>& words) {
  ShellState& shell = shell_state();
  AnalysisContext& context = master();
  context.selected_component = -1;
  shell.command_line = parse_command_line(words);
  // Set before the first message can appear, because the Qt user interface asks is_auto_exit() how
  // to behave.
  set_auto_exit(shell.command_line.auto_exit);
  ProgramPaths& paths = shell.paths;

  // WIN.INI names the programs this one starts: one that another user controls is not used.
  const std::string config_problem = platform::config_refusal();
  if (!config_problem.empty())
    platform::user_interface().show_message(nullptr, kIniCaption,
                                            "WIN.INI is not used:\r\n" + config_problem,
                                            platform::MessageIcon::Warning);
  const std::string win_ini = platform::win_ini_path();
  const std::string folder_with_separator = program_folder + "/";
  platform::profile_write_string(win_ini, kSearchProgramSection, "Kelvo32Path",
                                 folder_with_separator);
  platform::profile_write_string(win_ini, kSearchProgramSection, "KelvoMSPath",
                                 folder_with_separator);

  paths.ini_file = in_folder(program_folder, kIniFileName);
  paths.program_folder = program_folder;
  check_temp_folder(program_folder, paths.work_folder);
  // An INI named on the command line replaces the one in the program folder, so it must be set
  // before the checks below.
  if (!shell.command_line.ini_file.empty()) paths.ini_file = shell.command_line.ini_file;
  // The first refusal stops the chain, so the user sees one message. The checks have to precede
  // set_context_path, which would cut a long path into another one.
  if (refused(ini_refusal(paths.ini_file), kIniCaption) ||
      refused(folder_refusal(shell.command_line.path_folder, "/PATH:", kScheduleName),
              kIniCaption) ||
      refused(folder_refusal(shell.command_line.dest_folder, "/DEST:", kOwnLibraryName),
              kIniCaption))
    return kStartRefused;
  // From here on the settings calls have a file to work on.
  set_context_path(context.ini_file, paths.ini_file.c_str());

  // "/E" and "/Z" write the key themselves below; only a start without them clears it.
  if (!shell.command_line.auto_exit) write_int_setting(ini(), kMainSection, "AUTOEXIT", 0);
  read_search_program_path();
  // Without an index the recorded index name is cleared. A missing key reads as empty already:
  // writing it would only add a key that the program's end removes again, two rewrites a run.
  char built_index[kSettingTextCapacity] = {};
  if (!is_writable_file(in_folder(paths.work_folder, "MS.IDX")) &&
      read_string_setting(ini(), kMainSection, "BUILTINDEXFOR", built_index, "") > 0)
    write_string_setting(ini(), kMainSection, "BUILTINDEXFOR", "");
  // Must run before the site record is read, which needs its path, and before the settings are
  // loaded, which need the default library path.
  build_paths(shell);

  read_site_record(nullptr, paths.site_record);
  int keep_no_gcms = 0;
  read_int_setting(ini(), kMainSection, "KEEPNOGCMS", &keep_no_gcms, 0);
  // Writing the value back creates the key when it was missing.
  write_int_setting(ini(), kMainSection, "KEEPNOGCMS", keep_no_gcms);
  if (keep_no_gcms > 0) {
    int hidden[kHiddenWindowCount] = {1, 0, 0, 0};
    read_int_list_setting(ini(), kMainSection, "HIDDEN_WINDOWS", hidden, kHiddenWindowCount,
                          "1 0 0 0");
    // The first entry is forced to 1 whatever the INI held: "0 1 0 0" becomes "1 1 0 0". Without
    // KEEPNOGCMS the list is left alone.
    hidden[0] = 1;
    write_int_list_setting(ini(), kMainSection, "HIDDEN_WINDOWS", hidden, kHiddenWindowCount);
  }
  shell.security_level = site_record().security_level;

  load_program_settings();
  apply_safe_analysis_type();
  // The switches come last so that they win over the saved settings and the replaced analysis
  // type.
  apply_switches(shell, words);

  // The sample and data fields are reset first, so that an early return of take_data_file leaves
  // nothing from before.
  shell.sample_type = is_calibration_type(context.analysis_type) ? "Calibration" : "";
  shell.sample_name.clear();
  context.data_path[0] = '\0';
  return take_data_file(shell);
}

// Gives 1 when the INI, or a working copy of it, can be written, and -1 after a message when
// neither can. It may change the INI path, so callers should read that path afterwards.
int check_ini_writable(void* owner) {
  AnalysisContext& context = master();
  const std::string path = context.ini_file;
  if (refused(ini_refusal(path), kIniCaption)) return -1;
  // Start-up has already written settings to this path, which would have created the file, so one
  // that is missing now is an error.
  if (!platform::file_exists(path)) {
    show_error_message(owner, kIniCaption, kStringIniMissing);
    return -1;
  }
  if (is_writable_file(path)) return 1;
  show_error_message(owner, kIniCaption, kStringIniReadOnly);
  const std::string state_folder = platform::user_state_folder();
  std::optional<std::string> copy;
  if (!state_folder.empty()) copy = platform::make_temp_file(state_folder, "~KelvoIni.tmp");
  // Recorded before the copying starts, so that remove_ini_copy also finds a copy that failed
  // halfway.
  if (copy) shell_state().paths.ini_copy = *copy;
  if (!copy || copy_file(path.c_str(), copy->c_str()) != kCopyDone) {
    remove_ini_copy();
    show_error_message(owner, kIniCaption, kStringIniNoCopy);
    return -1;
  }
  // The context and the shell state each hold the INI path and must change together. Settings
  // written from here on go to the copy and vanish with it.
  set_context_path(context.ini_file, copy->c_str());
  shell_state().paths.ini_file = *copy;
  return 1;
}

std::string unusable_data_file_text(const std::string& path) {
  return "KELVO: no usable data file: \"" + path + "\"";
}

// May be called repeatedly: the path is cleared after the removal, and an empty path means there
// is no copy. The original INI is never touched here.
void remove_ini_copy() {
  std::string& copy = shell_state().paths.ini_copy;
  if (copy.empty()) return;
  std::error_code ignored;  // a copy that is gone already needs nothing more
  std::filesystem::remove(copy, ignored);
  copy.clear();
}

// A higher level is stricter: with 2 required, a site at level 1 gets 0 and may go on, while one
// at level 2 gets the notice and -1.
int require_security_level(void* owner, int required_level, int, int) {
  if (shell_state().security_level < required_level) return 0;
  platform::user_interface().show_message(owner, kSecurityCaption, kSecurityNotice,
                                          platform::MessageIcon::Warning);
  return -1;
}

// Copies the search program's places from WIN.INI into the INI, so the INI path must be set first.
// Path32 is joined without a separator and so has to end in one: "C:\VORN\" gives
// "C:\VORN\VORNMS$.EXE /INSTRUMENT". When it is missing, the INI keeps its earlier VORNMSPATH.
void read_search_program_path() {
  const std::string win_ini = platform::win_ini_path();
  std::string path32 = platform::profile_read_string(win_ini, kSearchProgramSection, "Path32", "");
  if (!path32.empty())
    write_string_setting(ini(), kSearchProgramSection, "VORNMSPATH",
                         (path32 + "VORNMS$.EXE /INSTRUMENT").c_str());
  std::string work = platform::profile_read_string(win_ini, kSearchProgramSection, "WorkDir32",
                                                   kDefaultWorkFolder);
  write_string_setting(ini(), kSearchProgramSection, "AUTOIMP", "AUTOIMP.MSD");
  // The default name marks a work folder that WIN.INI does not give, and it is stored as an empty
  // path.
  write_string_setting(ini(), kSearchProgramSection, "AUTOIMPPATH",
                       work == kDefaultWorkFolder ? "" : work.c_str());
}
