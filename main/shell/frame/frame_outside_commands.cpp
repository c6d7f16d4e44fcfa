// The frame's commands from outside: mailslot commands at the idle tick, and batch jobs.
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTimer>

#include "jobs/services/batch_job.h"
#include "jobs/services/build_report.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/results/result_options.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/automation/batch_job_run.h"
#include "main/shell/automation/command_mailslot.h"
#include "main/shell/automation/command_options.h"
#include "main/shell/automation/commanded_data.h"
#include "main/shell/automation/report_printing.h"
#include "main/shell/files/recent_files.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/frame_menu.h"
#include "main/shell/frame/main_frame.h"
#include "main/shell/frame/window_placement.h"
#include "main/shell/startup/startup.h"
#include "platform/files.h"

namespace {

constexpr int kReopenRecent = kOpenRecentBase + 1;  // 19991: the most recent file
constexpr int kForwardInterval = 200;               // ms between tries to come forward
constexpr int kForwardTries = 11;
constexpr int kJobPathCapacity = 260;  // the job path's buffer, with its NUL
constexpr int kJobDialogDone = 1;      // GetJobName: "&Run"

AnalysisContext& master() {
  return engine_context();
}

// Whether a commanded run failed in its analysis: a stop by the user and a path that names no
// data file are not failures of the program's work.
bool analysis_failed(int code) {
  return code != 0 && code != kErrorStoppedByUser && code != kErrorUnresolvedDataPath;
}

}  // namespace

void MainFrame::open_mailslot() {
  mailslot_ = CommandMailslot::open();
}

// One waiting command, read without waiting. A command that arrives while a command or a job runs
// (the progress window pumps the loop) or while a modal dialog is open waits in the mailslot for a
// tick of the idle frame.
void MainFrame::poll_mailslot() {
  if (!mailslot_ || running_command_ || QApplication::activeModalWidget() != nullptr) return;
  std::optional<std::string> text = mailslot_->take();
  if (!text) return;
  running_command_ = true;
  run_mailslot_command(std::move(*text));
  running_command_ = false;
}

void MainFrame::run_mailslot_command(std::string text) {
  AnalysisContext& context = master();
  setEnabled(false);
  const std::string data_path = apply_command_options(text, context);
  const bool analyses = context.automatic_analysis != 0;
  const int answer = open_commanded_data(data_path, context, analyze_, this, recent_files_.get());
  setEnabled(true);
  if (answer == 0) {
    show();
    shell_state().no_data = false;
    clear_selection(context);
    dispatch_command(kReopenRecent);  // the commanded file, in a data window before 161 is sent
    update();
    // A file made current without analysis leaves the report to the analysis the user starts.
    if (analyses) {
      ReportPrinting& printing = report_printing();
      printing.auto_generate_report(answer, this, &context);
      printing.auto_print_spectra(answer, this, nullptr);
    }
    if (is_auto_exit() != 0) {
      analysis_code_ = answer;
      return close_data_windows(true);
    }
  } else {
    // The command's report and print are spent with it: the next command starts unarmed.
    clear_one_shot_keys(context.ini_file);
    if (analysis_failed(answer) && is_auto_exit() != 0) {
      analysis_code_ = answer;
      return close_data_windows(true);
    }
  }
  if (context.automatic_analysis == 0) bring_program_forward();
}

// Best effort, without blocking the loop: the frame asks to come forward every 200 ms until it is
// the active window, at most 11 times, then takes its placement and lifts the dialog it owns.
void MainFrame::bring_program_forward() {
  bring_frame_forward(this);
  auto* timer = new QTimer(this);
  timer->setInterval(kForwardInterval);
  connect(timer, &QTimer::timeout, this, [this, timer, tries = 0]() mutable {
    if (!isActiveWindow() && ++tries < kForwardTries) return bring_frame_forward(this);
    timer->stop();
    timer->deleteLater();
    restore_window_placement(this, master().ini_file, kFramePlacementName);
    bring_frame_forward(this);
    if (QWidget* popup = QApplication::activeModalWidget(); popup != nullptr && popup != this)
      bring_frame_forward(popup);
  });
  timer->start();
}

void MainFrame::refresh_last_job_command() {
  if (QAction* item = find_menu_action(menuBar(), kCommandShowLastJob))
    item->setEnabled(platform::can_open_regular_file(job_log_path()));
}

void MainFrame::run_job() {
  AnalysisContext& context = master();
  context.run_flags = 1;
  char job_path[kJobPathCapacity] = {};
  read_string_setting(context.ini_file, kMainSection, kLastJobKey, job_path, "");
  int length = kJobPathCapacity - 1;
  if (GetJobName(this, job_path, context.ini_file, &length, context.data_file_type) !=
      kJobDialogDone) {
    context.run_flags = 0;
    return;
  }
  confirm_delete_results_setting(this, kMainSection, context.ini_file);
  setEnabled(false);
  write_string_setting(context.ini_file, kMainSection, kLastJobKey, job_path);
  running_command_ = true;
  run_batch_job_file(this, job_path, context, analyze_, recent_files_.get());
  running_command_ = false;
  context.run_flags = 0;
  BuildReportForJob(job_path, context.ini_file);
  refresh_last_job_command();
  if (is_auto_exit() != 0) return close_data_windows(true);
  setEnabled(true);
  raise();
  shell_state().no_data = false;
  clear_selection(context);
  post_command(this, kReopenRecent);
  update();
}
