// Reading every scan of a real ChemStation run through the engine's own reader.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "main/engine/input/data_file_access.h"
#include "main/engine/input/ms_reader.h"
#include "platform/testing/test_data.h"

namespace {

// Times complete passes over one run: each iteration opens the file, reads the header and then the
// scans in order, so opening is part of the measured time. Without the test data the benchmark is
// skipped.
void BM_ReadWholeAgilentRun(benchmark::State& state) {
  auto path = testing_support::test_data_path("agilent-msd/pyms-GC01_0812_066.D/DATA.MS");
  if (!path) {
    state.SkipWithError("no test data");
    return;
  }
  long points = 0;
  int scans = 0;
  for (auto _ : state) {
    DataFileContext data;
    data.file = open_own_data_file(path->c_str());
    data.mass_defect_offset = 0.351;
    if (data.file == nullptr || read_ms_header(&data, nullptr, 0) != 1) {
      state.SkipWithError("cannot open the run");
      return;
    }
    scans = data.scan_count;
    for (int scan = 0; scan < data.scan_count; ++scan) {
      int stored = read_ms_scan_number(&data, scan);
      // A negative answer is a failure, otherwise it is the number of points stored. The stream is
      // closed by hand before leaving.
      if (stored < 0) {
        std::fclose(data.file);
        state.SkipWithError("a scan does not read");
        return;
      }
      points += stored;
    }
    std::fclose(data.file);
  }
  benchmark::DoNotOptimize(points);
  state.counters["scans_per_run"] = scans;
  // The points add up over the iterations, so the sum is divided by their number.
  state.counters["points_per_run"] = static_cast<double>(points) / state.iterations();
}
BENCHMARK(BM_ReadWholeAgilentRun)->Unit(benchmark::kMillisecond);

}  // namespace
