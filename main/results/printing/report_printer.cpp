// The report printer of the program with windows.
#include "main/results/printing/report_printer.h"

#include "main/results/printing/text_report.h"
#include "main/shell/automation/report_printing.h"
#include "main/shell/dialogs/print_report_dialog.h"

// Connects the program's printing hooks to the report dialog and the text report; callers reach
// both through the shared object that report_printing() returns.
void install_report_printer() {
  ReportPrinting& printing = report_printing();
  printing.run_print_dialog = run_print_report_dialog;
  printing.print_text_report = [](QWidget* owner) { return print_text_report(owner); };
}
