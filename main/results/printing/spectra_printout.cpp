// The spectra printout of a data window.
#include "main/results/printing/spectra_printout.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QWidget>
#include <vector>

#include "main/display/drawing/pane_print.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/results/printing/print_job.h"
#include "main/results/printing/report_layout.h"
#include "main/results/reading/component_data.h"
#include "main/results/reading/fin_targets.h"
#include "main/shell/automation/report_printing.h"
#include "main/shell/startup/startup.h"

namespace {

// Prints a data window's panes through Qt. print_results claims the print job, sets up the printer
// and painter and disables the owner, then print_view_pages chooses between the current component
// and all targets. The target pages load each hit into the same view that the screen uses, so the
// component and hit shown before are loaded again at the end.
void set_enabled(QWidget* owner, bool enabled) {
  if (owner != nullptr) owner->setEnabled(enabled);
}

bool setting_on(const char* key) {
  int value = 0;
  return read_int_setting(engine_context().ini_file, kMainSection, key, &value, 0) != 0;
}

bool any_set(const SpectraPrintFlags& flags) {
  for (int flag : flags)
    if (flag != 0) return true;
  return false;
}

}  // namespace

// The display's scan mode is set to 0 only for the load and then put back. The zoom is restored
// after the load, and only when an m/z interval is set.
void load_target_for_print(PlotView& view, int compound, int hit) {
  DisplayState* display = view.display;
  const int scan_mode = display != nullptr ? display->scan_mode : 0;
  if (display != nullptr) display->scan_mode = 0;
  load_component_spectra(view, compound, hit, ComponentLoad::kPrint);
  if (display != nullptr && display->mz_interval != 0)
    save_or_restore_mz_zoom(kMzZoomRestore, view);
  if (display != nullptr) display->scan_mode = scan_mode;
}

int print_all_target_pages(QPainter& painter, QPrinter& printer, PlotView& view) {
  // Kept before the loop, because loading a target overwrites the view's component and hit.
  const int shown_component = view.current_component;
  const int shown_hit = view.result.hit;
  SpectraPrintFlags flags = printable_panes(view, spectra_print_flags());
  flags[kPrintProfile] = 0;
  std::vector<TargetPair> targets;
  list_fin_targets(view.context->results_path, targets, kTargetListCapacity,
                   setting_on("PRINT_ALL_TARGETSBESTHITS"));
  bool first_page = true;
  const auto begin_page = [&] {
    // The painter starts on an open page, so a new one is requested only between pages; otherwise
    // the printout would begin with a blank sheet.
    if (!first_page) printer.newPage();
    first_page = false;
    print_abort_proc();
  };
  if (flags[kPrintChromatogram] != 0) {
    SpectraPrintFlags chromatogram{};
    chromatogram[kPrintChromatogram] = 1;
    begin_page();
    draw_print_page(painter, view, chromatogram);
    // Cleared so that the target pages do not repeat the chromatogram; if no other pane is chosen,
    // they are left out altogether.
    flags[kPrintChromatogram] = 0;
  }
  if (any_set(flags)) {
    for (const TargetPair& target : targets) {
      begin_page();
      load_target_for_print(view, target.compound, target.hit);
      draw_print_page(painter, view, flags, &target);
    }
  }
  load_component_spectra(view, shown_component, shown_hit);
  return 0;
}

void print_view_pages(QPainter& painter, QPrinter& printer, PlotView& view) {
  // Lives until the function returns, so it covers every page drawn below.
  const PanePrintMode print_mode(view);
  if (setting_on("PRINT_ALL_TARGETS"))
    print_all_target_pages(painter, printer, view);
  else
    draw_print_page(painter, view, printable_panes(view, spectra_print_flags()));
}

int print_results(QWidget* owner, PlotView& view) {
  // Held for the whole function; a job that did not get started returns before the view or cursor
  // is touched.
  const RunningPrintJob running;
  if (!running.started()) return 0;
  const bool calibration =
      view.context != nullptr && is_calibration_type(view.context->analysis_type);
  update_library_windows(view);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::unique_ptr<QPrinter> printer = setup_printer(owner);
  if (!printer || view.context == nullptr) {
    // Each early exit must undo the override cursor itself, as Qt keeps these cursors on a stack.
    QApplication::restoreOverrideCursor();
    show_error_message(owner, kPrintCaption, kCannotPrint);
    return 0;
  }
  printer->setDocName(calibration ? QStringLiteral("Results of KELVO Calibration")
                                  : QStringLiteral("Results of KELVO Analysis"));
  QPainter painter;
  if (!painter.begin(printer.get())) {
    QApplication::restoreOverrideCursor();
    show_error_message(owner, kPrintCaption, kCannotStartPrint);
    return 0;
  }
  PrintJobState& job = print_job_state();
  // Clears a cancellation left by an earlier job, since finish_document takes this flag at the
  // end.
  job.cancelled = false;
  set_enabled(owner, false);
  QApplication::restoreOverrideCursor();
  print_view_pages(painter, *printer, view);
  // The painter has to finish before the document is closed, as it still draws on the printer.
  painter.end();
  finish_document(*printer, job.cancelled);
  set_enabled(owner, true);
  return 1;
}
