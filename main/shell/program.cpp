// The program's run from start-up to shut-down.
#include "main/shell/program.h"

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/engine/engine_state.h"
#include "main/engine/shell_services.h"
#include "main/libraries/stale_index_files.h"
#include "main/shell/command_event.h"
#include "main/shell/command_line.h"
#include "main/shell/help.h"
#include "main/shell/main_frame.h"
#include "main/shell/qt_common_dialogs.h"
#include "main/shell/qt_notices.h"
#include "main/shell/qt_user_interface.h"
#include "main/shell/results_dialog_steps.h"
#include "main/shell/startup.h"
#include "main/shell/window_placement.h"
#include "platform/paths.h"

namespace {

// Without a display the program runs on Qt's offscreen platform, so that command-line runs work on
// a server; a platform the caller chose is kept.
void select_platform_without_display() {
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
  if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Installs the Qt user interface and common dialogs for the program's lifetime, and the headless
// ones again after it.
class InstalledUserInterface {
 public:
  InstalledUserInterface() {
    platform::install_user_interface(
        std::make_unique<QtUserInterface>([] { return is_auto_exit() != 0; }));
    platform::install_common_dialogs(std::make_unique<QtCommonDialogs>());
  }
  ~InstalledUserInterface() {
    platform::install_common_dialogs(nullptr);
    platform::install_user_interface(nullptr);
  }
  InstalledUserInterface(const InstalledUserInterface&) = delete;
  InstalledUserInterface& operator=(const InstalledUserInterface&) = delete;
};

void report_failure(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

// An unattended run ("/E", "/Z") on the offscreen platform shows nothing to anybody: it needs no
// widgets, so it starts only Qt's core and reports through the headless user-interface service.
bool runs_without_windows(const std::vector<std::string>& words) {
  return qgetenv("QT_QPA_PLATFORM") == "offscreen" && parse_command_line(words).auto_exit;
}

// The frame runs the results dialog and its message loop. False when the INI cannot be used.
bool run_in_frame(const AnalysisRunner& analyze, std::optional<int>& code) {
  const ShellState& shell = shell_state();
  MainFrame frame(analyze);
  if (check_ini_writable(&frame) < 0) return false;
  // The mailslot stays closed: commands from outside come only on the command line for now.
  if (shell.no_data || shell.direct_data_window)
    restore_window_placement(&frame, engine_state().context.ini_file, kFramePlacementName);
  if (shell.no_data && !shell.command_line.data_path.empty())
    post_command(&frame, kCommandUnusableDataFile);
  if (!shell.no_data) {
    // Data windows do not exist yet; a direct start takes the results dialog as their fallback.
    post_command(&frame, kCommandResultsDialog, shell.direct_data_window ? 1 : 0);
  }
  QApplication::exec();
  code = frame.analysis_code();
  return true;
}

// The results dialog's steps and its automatic analysis without the windows nobody would see.
bool run_without_windows(const AnalysisRunner& analyze, std::optional<int>& code) {
  if (check_ini_writable(nullptr) < 0) return false;
  if (!begin_results_dialog(nullptr)) return true;
  code = run_unattended_analysis(engine_state().context, nullptr, analyze);
  end_results_dialog(nullptr);
  return true;
}

}  // namespace

int run_program(int argc, char** argv, const AnalysisRunner& analyze) {
  select_platform_without_display();
  drop_offscreen_notices();
  std::vector<std::string> words(argv + 1, argv + argc);
  const bool without_windows = runs_without_windows(words);
  // Qt takes the process locale from the environment in both; numbers in files are written in
  // the C one.
  std::unique_ptr<QCoreApplication> application =
      without_windows ? std::make_unique<QCoreApplication>(argc, argv)
                      : std::make_unique<QApplication>(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  std::optional<InstalledUserInterface> user_interface;
  if (!without_windows) user_interface.emplace();

  AnalysisContext& context = engine_state().context;
  context.progress_callback = update_progress;
  current_help_context() = kFrameHelpContext;
  context.settings = AnalysisSettings{};
  context.settings.preprocessing_needed = 1;

  ShellState& shell = shell_state();
  // The working copy of a read-only INI belongs to this run alone, however the run ends.
  struct IniCopyRemoval {
    ~IniCopyRemoval() { remove_ini_copy(); }
  } ini_copy_removal;
  const int start = init_program_settings(platform::program_folder(), words);
  if (start == kStartRefused) return kExitStartFailed;  // the error is shown
  if (start < 0) {
    shell.no_data = true;
    if (is_auto_exit() != 0) {
      report_failure(unusable_data_file_text(shell.command_line.data_path));
      return kExitStartFailed;
    }
  }

  std::optional<int> code;
  const bool ini_usable =
      without_windows ? run_without_windows(analyze, code) : run_in_frame(analyze, code);
  if (!ini_usable) {
    report_failure(std::string("KELVO: the INI file cannot be used: ") + context.ini_file);
    return kExitStartFailed;
  }
  delete_stale_index_files(shell.paths.work_folder, context.ini_file);
  if (code && *code != 0) {
    report_failure(analysis_failure_text(*code));
    return kExitAnalysisFailed;
  }
  return 0;
}
