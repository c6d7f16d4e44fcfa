// The engine's view of the application shell, on top of the user-interface service.
#include "main/engine/context/shell_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "main/engine/support/ini_access.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/user_interface.h"

namespace {

// Gives the engine its automation flag, INI flags, result file lookups, progress window and
// recent-file command. State lives in two shared objects: shell_hooks holds what the shell
// supplies, and shell_progress holds the one progress window with its last text.
// create_progress_dialog fills the latter, update_progress works on it until a percent above 100
// clears it, and calls with any other window value do nothing to the display.
constexpr const char* kRecentFilesSection = "LIST_FILE_NAMES";
constexpr int kStateLinesSearched = 10;  // lines of a result searched for its STATE line
constexpr int kResultLineLength = 260;   // characters of a result line that count

const char* program_ini() {
  return engine_context().ini_file;
}

bool progress_alive(ProgressUserValue window) {
  // A handle counts only if it is nonzero, is the stored one and is still open, so a stale handle
  // from an earlier run is ignored.
  return window != 0 && window == shell_progress().window &&
         platform::user_interface().progress_is_open(window);
}

}  // namespace

void set_auto_exit(bool auto_exit) {
  shell_hooks().auto_exit = auto_exit;
}

int is_auto_exit() {
  return shell_hooks().auto_exit ? 1 : 0;
}

int take_change_view_flag() {
  int value = 0;
  read_int_setting(program_ini(), kMainSection, "CHANGEVIEENOW", &value, 0);
  // Resetting straight after the read makes the flag one-shot: a second call finds 0 unless it was
  // set again.
  write_int_setting(program_ini(), kMainSection, "CHANGEVIEENOW", 0);
  return value;
}

int read_result_max_mz(const AnalysisContext* context) {
  if (context == nullptr) return -1;
  const AnalysisSettings& settings = context->settings;
  if (settings.high_mz_auto == 0) return settings.max_mz;
  std::ifstream results;
  platform::open_regular_file(context->results_path, results);
  if (!results) return settings.max_mz;
  std::string line;
  // A file that ends within these ten lines gives the max_mz setting; ten lines without a usable
  // STATE line give -1.
  for (int n = 0; n < kStateLinesSearched; ++n) {
    if (!std::getline(results, line)) return settings.max_mz;
    line.resize(std::min<std::size_t>(line.size(), kResultLineLength - 1));
    if (line.rfind("STATE:", 0) != 0) continue;
    std::size_t tag = line.find("|M");
    // Skips the two characters of the tag and reads digits up to the first other character:
    // "STATE:x|M550|y" gives 550. A STATE line without the tag lets the search go on.
    if (tag != std::string::npos) return std::atoi(line.c_str() + tag + 2);
  }
  return -1;
}

int pick_result_file(const AnalysisContext* context, char* paths, int* earlier) {
  if (context == nullptr || paths == nullptr || !shell_hooks().data_window_results) return 0;
  int found = 0;
  int orders[2] = {0, 0};
  for (const DataSetResult& data_set : shell_hooks().data_window_results(*context)) {
    if (found == 2) break;
    if (!platform::iends_with(data_set.results_path, ".FIN")) continue;
    std::string elu = std::string(platform::strip_extension(data_set.results_path)) + ".ELU";
    std::optional<std::string> existing = platform::find_path_nocase(elu);
    if (!existing) continue;
    // The second path starts kPickedPathLength characters after the first, whatever the first
    // one's length; longer paths are cut and still end in NUL.
    std::snprintf(paths + found * kPickedPathLength, kPickedPathLength, "%s", existing->c_str());
    orders[found++] = data_set.order;
  }
  // Orders 3 and 1 give index 1; a single file gives 0.
  if (earlier != nullptr) *earlier = (found == 2 && orders[1] < orders[0]) ? 1 : 0;
  return found;
}

ProgressUserValue create_progress_dialog(void* parent, const char* caption, const char* text) {
  ShellProgress& state = shell_progress();
  if (progress_alive(state.window)) return state.window;
  platform::UserInterface& ui = platform::user_interface();
  state.window =
      ui.open_progress(parent, caption != nullptr ? caption : "", text != nullptr ? text : "");
  // Remembered so that a first update with the same text does not set it again.
  state.last_text = text != nullptr ? text : "";
  if (state.window != 0) ui.set_progress_percent(state.window, 0);
  return state.window;
}

int update_progress(ProgressUserValue window, int percent, const char* text) {
  if (!progress_alive(window)) return 1;
  platform::UserInterface& ui = platform::user_interface();
  ShellProgress& state = shell_progress();
  if (text != nullptr && state.last_text != text) {
    state.last_text = text;
    ui.set_progress_text(window, text);
  }
  // Pumped before Cancel is read, so a click still waiting in the queue counts in this call.
  platform::pump_events();
  bool cancelled = ui.progress_cancelled(window);
  if (percent > 100) {
    ui.close_progress(window);
    // Clearing the handle lets the next create_progress_dialog open a new window. A percent of 100
    // still leaves it open.
    state.window = 0;
  } else {
    ui.set_progress_percent(window, percent);
  }
  return cancelled ? 0 : 1;
}

int enable_progress_cancel(ProgressUserValue window, int enable) {
  if (!progress_alive(window)) return -1;
  return platform::user_interface().enable_progress_cancel(window, enable != 0) ? 1 : 0;
}

int pump_messages() {
  if (!shell_hooks().busy) platform::pump_events();
  return 0;
}

int open_recent_file_command(int command) {
  // Command 19991 is entry 1 and 20000 is entry 10; entry 3 is read from the key "03_FILE".
  int entry = command - kRecentFileCommandBase;
  if (entry < 1 || entry > kRecentFileEntries) return 0;
  char key[16];
  std::snprintf(key, sizeof key, "%02d_FILE", entry);
  char path[kSettingTextCapacity];
  if (read_string_setting(program_ini(), kRecentFilesSection, key, path, "") == 0) return 0;
  if (!shell_hooks().reopen_file) return 0;
  shell_hooks().reopen_file(path);
  return 1;
}
