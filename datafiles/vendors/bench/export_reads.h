// Timing a vendor file read through the library's exports as a caller reads it: the open, the
// header, every scan's record or signal, the close.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/exports.h"

namespace vendor_bench {

enum class ScanReads {
  kNone,     // the open and the header alone
  kRecords,  // every scan's record; counts the points read
  kSignals,  // every scan's signal; counts their sum as "tic"
};

// Each iteration opens `path` as format `id`, reads its header (with `channels` for signals)
// and, as `reads` asks, every scan, then closes. An empty path means there is no test data; a
// failed open or header read stops the benchmark as well.
inline void TimeExportReads(benchmark::State& state, const std::string& path, std::int16_t id,
                            ScanReads reads, std::int16_t* channels = nullptr) {
  if (path.empty()) {
    state.SkipWithError("no test data");
    return;
  }
  long points = 0;
  double sum = 0;
  for (auto _ : state) {
    if (ReadFileOpen(path.c_str(), id) != kStatusOk) {
      state.SkipWithError("cannot open");
      return;
    }
    ReadRequest request{};
    request.numberFromOne = 1;
    request.channels = channels;
    HeaderInfo header{};
    if (ReadHeaderInfo(&header, &request) != kStatusOk) {
      ReadFileClose();
      state.SkipWithError("cannot read the header");
      return;
    }
    points = 0;
    sum = 0;
    for (int number = 1; reads != ScanReads::kNone && number <= header.scanCount; ++number) {
      request.number = number;
      if (reads == ScanReads::kRecords) {
        ScanRecord record{};
        if (ReadRecord(&record, &request) == kStatusOk) points += record.pointCount;
      } else {
        double value = 0;
        SignalPoint point{0, &value};
        if (ReadSignal(&point, &request) == kStatusOk) sum += value;
      }
    }
    ReadFileClose();
    benchmark::DoNotOptimize(points);
    benchmark::DoNotOptimize(sum);
  }
  if (reads == ScanReads::kRecords) state.counters["points"] = static_cast<double>(points);
  if (reads == ScanReads::kSignals) state.counters["tic"] = sum;
}

}  // namespace vendor_bench
