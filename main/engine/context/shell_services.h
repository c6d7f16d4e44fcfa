// What the engine asks of the application shell: automation state, the result files of a data
// window, the progress window and message pumping. Without a GUI the data-window and recent-file
// hooks are empty and the user-interface service answers headless.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/progress_callback.h"

constexpr int kRecentFileCommandBase = 19990;  // command 19990 + n reopens recent-file entry n
constexpr int kRecentFileEntries = 10;
constexpr int kProgressDone = 101;      // a percent above 100 closes the progress window
constexpr int kPickedPathLength = 260;  // each of the two paths pick_result_file writes

// One data set shown in a data window: its results path and its place in the window's order.
struct DataSetResult {
  std::string results_path;
  int order = 0;
};

// Hooks the GUI shell fills; empty hooks mean no data windows and no frame window.
struct ShellHooks {
  std::function<std::vector<DataSetResult>(const AnalysisContext&)> data_window_results;
  std::function<void(const std::string& path)> reopen_file;
  // Posts the command to the window (the frame), so that it runs after the command that posts it.
  std::function<void(void* window, int command)> post_command;
  bool busy = false;       // pump_messages does nothing while set
  bool auto_exit = false;  // the run leaves by itself without a person (see set_auto_exit)
};

// The single progress window and the text it shows.
struct ShellProgress {
  ProgressUserValue window = 0;
  std::string last_text;
};

ShellHooks& shell_hooks();
ShellProgress& shell_progress();

// Whether this run leaves by itself without a person ("/E" or "/Z"), decided by start-up from the
// command line and held for the life of the process. Start-up also writes it as AUTOEXIT into the
// program's INI file for other readers of that key, but nothing reads the key back: a read-only or
// missing INI, or another start that resets the key, cannot make an unattended run wait for a
// person.
void set_auto_exit(bool auto_exit);
// 1 while the run leaves by itself (set_auto_exit), else 0; while set the engine shows no messages.
int is_auto_exit();
// CHANGEVIEENOW (default 0), which is then reset to 0.
int take_change_view_flag();
// The high m/z of the previous result when HIGHMZAUTO is set, else MXMASS; -1 when unknown.
int read_result_max_mz(const AnalysisContext* context);
// The .ELU twins of the .FIN results of the context's data window, written one after the other into
// `paths` (2 x kPickedPathLength); `earlier` gets the index of the earlier view. Returns 0, 1 or 2.
int pick_result_file(const AnalysisContext* context, char* paths, int* earlier);

// The single progress window: created over `parent` when none exists, else the existing one is
// returned; 0 when it cannot be created.
ProgressUserValue create_progress_dialog(void* parent, const char* caption, const char* text);
// A ProgressCallback: shows text and percent and pumps messages; above 100 closes the window.
// Returns 0 when the user pressed Cancel, else 1 (also when the window is gone).
int update_progress(ProgressUserValue window, int percent, const char* text);
// Enables or disables Cancel; returns the previous state, -1 without a window.
int enable_progress_cancel(ProgressUserValue window, int enable);
// Handles pending messages (rate-limited); does nothing while the shell is busy. Returns 0.
int pump_messages();
// Reopens recent-file entry n for the command 19990 + n (n = 1 to 10): the path kept under
// "%02d_FILE" of "LIST_FILE_NAMES". Returns 1 when an entry was handed to the shell, else 0.
int open_recent_file_command(int command);
