// The report printer of the program with windows.
#include "main/results/report_printer.h"

#include "main/results/text_report.h"
#include "main/shell/print_report_dialog.h"
#include "main/shell/report_printing.h"

void install_report_printer() {
  ReportPrinting& printing = report_printing();
  printing.run_print_dialog = run_print_report_dialog;
  printing.print_text_report = [](QWidget* owner) { return print_text_report(owner); };
}
