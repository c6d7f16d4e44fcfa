// Opening the real JCAMP-DX NTUPLES run and reading every page through the exports: the record and
// the total intensity of each.
#include <benchmark/benchmark.h>

#include <string>

#include "datafiles/core/exports.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/test_data.h"

namespace {

// Each iteration opens the run, takes the page count from the header, reads pages 1 to that count
// and closes the file again, so the time covers opening and parsing as well as the page reads.
void BM_ReadEveryPageOfTheRealJcampRun(benchmark::State& state) {
  const auto path = testing_support::test_data_path("jcamp/pyms-gc01_0812_066.jdx");
  if (!path) {
    state.SkipWithError("no test data");
    return;
  }
  double sum = 0;
  int pages = 0;
  for (auto _ : state) {
    if (ReadFileOpen(path->c_str(), kFormatJcampMs) != 0) {
      state.SkipWithError("cannot open");
      return;
    }
    ReadRequest request = testing_support::request_from_one(0);
    HeaderInfo header{};
    ReadHeaderInfo(&header, &request);
    pages = header.scanCount;
    sum = 0;
    for (int number = 1; number <= pages; ++number) {
      request = testing_support::request_from_one(number);
      ScanRecord record{};
      // A page that fails adds nothing to the sum and does not stop the run.
      if (ReadRecord(&record, &request) == 0) sum += record.pointCount;
      double total = 0;
      SignalPoint point{0, &total};
      if (ReadSignal(&point, &request) == 0) sum += total;
    }
    ReadFileClose();
    // Handing the sum over keeps the compiler from dropping the reads' results as unused.
    benchmark::DoNotOptimize(sum);
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ReadEveryPageOfTheRealJcampRun)->Unit(benchmark::kMillisecond);

}  // namespace
