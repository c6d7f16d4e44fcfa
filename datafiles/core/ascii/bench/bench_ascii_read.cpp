// Opening a 100,000-row two-column ASCII table and reading it point by point through the
// data-file library.
#include <benchmark/benchmark.h>

#include <string>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/c_locale.h"
#include "platform/testing/temp_dir.h"

namespace {

// Times the whole path from opening the file to the last point: the text is built and written once
// outside the timed loop, while each iteration uses a fresh library, so the table is parsed again
// every time. The header read supplies the row count for the point loop.
constexpr int kRows = 100000;

void BM_ReadAsciiTablePointByPoint(benchmark::State& state) {
  testing_support::TempDir temp;
  std::string text = "Time,Signal\r\n";
  for (int row = 0; row < kRows; ++row)
    text += platform::format_c("%.3f,%.4f\r\n", row * 0.05, 1000.0 + (row % 977) * 0.125);
  const std::string path = temp.write("table.txt", text);
  double sum = 0;
  for (auto _ : state) {
    dorax::DataFileLibrary library;
    if (library.ReadFileOpen(path.c_str(), kFormatAscii) != 0) {
      state.SkipWithError("cannot open");
      return;
    }
    std::int16_t channels[] = {1, 0};
    ReadRequest request = testing_support::request_from_one(0, kTimeUnitSeconds);
    request.channels = channels;
    HeaderInfo header{};
    library.ReadHeaderInfo(&header, &request);
    sum = 0;
    for (int number = 1; number <= header.scanCount; ++number) {
      double value = 0;
      SignalPoint point{0, &value};
      request.number = number;
      if (library.ReadSignal(&point, &request) == 0) sum += value + point.time;
    }
    // Uses the sum, so the compiler cannot drop the reads that feed it.
    benchmark::DoNotOptimize(sum);
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_ReadAsciiTablePointByPoint)->Unit(benchmark::kMillisecond);

}  // namespace
