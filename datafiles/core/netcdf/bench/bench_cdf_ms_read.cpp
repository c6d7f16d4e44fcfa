// Reading every scan of the real petrol run through the data-file library.
#include <benchmark/benchmark.h>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/test_data.h"

namespace {

// Times a full pass over a stored GC-MS run: open, read the header, then read each scan by its
// number, counted from 1. The library object is made inside the timed loop, so opening and tearing
// down count as well. A missing or unreadable run is reported as an error instead of a time.
void BM_ReadAllScansOfAgilentRun(benchmark::State& state) {
  const auto path = testing_support::test_data_path("andi-netcdf/cheminfo-agilent-gcms.cdf");
  if (!path) {
    state.SkipWithError("no test data");
    return;
  }
  long points = 0;
  for (auto _ : state) {
    dorax::DataFileLibrary library;
    if (library.ReadFileOpen(path->c_str(), kFormatNetCdfMs) != 0) {
      state.SkipWithError("cannot open");
      return;
    }
    HeaderInfo header{};
    ReadRequest request = testing_support::request_from_one(0, kTimeUnitMinutes);
    library.ReadHeaderInfo(&header, &request);
    // Starts again in each pass, so the counter shows the points of one pass and not a sum over
    // the iterations.
    points = 0;
    for (int number = 1; number <= header.scanCount; ++number) {
      ScanRecord record{};
      request.number = number;
      if (library.ReadRecord(&record, &request) == 0) points += record.pointCount;
    }
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_ReadAllScansOfAgilentRun)->Unit(benchmark::kMillisecond);

}  // namespace
