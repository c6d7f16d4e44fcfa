// The results dialog as far as the automatic analysis needs it.
#include "main/shell/results_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "main/engine/engine_state.h"
#include "main/engine/error_messages.h"
#include "main/engine/shell_services.h"
#include "main/shell/command_event.h"
#include "main/shell/startup.h"

ResultsDialog::ResultsDialog(QWidget* frame, int parameter, AnalysisRunner analyze)
    : QDialog(frame), analyze_(std::move(analyze)) {
  setObjectName(QStringLiteral("MAINRESULT1"));
  setWindowTitle(QStringLiteral("Site Information"));
  auto* layout = new QVBoxLayout(this);
  auto* done = new QPushButton(QStringLiteral("&Done"), this);
  done->setProperty("ctrlId", 1);
  layout->addWidget(done);
  connect(done, &QPushButton::clicked, this, [this] { leave(); });
  if (engine_state().context.automatic_analysis == 1 && parameter == 0)
    post_command(this, kCommandAnalyze);
}

void ResultsDialog::customEvent(QEvent* event) {
  if (event->type() != CommandEvent::type()) return QDialog::customEvent(event);
  if (static_cast<CommandEvent*>(event)->id() == kCommandAnalyze) analyze();
}

void ResultsDialog::analyze() {
  AnalysisContext& context = engine_state().context;
  setEnabled(false);
  if (is_auto_exit() != 0) {
    // Nobody is there to close the dialog: it ends also when no analysis could run.
    analysis_code_ = run_unattended_analysis(context, this, analyze_);
    leave();
    return;
  }
  const std::optional<int> code = run_automatic_analysis(context, this, analyze_);
  setEnabled(true);
  raise();
  if (!code) return;
  analysis_code_ = code;
  if (*code != 0) show_error_message(this, "KELVO Analysis", *code);
}

// Done: the dialog ends without a selected component, so the frame leaves the program.
void ResultsDialog::leave() {
  shell_state().selected_component = -1;
  done(QDialog::Rejected);
}
