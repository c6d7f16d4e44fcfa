// Opening and reading, point by point through the exports, a 1,000,000-point ChromPerfect file.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <string>

#include "datafiles/core/exports.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/temp_dir.h"

namespace {

// Times a complete read of one long signal file: each iteration opens it, reads the header,
// fetches the points one at a time by number and closes it. The file is written once before the
// timed loop, so writing does not count. The exports take no file handle, so open, reads and close
// have to follow each other in that order.
constexpr int kPoints = 1000000;

// Writes the file through the exports: 10 points per second.
bool WriteLongRun(const std::string& path) {
  if (WriteFileOpen(path.c_str(), kFormatChromPerfect) != 0) return false;
  HeaderInfo header{};
  header.scanCount = kPoints;
  if (FillHeaderInfo(&header) != 0) return false;
  for (int i = 0; i < kPoints; ++i) {
    double values[2] = {static_cast<double>(i % 1000), DBL_MAX};
    // A step of 100 ms gives the 10 points per second.
    SignalPoint point{i * 100.0, values};
    if (WriteSignal(&point) != 0) return false;
  }
  return WriteFileClose() == 0;
}

void BM_ReadMillionPointChromPerfectFile(benchmark::State& state) {
  testing_support::TempDir dir;
  const std::string path = dir.file("LONG.01R");
  if (!WriteLongRun(path)) {
    state.SkipWithError("cannot write the file");
    return;
  }
  double sum = 0;
  for (auto _ : state) {
    if (ReadFileOpen(path.c_str(), kFormatChromPerfect) != 0) {
      state.SkipWithError("cannot open");
      return;
    }
    ReadRequest request = testing_support::request_from_one(0);
    HeaderInfo header{};
    ReadHeaderInfo(&header, &request);
    sum = 0;
    double value = 0;
    SignalPoint point{0, &value};
    // Point numbers start at 1, so the last one equals the scan count.
    for (int number = 1; number <= header.scanCount; ++number) {
      request.number = number;
      if (ReadSignal(&point, &request) == 0) sum += value;
    }
    ReadFileClose();
    // Keeps the sum in use, so that the compiler cannot drop the work that produces it.
    benchmark::DoNotOptimize(sum);
  }
  state.counters["points"] = kPoints;
}
BENCHMARK(BM_ReadMillionPointChromPerfectFile)->Unit(benchmark::kMillisecond);

}  // namespace
