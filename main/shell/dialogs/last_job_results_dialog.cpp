// The dialog of the last batch job's log.
#include "main/shell/dialogs/last_job_results_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QResizeEvent>
#include <ctime>
#include <sstream>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/fitted_path.h"
#include "jobs/dialogs/window_placement.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/automation/batch_job_run.h"
#include "main/shell/files/instrument_settings.h"
#include "main/shell/files/recent_files.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/frame/frame_data_windows.h"
#include "main/shell/frame/main_frame.h"
#include "main/shell/startup/startup.h"
#include "platform/files.h"
#include "platform/user_interface.h"

namespace {

// Shows the log of the last batch job in a modeless window and turns a chosen line into the
// current data file. show_last_job_results puts a new dialog in place of an open one, and the
// constructor reads the log once through read_log. Selecting a row runs open_line, which stores
// the path in the active window's context, its INI file and the frame's recent files, then posts a
// command to the frame. The whole heading stays in heading_, so that each resize can fit it anew.
constexpr int kMargin = 3;
constexpr int kDialogWidth = 420;
constexpr int kDialogHeight = 260;
constexpr int kReopenRecent = kOpenRecentBase + 1;  // 19991: the most recent file

// The QPointer turns null by itself when the dialog is destroyed, so a dialog the user has closed
// leaves no dangling pointer behind.
QPointer<LastJobResultsDialog>& open_dialog() {
  static QPointer<LastJobResultsDialog> dialog;
  return dialog;
}

QString latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// "Job <job> was run on <time>", the time as the C library's ctime gives it (with its newline).
std::string job_heading(std::int64_t modified_ns) {
  char job[kSettingTextCapacity] = {};
  read_string_setting(engine_context().ini_file, kMainSection, kLastJobKey, job, "");
  // The file time counts nanoseconds and ctime wants seconds: 1700000000123456789 becomes
  // 1700000000, the fraction being dropped.
  const std::time_t seconds = static_cast<std::time_t>(modified_ns / 1000000000);
  const char* when = std::ctime(&seconds);
  return std::string("Job ") + job + " was run on " + (when != nullptr ? when : "");
}

}  // namespace

LastJobResultsDialog::LastJobResultsDialog(QWidget* owner, std::string log_path)
    : QDialog(owner), owner_(owner), log_path_(std::move(log_path)) {
  setObjectName(QStringLiteral("LOOKJOBRESULT"));
  setWindowTitle(QStringLiteral("Results of Last Batch Job"));
  setAttribute(Qt::WA_DeleteOnClose);
  heading_control_ = new QLabel(this);
  set_control_id(heading_control_, kJobHeadingControl);
  list_ = new QListWidget(this);
  set_control_id(list_, kJobLogList);
  resize(kDialogWidth, kDialogHeight);
  center_dialog(this);
  // This text stays when read_log returns early, since heading_ is then still empty and
  // show_heading does nothing.
  heading_control_->setText(QStringLiteral("Job Logfile is not accesable"));
  read_log();
  // Connected after read_log, so that filling the list cannot open a result.
  connect(list_, &QListWidget::currentRowChanged, this, &LastJobResultsDialog::open_line);
}

void LastJobResultsDialog::read_log() {
  std::string text;
  const std::optional<platform::FileStatus> status = platform::file_status(log_path_);
  if (!status || !platform::read_whole_file(log_path_, text)) return;
  heading_ = job_heading(status->modified_ns);
  show_heading();
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Cuts the carriage return of a CR LF file, which would otherwise become part of the path that
    // open_line tests. Without one, find_first_of gives npos and substr keeps the whole line.
    line = line.substr(0, line.find_first_of("\r\n"));
    list_->addItem(latin1(line));
  }
}

// The heading fitted to the control's width, from the whole heading each time.
void LastJobResultsDialog::show_heading() {
  if (heading_.empty()) return;
  std::string shown = heading_;
  FitPathToCtrl(this, kJobHeadingControl, shown);
}

void LastJobResultsDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int width = event->size().width() - 2 * kMargin;
  const int heading_height = heading_control_->sizeHint().height();
  heading_control_->setGeometry(kMargin, kMargin, width, heading_height);
  show_heading();
  // Three margins are taken off the height: above the heading, between it and the list, and below
  // the list. With a height of 260 and a heading of 16, the list gets 260 - 16 - 9 = 235.
  list_->setGeometry(kMargin, heading_height + 2 * kMargin, width,
                     event->size().height() - heading_height - 3 * kMargin);
}

// An error line names no file and opens nothing; a result goes to the active data window.
void LastJobResultsDialog::open_line(int row) {
  QListWidgetItem* item = list_->item(row);
  if (item == nullptr) return;
  // The list text is itself the path; Latin-1 in both directions gives back the bytes of the log
  // line.
  const std::string path = item->text().toLatin1().toStdString();
  if (!platform::file_exists(path)) {
    platform::user_interface().show_message(this, "Error", "Result is not available",
                                            platform::MessageIcon::Warning);
    return;
  }
  FrameDataWindows& windows = frame_data_windows();
  AnalysisContext* working = windows.active_context ? windows.active_context(owner_) : nullptr;
  if (working == nullptr) return;
  set_context_path(working->data_path, path.c_str());
  write_string_setting(working->ini_file, kMainSection, "LASTDATA", path.c_str());
  apply_data_file_instrument(working);
  if (auto* frame = dynamic_cast<MainFrame*>(owner_)) {
    frame->recent_files().add(path, working->ini_file, kRecentFilesSection);
    shell_state().no_data = false;
    clear_selection(engine_context());
    // The command carries no path but names the most recent file, which is why the path is added
    // to the recent files above.
    post_command(frame, kReopenRecent);
  }
}

LastJobResultsDialog* show_last_job_results(QWidget* owner) {
  const std::string log_path = job_log_path();
  // Tested before the old dialog is closed, so an unreadable log leaves that dialog open.
  if (!platform::can_open_regular_file(log_path)) return nullptr;
  // Closing only schedules the deletion, so the pointer may still be set afterwards; the
  // assignment below replaces it.
  if (QPointer<LastJobResultsDialog>& old = open_dialog(); old) old->close();  // deleted on close
  auto* dialog = new LastJobResultsDialog(owner, log_path);
  open_dialog() = dialog;
  dialog->show();
  return dialog;
}
