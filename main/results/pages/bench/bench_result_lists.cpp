// Speed of loading a generated result of 4,000 compounds with three hits each into the results
// lists, with the identification list filled from them, and of the results dialog showing it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "main/engine/run/engine_state.h"
#include "main/results/pages/result_lists.h"
#include "main/results/pages/results_dialog.h"
#include "main/shell/dialogs/result_popup_menus.h"
#include "main/shell/startup/startup.h"
#include "platform/c_locale.h"
#include "platform/testing/temp_dir.h"

namespace {

constexpr int kCompounds = 4000;
constexpr int kHitsPerCompound = 3;

// A result in the engine's layout: each block a component line, three hits with their library
// spectra, the extracted spectrum and five scan spectra.
std::string generated_result() {
  std::string text =
      "STATE:|F70|W10|S12|L35|M600|D0|TY0|RE1|DL1|PS1|RN0|FL\r\n|HDbench|FI/data/RUN.D/DATA.MS\r\n"
      "NOISE: K=2.00\r\n\r\n" +
      std::to_string(kCompounds) + " Identified Compounds\r\n\r\n";
  for (int c = 0; c < kCompounds; ++c) {
    text += std::string(40, '*') + "\r\n";
    text += platform::format_c("|SC%d|RT%.4f|PC80|MP43|SN120|RA2.5|Nh%d\r\n", 100 + c,
                               1.0 + c * 0.01, kHitsPerCompound);
    for (int h = 0; h < kHitsPerCompound; ++h) {
      const int entry = (c * kHitsPerCompound + h) % 1722;
      text += platform::format_c("|CA%d-00-0|FOC6H6|NACompound %d hit %d\r\n", 100 + entry, c, h);
      text += platform::format_c("|CO|LI%d|FN%d|FR%d|FM%d\r\n\r\n", entry, 900 - h, 880, 870);
      text +=
          platform::format_c("LIBRARY SPECTRUM\r\nNAME: Library Entry #%d\r\nNUM PEAKS: 10", entry);
      for (int p = 0; p < 10; ++p)
        text += platform::format_c("%s(%3d %3d) ", p % 5 ? "" : "\r\n", 40 + p, 99 * p);
      text += "\r\n\r\n";
    }
    text += "EXTRACTED SPECTRUM\r\nNAME: |SC120|FR118-122|RT5.1000\r\nNUM PEAKS: 20";
    for (int p = 0; p < 20; ++p)
      text += platform::format_c("%s(%d,%d )", p % 5 ? "" : "\r\n", 40 + p, 10 * p);
    text += "\r\n\r\nSCAN SPECTRA(5)\r\n";
    for (int s = 0; s < 5; ++s)
      text += platform::format_c("SCAN %d\r\nNUM PEAKS: 1\r\n(43 %d)\r\n\r\n", s, 100 + s);
  }
  return text;
}

void BM_LoadResultsLists(benchmark::State& state) {
  testing_support::TempDir dir;
  reset_engine_state();
  AnalysisContext& context = engine_context();
  set_context_path(context.ini_file, dir.write("kelvo.ini", "[DA-ZIDO PARMS]\r\n").c_str());
  const std::string path = dir.write("BENCH.FIN", generated_result());
  set_context_path(context.results_path, path.c_str());
  ResultsReview review;
  review.context = &context;
  review.data_window = true;  // no count text: it reads the engine's last run
  int listed = 0;
  std::size_t lines = 0;
  for (auto _ : state) {
    ResultLists lists;
    review.selected_component = 0;
    load_results_lists(lists, 0, review);
    fill_identification_list(lists, false);
    listed = review.listed;
    lines = lists.identification.lines.size();
    benchmark::DoNotOptimize(lists.match.lines.data());
  }
  state.counters["compounds"] = listed;
  state.counters["match_lines"] = static_cast<double>(lines);
  state.SetItemsProcessed(state.iterations() * listed);
}
BENCHMARK(BM_LoadResultsLists)->Unit(benchmark::kMillisecond);

// The results dialog opening over the result (its lists, their three views and the pages), then
// switching between best hits only and all hits.
void BM_ResultsDialogShowsTheResult(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench_result_lists";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(argc, argv);
  testing_support::TempDir dir;
  reset_engine_state();
  shell_state() = ShellState{};
  AnalysisContext& context = engine_context();
  set_context_path(context.ini_file, dir.write("kelvo.ini", "[DA-ZIDO PARMS]\r\n").c_str());
  const std::string path = dir.write("BENCH.FIN", generated_result());
  set_context_path(context.results_path, path.c_str());
  std::size_t lines = 0;
  for (auto _ : state) {
    ResultsDialog dialog(nullptr, 0, {});
    dialog.command(kCommandBestHitsOnly);
    dialog.command(kCommandAllHits);
    lines = dialog.lists().identification.lines.size();
  }
  state.counters["match_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ResultsDialogShowsTheResult)->Unit(benchmark::kMillisecond);

}  // namespace
