// The print job of the text report and the spectra printout: its program-wide state, the
// printer set-up through a provider with the printer choice kept between jobs, the page counter,
// the cancel window "AbortDlg" and the abort procedure that lets the user press its Cancel.
#pragma once

#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QString>
#include <memory>
#include <optional>
#include <string>

class PrintCanvas;
class QDialog;
class QWidget;

constexpr int kCannotPrint = 52;       // message: no printer or no text metrics
constexpr int kCannotStartPrint = 53;  // message: the document did not start
constexpr const char* kPrintCaption = "KELVO Analysis";

// A printer set-up as the print dialog returned it: offered again at the next interactive job.
struct PrinterChoice {
  QString printer_name;
  QString output_file;  // a PDF file when not empty
  QPageLayout layout;
};

struct PrintJobState {
  int left_margin = 0;    // an eighth of the page width
  int bottom_relief = 0;  // lines the page-break rule leaves to the page's bottom
  bool cancelled = false;
  QPointer<QDialog> cancel_window;
  int open_pages = 0;     // 0 or 1: next_print_page never begins a page twice
  std::string date_text;  // the job's local time, 24 characters
  std::optional<PrinterChoice> kept_choice;
  bool running = false;  // a job prints: the events it lets through cannot start another
};

PrintJobState& print_job_state();

// Marks a job as running for its lifetime; `started()` is false when another one runs.
class RunningPrintJob {
 public:
  RunningPrintJob() : started_(!print_job_state().running) { print_job_state().running = true; }
  ~RunningPrintJob() {
    if (started_) print_job_state().running = false;
  }
  RunningPrintJob(const RunningPrintJob&) = delete;
  RunningPrintJob& operator=(const RunningPrintJob&) = delete;
  bool started() const { return started_; }

 private:
  bool started_;
};

// Where the set-up finds printers: the default printer and the print dialog.
class PrinterProvider {
 public:
  virtual ~PrinterProvider() = default;
  // Sets `printer` to the system's default printer; false when there is none.
  virtual bool default_printer(QPrinter& printer) = 0;
  // The print dialog over `owner` on `printer`, which holds the kept choice; false for Cancel.
  virtual bool ask(QWidget* owner, QPrinter& printer) = 0;
};

// Installs the provider; null installs the Qt one (the system's printers, QPrintDialog).
void install_printer_provider(std::unique_ptr<PrinterProvider> provider);
PrinterProvider& printer_provider();

// The printer of the next job, or null. Without a kept choice the default printer becomes it. An
// automatic job (AUTOPRINTDEFAULT beginning with "P" or AUTOPRINTSPECTRA with "S") shows no
// dialog, takes the kept choice and drops it; otherwise the dialog shows the kept choice and what
// it returns is kept. Null for Cancel, and for an automatic job without a printer.
std::unique_ptr<QPrinter> setup_printer(QWidget* owner);

// Mode 1 begins a page when none is open, mode 0 ends the open one; the open-page count.
int next_print_page(PrintCanvas& canvas, int mode);

// Lets the user reach the cancel window: pending events are handled through the user-interface
// service. 1 to go on, 0 once Cancel was pressed; 1 at once without a cancel window.
int print_abort_proc();

// Opens the modeless cancel window over `owner` (enabled also while `owner` is disabled); its
// Cancel sets the cancel flag.
QDialog* open_cancel_window(QWidget* owner);
// Closes and deletes the cancel window.
void close_cancel_window();

// A finished or abandoned document: a cancelled PDF is removed, since abort() leaves the file.
void finish_document(QPrinter& printer, bool cancelled);
