// Preprocessing of a real ChemStation run: the measuring pass and its refinement passes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/input/ms_reader.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/preprocessing/preprocessing.h"
#include "platform/testing/test_data.h"

namespace {

// Times preprocess_scans on one recorded run. Each iteration resets the engine state, opens the
// file, reads its header and builds fresh parameters, so this setup is part of the measured time.
// The scan rows are allocated once before the loop and reused by the iterations.
constexpr int kMaxMz = 610;

void BM_PreprocessAgilentRun(benchmark::State& state) {
  auto path = testing_support::test_data_path("agilent-msd/pyms-GC01_0812_066.D/DATA.MS");
  if (!path) {
    state.SkipWithError("no test data");
    return;
  }
  std::vector<std::vector<float>> storage(kScanRingRows, std::vector<float>(kMaxMz));
  std::vector<float*> rows;
  for (auto& row : storage) rows.push_back(row.data());
  for (auto _ : state) {
    reset_engine_state();
    DataFileContext data;
    data.file = open_own_data_file(path->c_str());
    if (data.file == nullptr || read_ms_header(&data, nullptr, 0) != 1) {
      state.SkipWithError("cannot open the run");
      return;
    }
    // The rows hold kMaxMz slots each, so these limits and max_mz below must not exceed that
    // number.
    data.low_mz = 2;
    data.high_mz = kMaxMz;
    data.mz_span = kMaxMz;
    AnalysisParameters params;
    params.max_mz = kMaxMz;
    params.low_mz = 2;
    params.solvent_tailing_mz = 84;
    params.column_bleed_mz = 207;
    AnalysisContext context;
    // Made anew in each iteration because preprocess_scans adds to the empty-scan count and the
    // segment tables without clearing them first.
    auto noise = std::make_unique<NoiseStatistics>();
    benchmark::DoNotOptimize(preprocess_scans(&data, rows.data(), noise.get(), &params, &context));
    std::fclose(data.file);
  }
}
BENCHMARK(BM_PreprocessAgilentRun)->Unit(benchmark::kMillisecond);

}  // namespace
