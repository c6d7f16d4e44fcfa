// The print job of the text report.
#include "main/results/printing/text_report.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "main/engine/context/error_messages.h"
#include "main/engine/run/engine_state.h"
#include "main/results/printing/print_job.h"
#include "main/results/printing/qt_print_canvas.h"
#include "main/results/printing/report_body.h"
#include "main/results/printing/report_layout.h"
#include "main/shell/services/window_utilities.h"

namespace {

// Carries one report print from claiming the job to finishing the document: printer and painter
// are set up first, then the pages are drawn through a canvas that asks the printer for each new
// page. Both print functions work on the same shared job state, which holds the layout values and
// the cancelled flag. The owner stays disabled, with the cancel window open, until the document is
// finished.
constexpr const char* kBodyErrorCaption = "KELVO Analysis - Print";
constexpr int kTitleGapLines = 4;  // lines between the header, the title block and the body

void set_enabled(QWidget* owner, bool enabled) {
  if (owner != nullptr) owner->setEnabled(enabled);
}

}  // namespace

int print_report_pages(QWidget* owner, PrintCanvas& canvas) {
  PrintJobState& job = print_job_state();
  job.bottom_relief = 0;
  // Selected before measuring, because the line height and the gaps built on it follow the current
  // font.
  canvas.select_font(PrintFont::kPlain);
  const int line_height = canvas.char_height() + canvas.leading();
  // A page 4800 wide gets a margin of 600, leaving 4200 as the text width passed in ReportPage.
  job.left_margin = canvas.page_width() / 8;
  job.date_text = format_date_time(0);
  job.open_pages = 0;
  next_print_page(canvas, 1);
  int page_counter = 1;
  const ReportPage page{
      owner,       &canvas,      canvas.page_height(), canvas.page_width() - job.left_margin,
      line_height, &page_counter};
  // With a line height of 100, a header ending at 300 puts the title block at 700.
  int y = print_page_header(page, line_height, 1) + kTitleGapLines * line_height;
  y = print_title_block(page, y) + kTitleGapLines * line_height;
  const int result = print_report_body(engine_context().results_path, page, y);
  if (result < 0) show_error_message(owner, kBodyErrorCaption, result);
  if (!job.cancelled) next_print_page(canvas, 0);
  return result;
}

int print_text_report(QWidget* owner) {
  PrintJobState& job = print_job_state();
  const RunningPrintJob running;
  if (!running.started()) return 0;
  const AnalysisContext& context = engine_context();
  const char* document = report_title(ReportTitle::kDocument, read_report_style(),
                                      is_calibration_type(context.analysis_type));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::unique_ptr<QPrinter> printer = setup_printer(owner);
  if (!printer) {
    // Restored before the message, so the user does not answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    show_error_message(owner, kPrintCaption, kCannotPrint);
    return 0;
  }
  printer->setDocName(QString::fromLatin1(document));
  QPainter painter;
  if (!painter.begin(printer.get())) {
    QApplication::restoreOverrideCursor();
    show_error_message(owner, kPrintCaption, kCannotStartPrint);
    return 0;
  }
  // Cleared before the cancel window opens: an earlier cancel must not stop this job, nor a new
  // one be lost.
  job.cancelled = false;
  set_enabled(owner, false);
  open_cancel_window(owner);
  QApplication::restoreOverrideCursor();

  QtPrintCanvas canvas(painter, [&printer] { return printer->newPage(); });
  print_report_pages(owner, canvas);
  // Painting must end before the printer's document is finished.
  painter.end();
  finish_document(*printer, job.cancelled);
  set_enabled(owner, true);
  close_cancel_window();
  return 1;
}
