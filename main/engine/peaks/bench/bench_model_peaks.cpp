// Model-peak finding over a real ChemStation run: the finder alone over scans read beforehand, and
// the whole model pass with its opening, preprocessing and scan reading.
#include <benchmark/benchmark.h>

#include "main/engine/peaks/tests/model_pass.h"
#include "platform/testing/test_data.h"

namespace {

constexpr const char* kRun = "agilent-msd/pyms-GC01_0812_066.D/DATA.MS";
constexpr int kMaxMz = 610;

void BM_FindModelPeaksOfAgilentRun(benchmark::State& state) {
  auto path = testing_support::test_data_path(kRun);
  if (!path) {
    state.SkipWithError("no test data");
    return;
  }
  const RecordedRun run = record_run(*path, kMaxMz);
  if (run.code != 0) {
    state.SkipWithError("cannot read the run");
    return;
  }
  int models = 0;
  for (auto _ : state) models = find_run_models(run).models;
  state.counters["models"] = models;
  state.counters["scans"] = static_cast<double>(run.scans.size());
}
BENCHMARK(BM_FindModelPeaksOfAgilentRun)->Unit(benchmark::kMillisecond);

void BM_ModelPassOfAgilentRun(benchmark::State& state) {
  auto path = testing_support::test_data_path(kRun);
  if (!path) {
    state.SkipWithError("no test data");
    return;
  }
  int models = 0;
  for (auto _ : state) models = run_model_pass(*path, kMaxMz).models;
  state.counters["models"] = models;
}
BENCHMARK(BM_ModelPassOfAgilentRun)->Unit(benchmark::kMillisecond);

}  // namespace
