// Printing into PDF files: the spectra printout of every target of the real GC01 run in the
// program's frame (each target read at its stored block), and the text report of a generated
// result of 4,000 compounds with its details and hits.
#include <benchmark/benchmark.h>

#include <QPrinter>
#include <memory>
#include <string>
#include <vector>

#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/display/windows/data_window.h"
#include "main/engine/run/engine_state.h"
#include "main/results/printing/print_job.h"
#include "main/results/printing/spectra_printout.h"
#include "main/results/printing/text_report.h"
#include "main/results/reading/fin_targets.h"
#include "main/results/tests/pdf_file_printer.h"
#include "main/shell/automation/report_printing.h"
#include "main/window/tests/program_frame.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

// Times printing into PDF files with the program's printer replaced by one that writes a file. One
// benchmark analyses a real run in the frame and prints its spectra; the other writes a large
// result text and prints the report from the engine context. Both prepare their settings in a
// temporary folder, clear the profile cache, install the printer, time the print call alone and
// take the printer out again. The application object starts Qt and is declared first in each, so
// it is stopped last, after the objects that use it.
struct Application {
  Application() { testing_support::TestApplication::start(); }
  ~Application() { testing_support::TestApplication::stop(); }
};

// Every target page of GC01 (all hits, the five panes and the chromatogram page first).
void BM_Gc01AllTargetsPrintout(benchmark::State& state) {
  Application application;
  testing_support::TempDir dir;
  testing_support::ProgramFrame program(dir);
  const testing_support::RealRun& gc01 = testing_support::kRealRuns[0];
  if (!program.copy_real_run(gc01.source, gc01.copy, gc01.type) ||
      program.open(1400, 950) == nullptr) {
    state.SkipWithError("no test data");
    return;
  }
  // The analysis is preparation: timing starts at the loop, so it does not count in the printing
  // time.
  program.analyse_from_menu();
  DataWindow* window = active_data_window();
  PlotView* view = window != nullptr ? active_window_view(window) : nullptr;
  if (view == nullptr) {
    state.SkipWithError("no data window");
    return;
  }
  const std::string ini = dir.file("dazido.ini");
  platform::profile_write_string(ini, "DA-ZIDO PARMS", "PRINT_ALL_TARGETS", "1");
  platform::profile_write_string(ini, "DA-ZIDO PARMS", "PRINT_ALL_TARGETSBESTHITS", "0");
  // Drops cached settings, so that the printout reads the two values just written.
  platform::profile_clear_cache();
  spectra_print_flags() = {1, 1, 1, 1, 1, 0};
  const std::string pdf = dir.file("spectra.pdf");
  // The printer is given the address of pdf, so the string is declared before it and the provider
  // is removed before the string goes out of scope.
  install_printer_provider(std::make_unique<testing_support::PdfFilePrinter>(&pdf));
  for (auto _ : state) benchmark::DoNotOptimize(print_results(nullptr, *view));
  std::vector<TargetPair> targets;
  // The page counts are taken after the timed loop, so listing the targets adds nothing to the
  // measurement.
  state.counters["target_pages"] =
      list_fin_targets(view->context->results_path, targets, kTargetListCapacity, false);
  state.counters["best_hit_pages"] =
      list_fin_targets(view->context->results_path, targets, kTargetListCapacity, true);
  install_printer_provider(nullptr);
}
// Each repetition calls the function anew, so every printout has its own folder, frame and
// analysis.
BENCHMARK(BM_Gc01AllTargetsPrintout)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// A result of 4,000 compounds of two hits each.
std::string generated_fin(int compounds) {
  std::string text =
      "STATE:|F80|W10|S12|L40|M300|D-1|TY0|RE1|dL0|PS2|RN3\r\n|HDrun|FIdata\r\n"
      "NOISE: K=0.73 %1=0 MinAb=5 LoHi=40:300 Xnz=13 pk/u=0.993 SumAb=1.00e+07\r\n"
      "LAST: |EL8|NC8\r\n" +
      std::to_string(compounds) + " Identified Compounds\r\n\r\n";
  // Integer division gives a hundred compounds in a row the same time: compound 250 has RT2.50,
  // and the last of 4,000, number 3999, has RT39.50. Its two hits take their CA numbers from the
  // index, 250 and 9250.
  for (int k = 0; k < compounds; ++k) {
    const std::string n = std::to_string(k);
    text += "************************\r\n|SC" + n + "|RT" + std::to_string(k / 100) +
            ".50|MP57 m/z|PC59%|MA999|SN864|WD3.6 scans|TA1.0|Nh2\r\n|CA" + n +
            "|FO|NAGenerated compound number " + n +
            " (2,3-dimethyl-)\r\n"
            "|CO|LI0|FN94|FM100|Fm78|FR99|EI1100.00|WF0.0|RC0.0\r\n\r\nLIBRARY SPECTRUM\r\n"
            "|CA9" +
            n + "|NASecond hit of " + n +
            "\r\n|CO|FN80|FR85\r\n"
            "EXTRACTED SPECTRUM\r\nNAME: |SC" +
            n + "\r\n\r\n";
  }
  return text + "QA/QC:\r\nInstrument type: Quadrupole\r\n\r\n";
}

void BM_Report4000Compounds(benchmark::State& state) {
  Application application;
  testing_support::TempDir dir;
  // There is no frame or view here, and print_text_report is given no context, so the settings and
  // result paths are set on the engine's own context before the call.
  AnalysisContext& context = engine_context();
  set_context_path(
      context.ini_file,
      dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\nPRINTBLA=1\r\nPRINTSN=1\r\n").c_str());
  set_context_path(context.results_path, dir.write("BIG.FIN", generated_fin(4000)).c_str());
  platform::profile_clear_cache();
  const std::string pdf = dir.file("report.pdf");
  install_printer_provider(std::make_unique<testing_support::PdfFilePrinter>(&pdf));
  for (auto _ : state) benchmark::DoNotOptimize(print_text_report(nullptr));
  install_printer_provider(nullptr);
}
BENCHMARK(BM_Report4000Compounds)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace
