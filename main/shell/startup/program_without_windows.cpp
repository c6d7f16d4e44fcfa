// The road of a run that nobody sees: it needs no widgets, so it starts only Qt's core, reports
// through the headless user-interface service and writes the automatic report, printing nothing.
#include "main/shell/startup/program_without_windows.h"

#include <QCoreApplication>

#include "main/engine/run/engine_state.h"
#include "main/shell/automation/report_printing.h"
#include "main/shell/frame/results_dialog_steps.h"
#include "main/shell/startup/startup.h"

namespace {

class ProgramWithoutWindows final : public ProgramRoad {
 public:
  ProgramWithoutWindows(int& argc, char** argv) : application_(argc, argv) {}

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

 private:
  QCoreApplication application_;
};

}  // namespace

std::unique_ptr<ProgramRoad> make_program_without_windows(int& argc, char** argv) {
  return std::make_unique<ProgramWithoutWindows>(argc, argv);
}
