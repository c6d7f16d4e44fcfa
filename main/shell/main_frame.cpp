// The main frame window.
#include "main/shell/main_frame.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "main/shell/command_event.h"
#include "main/shell/results_dialog.h"
#include "main/shell/results_dialog_steps.h"

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kMinimumWidth = 500;
constexpr int kMinimumHeight = 250;

}  // namespace

MainFrame::MainFrame(AnalysisRunner analyze) : analyze_(std::move(analyze)) {
  setObjectName(QStringLiteral("RODIVEDI"));
  setWindowTitle(QStringLiteral("KELVO Analysis"));
  resize(kFrameWidth, kFrameHeight);
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  mdi_area_ = new QMdiArea(this);
  setCentralWidget(mdi_area_);
}

void MainFrame::customEvent(QEvent* event) {
  if (event->type() != CommandEvent::type()) return QMainWindow::customEvent(event);
  auto* command = static_cast<CommandEvent*>(event);
  if (command->id() == kCommandResultsDialog)
    run_results_dialog(static_cast<int>(command->parameter()));
  else
    forward_frame_command(command->id());
}

// The commands the frame leaves to the data windows. No data window exists, so only Exit is
// taken: it destroys the frame.
void MainFrame::forward_frame_command(int id) {
  if (id == kCommandExit) leave_program();
}

// Closing goes through the Exit command, as the data windows' Exit does.
void MainFrame::closeEvent(QCloseEvent* event) {
  if (leaving_) {
    event->accept();
    return;
  }
  event->ignore();
  post_command(this, kCommandExit, results_dialog_state_);
}

void MainFrame::run_results_dialog(int parameter) {
  results_dialog_state_ = 0;
  if (!begin_results_dialog(this)) {
    close();
    return;
  }
  show();
  ResultsDialog dialog(this, parameter, analyze_);
  dialog.exec();
  raise();
  if (dialog.analysis_code()) analysis_code_ = dialog.analysis_code();
  // Without data windows a confirmed result has nowhere to go: the dialog always leaves.
  setWindowTitle(QStringLiteral("KELVO GC/MS Analysis"));
  end_results_dialog(this);
  results_dialog_state_ = -1;
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// With no data window open the frame is destroyed and the message loop ends.
void MainFrame::leave_program() {
  leaving_ = true;
  close();
  QCoreApplication::quit();
}
