// The report printing of a program without a report printer: the automatic report is written,
// nothing is printed.
#include "main/shell/automation/report_printing.h"

#include "main/engine/run/engine_state.h"
#include "main/shell/automation/automatic_report.h"
#include "platform/user_interface.h"

namespace {

// Holds the program's one replaceable set of report and print functions. It starts with answers
// that print nothing, while the automatic report still goes to auto_generate_report, so callers
// need not test a member before calling it.
ReportPrinting without_printer() {
  return {
      .run_print_dialog = [](QWidget*) { return static_cast<int>(platform::kAnswerCancel); },
      .print_text_report = [](QWidget*) { return 0; },
      .auto_generate_report = auto_generate_report,
      .auto_print_spectra =
          [](int, QWidget*, void*) {
            // The INI path is fetched at each call, so a settings file changed since then is the
            // one used.
            return auto_print_spectra_without_view(engine_context().ini_file);
          },
      .run_print_spectra_dialog = [](QWidget*, void*) { return 0; },
  };
}

}  // namespace

SpectraPrintFlags& spectra_print_flags() {
  static SpectraPrintFlags flags{};
  return flags;
}

ReportPrinting& report_printing() {
  static ReportPrinting printing = without_printer();
  return printing;
}

void reset_report_printing() {
  // Assigns into the same static object, so references handed out earlier stay valid and see the
  // restored answers.
  report_printing() = without_printer();
}
