// Running batch job files.
#include "main/shell/automation/batch_job_run.h"

#include <QWidget>
#include <fstream>

#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/shell/automation/command_options.h"
#include "main/shell/automation/commanded_data.h"
#include "main/shell/dialogs/last_job_results_dialog.h"
#include "main/shell/startup/startup.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Works through a job file: each line that is not blank has its switches applied, its data path
// resolved and its analysis run, and the outcome goes to the log. The lines share one context, so
// an options file named by one line stays in force for those after it. A failed line is logged and
// the job goes on, unless its code is one that ends_job knows.
constexpr int kJobNotReadable = 1;

// Whether the code of a line ends the job: the user stopped it, or no progress window opened.
bool ends_job(int code) {
  return code == kErrorStoppedByUser || code == kErrorNoProgressWindow;
}

// A "\r" that std::getline leaves on a line is trimmed as well, so such a line still counts as
// blank.
bool is_blank(const std::string& line) {
  return platform::trim_blanks_and_line_ends(line).empty();
}

void enable(QWidget* owner, bool on) {
  if (owner != nullptr) owner->setEnabled(on);
}

// One line of the job; false when the job ends with it.
bool run_job_line(std::string line, QWidget* owner, AnalysisContext& context,
                  const AnalysisRunner& analyze, RecentFiles* recent, std::ofstream& log) {
  enable(owner, false);
  const std::string rest = apply_options_file(line, context);
  // The path is resolved on a copy, because resolve_data_path changes its argument even when it
  // fails. `rest` keeps the wording for the log, and open_commanded_data resolves it again.
  std::string path = rest;
  if (!resolve_data_path(path)) {
    log << platform::format_c("%s   Error: %d", rest.c_str(), kErrorUnresolvedDataPath) << "\r\n";
    return true;
  }
  const int code = open_commanded_data(rest, context, analyze, owner, recent);
  if (code == 0)
    log << context.data_path << "\r\n";
  else
    log << platform::format_c("%s   Error: %d", path.c_str(), code) << "\r\n";
  // Flushed after each analysis, so the lines done so far are in the file should a later one end
  // the program.
  log.flush();
  return !ends_job(code);
}

}  // namespace

std::string job_log_path() {
  return platform::join_path(shell_state().paths.work_folder, kJobLogName);
}

int run_batch_job_file(QWidget* owner, const std::string& job_path, AnalysisContext& context,
                       const AnalysisRunner& analyze, RecentFiles* recent) {
  // Tested before the log is opened with trunc, so an unreadable job file does not wipe the log of
  // the last job.
  if (!platform::can_open_regular_file(job_path)) return kJobNotReadable;
  std::ifstream job;
  std::ofstream log(job_log_path(), std::ios::binary | std::ios::trunc);
  if (!platform::open_regular_file(job_path, job)) return kJobNotReadable;
  // Copies are needed: run_automatic_analysis clears both lists, and a "/O" line overwrites the
  // INI path.
  const std::vector<float> kept_times = context.retention_times;
  const std::vector<std::int32_t> kept_scans = context.scan_positions;
  const std::string kept_ini = context.ini_file;
  // Each line is read whole, however long: a long line is still one command.
  std::string line;
  while (std::getline(job, line)) {
    if (is_blank(line)) continue;
    if (!run_job_line(line, owner, context, analyze, recent, log)) break;
  }
  set_context_path(context.ini_file, kept_ini.c_str());
  load_program_settings();
  // run_job_line disables the owner and never enables it, so this call gives it back, also after a
  // line that ended the job.
  enable(owner, true);
  context.retention_times = kept_times;
  context.scan_positions = kept_scans;
  // Unresolved paths are logged without a flush; closing writes them out before the results are
  // shown.
  log.close();
  job.close();
  show_last_job_results(owner);
  return 0;
}
