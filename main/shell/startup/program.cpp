// The program's run from start-up to shut-down.
#include "main/shell/startup/program.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "main/engine/context/shell_services.h"
#include "main/engine/run/engine_state.h"
#include "main/libraries/files/stale_index_files.h"
#include "main/shell/services/help.h"
#include "main/shell/startup/command_line.h"
#include "main/shell/startup/startup.h"
#include "platform/environment.h"
#include "platform/paths.h"

namespace {

// Takes the process from its command line to its exit code, and decides beforehand whether the run
// can do without windows. run_program makes the road before it reads any setting, because start-up
// may already have to show messages through the user-interface service that the road keeps.
// Start-up then fills the shell state and the program-wide context, and the road's run works on
// both.
constexpr const char* kQtPlatformVariable = "QT_QPA_PLATFORM";

bool is_set_and_not_empty(const char* variable) {
  const std::optional<std::string> value = platform::environment_value(variable);
  return value && !value->empty();
}

void select_platform_without_display() {
  // A variable that is present, even with an empty value, counts as the caller's choice and is
  // kept.
  if (platform::environment_value(kQtPlatformVariable)) return;
  if (is_set_and_not_empty("DISPLAY") || is_set_and_not_empty("WAYLAND_DISPLAY")) return;
  platform::set_environment_value(kQtPlatformVariable, "offscreen");
}

void report_failure(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

bool runs_without_windows(const std::vector<std::string>& words) {
  select_platform_without_display();
  const CommandLine line = parse_command_line(words);
  // Printing needs the GUI application, also on the offscreen platform.
  for (const std::string& value : line.view_values)
    if (!value.empty() && std::strchr("PpSs", value[0]) != nullptr) return false;
  // The match is exact: "offscreen" with "/E" needs no window, while
  // "offscreen:fontengine=freetype" takes the road with windows even in an unattended run.
  return platform::environment_value(kQtPlatformVariable) == "offscreen" && line.auto_exit;
}

int run_program(int argc, char** argv, const AnalysisRunner& analyze,
                const ProgramRoadMaker& make_road) {
  select_platform_without_display();
  std::vector<std::string> words(argv + 1, argv + argc);
  // The road takes the process locale from the environment; numbers in files are written in the
  // C one.
  std::unique_ptr<ProgramRoad> road = make_road(argc, argv);
  std::setlocale(LC_NUMERIC, "C");

  AnalysisContext& context = engine_context();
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
    // An attended run goes on with an empty frame. An unattended one has nothing to analyse, so it
    // ends here, before the road runs.
    if (is_auto_exit() != 0) {
      report_failure(unusable_data_file_text(shell.command_line.data_path));
      return kExitStartFailed;
    }
  }

  std::optional<int> code;
  if (!road->run(analyze, code)) {
    report_failure(std::string("KELVO: the INI file cannot be used: ") + context.ini_file);
    return kExitStartFailed;
  }
  // The INI path is read from the context again, since the road's run may have switched it to the
  // working copy.
  delete_stale_index_files(shell.paths.work_folder, context.ini_file);
  // An empty code means that no analysis ran, which counts as a normal run.
  if (code && *code != 0) {
    report_failure(analysis_failure_text(*code));
    return kExitAnalysisFailed;
  }
  return 0;
}
