// The road of a run that nobody sees: it needs no Qt at all, reports through the headless
// user-interface service and writes the automatic report, printing nothing.
#include "main/shell/startup/program_without_windows.h"

#include <clocale>

#include "main/engine/run/engine_state.h"
#include "main/shell/automation/report_printing.h"
#include "main/shell/frame/results_dialog_steps.h"
#include "main/shell/startup/startup.h"

namespace {

class ProgramWithoutWindows final : public ProgramRoad {
 public:
  // The locale from the environment, as the Qt application of the road with windows sets it.
  ProgramWithoutWindows() { std::setlocale(LC_ALL, ""); }

  bool run(const AnalysisRunner& analyze, std::optional<int>& code) override {
    if (check_ini_writable(nullptr) < 0) return false;
    if (!begin_results_dialog(nullptr)) return true;
    AnalysisContext& context = engine_context();
    code = run_unattended_analysis(context, nullptr, analyze);
    ReportPrinting& printing = report_printing();
    printing.auto_generate_report(*code, nullptr, &context);
    printing.auto_print_spectra(*code, nullptr, nullptr);
    end_results_dialog(nullptr);
    return true;
  }
};

}  // namespace

std::unique_ptr<ProgramRoad> make_program_without_windows(int&, char**) {
  return std::make_unique<ProgramWithoutWindows>();
}
