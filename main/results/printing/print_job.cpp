// The print job's state, the printer set-up, the page counter and the cancel window.
#include "main/results/printing/print_job.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/results/printing/print_canvas.h"
#include "main/shell/startup/startup.h"
#include "platform/user_interface.h"

namespace {

// Holds the one state object that the print functions share and manages a job's printer, page and
// cancel window through it. setup_printer picks the printer, asking the installed provider for the
// default and for the dialog, and keeps the choice for later jobs. While the job prints,
// next_print_page tracks the open page, and print_abort_proc lets events through so that a press
// of Cancel can set the shared flag. The flag is only set here, not cleared, so a new job has to
// start with it false. finish_document cleans up after a cancelled job.
constexpr int kCancelButton = 2;         // "Cancel" of the cancel window
constexpr int kCancelWindowText = 1127;  // the line the window names the program in

class QtPrinterProvider : public PrinterProvider {
 public:
  bool default_printer(QPrinter& printer) override {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return false;
    printer.setPrinterName(info.printerName());
    return true;
  }
  bool ask(QWidget* owner, QPrinter& printer) override {
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // The copy count goes back to one each time the dialog is shown.
    printer.setCopyCount(1);
    return dialog.exec() == QDialog::Accepted;
  }
};

std::unique_ptr<PrinterProvider>& provider_slot() {
  // Built with the Qt provider at the first call and refilled with it when null is installed, so
  // printer_provider can dereference the slot without a check.
  static std::unique_ptr<PrinterProvider> provider = std::make_unique<QtPrinterProvider>();
  return provider;
}

PrinterChoice choice_of(const QPrinter& printer) {
  return {printer.printerName(), printer.outputFileName(), printer.pageLayout()};
}

void apply_choice(const PrinterChoice& choice, QPrinter& printer) {
  // A file name means the choice was a PDF, so no printer name is set.
  if (!choice.output_file.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(choice.output_file);
  } else {
    printer.setPrinterName(choice.printer_name);
  }
  // Comes last because changing the printer or the output format can change the page layout.
  printer.setPageLayout(choice.layout);
}

bool setting_begins_with(const char* key, char letter) {
  // Only the first character is compared, and case counts: "Printer" matches 'P', "printer" does
  // not.
  char value[kSettingTextCapacity] = {};
  read_string_setting(engine_context().ini_file, kMainSection, key, value, "");
  return value[0] == letter;
}

}  // namespace

PrintJobState& print_job_state() {
  static PrintJobState state;
  return state;
}

void install_printer_provider(std::unique_ptr<PrinterProvider> provider) {
  provider_slot() = provider ? std::move(provider) : std::make_unique<QtPrinterProvider>();
}

PrinterProvider& printer_provider() {
  return *provider_slot();
}

std::unique_ptr<QPrinter> setup_printer(QWidget* owner) {
  PrintJobState& job = print_job_state();
  if (!job.kept_choice) {
    // A throwaway printer that takes on the default printer's name, so that its name and layout
    // can be read into the kept choice.
    QPrinter probe(QPrinter::HighResolution);
    if (printer_provider().default_printer(probe)) job.kept_choice = choice_of(probe);
  }
  const bool automatic =
      setting_begins_with("AUTOPRINTDEFAULT", 'P') || setting_begins_with("AUTOPRINTSPECTRA", 'S');
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (job.kept_choice) apply_choice(*job.kept_choice, *printer);
  if (automatic) {
    // The next job starts again from the default printer.
    const bool has_printer = job.kept_choice.has_value();
    // Dropped only after the printer was set up from it and has_printer was noted; a reset before
    // either would lose the choice for this job.
    job.kept_choice.reset();
    if (!has_printer) return nullptr;
    return printer;
  }
  // Cancel leaves the kept choice as it was, so the next dialog opens with the same set-up.
  if (!printer_provider().ask(owner, *printer)) return nullptr;
  job.kept_choice = choice_of(*printer);
  return printer;
}

int next_print_page(PrintCanvas& canvas, int mode) {
  PrintJobState& job = print_job_state();
  // Repeated calls are harmless: modes 1, 1, 0, 0 begin one page and end one.
  if (mode == 1 && job.open_pages == 0) {
    canvas.begin_page();
    job.open_pages = 1;
  } else if (mode == 0 && job.open_pages == 1) {
    canvas.end_page();
    job.open_pages = 0;
  }
  return job.open_pages;
}

int print_abort_proc() {
  PrintJobState& job = print_job_state();
  if (!job.cancel_window) return 1;
  if (!job.cancelled) platform::pump_events();
  // The flag is read again after the events were handled, so a Cancel pressed during this very
  // call already gives 0.
  return job.cancelled ? 0 : 1;
}

QDialog* open_cancel_window(QWidget* owner) {
  // At most one cancel window exists; one left from an earlier job is deleted first.
  close_cancel_window();
  auto* window = new QDialog(owner);
  window->setObjectName(QStringLiteral("AbortDlg"));
  window->setWindowTitle(QStringLiteral("KELVO Printing results"));
  window->setModal(false);
  // Closing only hides the window; it lives until close_cancel_window or its owner deletes it.
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(new QLabel(QStringLiteral("Printing in Progress"), window));
  auto* name = new QLabel(window);
  set_control_id(name, kCancelWindowText);
  name->setText(QStringLiteral("KELVO GC/MS Analysis"));
  layout->addWidget(name);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), window);
  set_control_id(cancel, kCancelButton);
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  QObject::connect(cancel, &QPushButton::clicked, [] { print_job_state().cancelled = true; });
  // Closing the window is a command too.
  QObject::connect(window, &QDialog::rejected, [] { print_job_state().cancelled = true; });
  window->adjustSize();
  center_dialog(window);
  // The owner is disabled while it prints; its cancel window, a window of its own, is not.
  window->setEnabled(true);
  window->show();
  cancel->setFocus();
  print_job_state().cancel_window = window;
  return window;
}

void close_cancel_window() {
  PrintJobState& job = print_job_state();
  // The QPointer is null if the owner's destruction already took the window along, which prevents
  // a second delete.
  if (job.cancel_window) delete job.cancel_window.data();
  job.cancel_window = nullptr;
}

void finish_document(QPrinter& printer, bool cancelled) {
  if (!cancelled) return;
  printer.abort();
  // The name is empty when the job went to a real printer, and then there is no file to remove.
  if (!printer.outputFileName().isEmpty()) QFile::remove(printer.outputFileName());
}
