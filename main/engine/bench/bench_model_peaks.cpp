// Model-peak finding over a real ChemStation run, with its preprocessing and scan reading.
#include <benchmark/benchmark.h>

#include "main/engine/tests/model_pass.h"
#include "platform/testing/test_data.h"

namespace {

void BM_ModelPeaksOfAgilentRun(benchmark::State& state) {
  auto path = testing_support::test_data_path("agilent-msd/pyms-GC01_0812_066.D/DATA.MS");
  if (!path) {
    state.SkipWithError("no test data");
    return;
  }
  int models = 0;
  for (auto _ : state) models = run_model_pass(*path, 610).models;
  state.counters["models"] = models;
}
BENCHMARK(BM_ModelPeaksOfAgilentRun)->Unit(benchmark::kMillisecond);

}  // namespace
