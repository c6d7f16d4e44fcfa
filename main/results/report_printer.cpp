// The report printer of the program with windows.
#include "main/results/report_printer.h"

#include <algorithm>

#include "main/display/pane_print.h"
#include "main/engine/engine_state.h"
#include "main/engine/ini_access.h"
#include "main/results/spectra_printout.h"
#include "main/results/text_report.h"
#include "main/shell/report_printing.h"
#include "main/shell/startup.h"
#include "platform/user_interface.h"

namespace {

// The stored choice of panes, as the spectra dialog would leave it.
int print_spectra_with_stored_flags(QWidget* owner, void* shown) {
  auto* view = static_cast<PlotView*>(shown);
  if (view == nullptr) return 0;
  SpectraPrintFlags& flags = spectra_print_flags();
  flags.fill(0);
  read_int_list_setting(engine_state().context.ini_file, kMainSection, "PRINT_FLAGS", flags.data(),
                        kSpectraPrintFlagCount, "1 1 1 1 1 0");
  flags = printable_panes(*view, flags);
  if (std::none_of(flags.begin(), flags.end(), [](int flag) { return flag != 0; })) return 0;
  return print_results(owner, *view);
}

}  // namespace

void install_report_printer() {
  ReportPrinting& printing = report_printing();
  printing.run_print_dialog = [](QWidget*) { return static_cast<int>(platform::kAnswerOk); };
  printing.print_text_report = [](QWidget* owner) { return print_text_report(owner); };
  printing.run_print_spectra_dialog = print_spectra_with_stored_flags;
}
