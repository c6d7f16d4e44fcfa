// A whole analysis (analyze_data_file) of the real 9865-scan ChemStation run against the MassBank
// library converted to the target-library text, and of the synthetic example run against its
// example library.
#include <benchmark/benchmark.h>

#include <string>

#include "datafiles/core/testing/example_run.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "main/engine/search/tests/library_search_support.h"
#include "platform/files.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

// Analyses the data file with the INI's settings, from a fresh engine state, once per iteration.
void run_whole_analyses(benchmark::State& state, const std::string& ini,
                        const std::string& data_path) {
  for (auto _ : state) {
    reset_engine_state();
    AnalysisContext& context = engine_context();
    set_context_path(context.ini_file, ini.c_str());
    load_analysis_settings("DA-ZIDO PARMS");
    set_context_path(context.data_path, data_path.c_str());
    context.data_file_type = 0;
    context.settings.preprocessing_needed = 1;
    if (analyze_data_file(&context) != 0) {
      state.SkipWithError("the analysis failed");
      break;
    }
  }
}

void BM_WholeRunOfAgilentFile(benchmark::State& state) {
  auto data = testing_support::test_data_path("agilent-msd/pyms-GC01_0812_066.D/DATA.MS");
  auto records = library_support::massbank_records();
  std::string bytes;
  if (!data || !records || !platform::read_whole_file(*data, bytes)) {
    state.SkipWithError("no test data");
    return;
  }
  testing_support::TempDir dir;
  std::string library = dir.write("massbank.msl", library_support::library_text(*records, "\r\n"));
  dir.write("GC01.D/DATA.MS", bytes);
  std::string ini = dir.write("run.ini", "[DA-ZIDO PARMS]\r\nLIB=" + library +
                                             "\r\nLOMASS=50\r\nMXMASS=610\r\nHIGHMZAUTO=1\r\n");
  run_whole_analyses(state, ini, dir.file("GC01.D/DATA.MS"));
}
BENCHMARK(BM_WholeRunOfAgilentFile)->Unit(benchmark::kMillisecond);

// The example that scripts/run-example analyses: 300 scans, six compounds, two co-eluting pairs.
void BM_WholeRunOfSyntheticExample(benchmark::State& state) {
  testing_support::TempDir dir;
  std::string library = dir.write("dazido.msl", example_library_text(example_compounds()));
  dir.write("EXAMPLE.D/DATA.MS", example_data_file(example_compounds()));
  std::string ini =
      dir.write("run.ini", "[DA-ZIDO PARMS]\r\nLIB=" + library + "\r\nHIGHMZAUTO=1\r\n");
  run_whole_analyses(state, ini, dir.file("EXAMPLE.D/DATA.MS"));
}
BENCHMARK(BM_WholeRunOfSyntheticExample)->Unit(benchmark::kMillisecond);

}  // namespace
