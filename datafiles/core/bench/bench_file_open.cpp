// What every open of a data file pays before its format reads anything: the format-table refresh,
// the format objects and the main input, then the close; and the refresh alone, as a listing of
// the supported formats pays it.
#include <benchmark/benchmark.h>

#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "platform/testing/temp_dir.h"

namespace {

void BM_OpenAndCloseAsciiFile(benchmark::State& state) {
  testing_support::TempDir folder;
  const std::string path = folder.write("trace.txt", "0.0\t1.0\r\n0.1\t2.0\r\n");
  dorax::DataFileLibrary library;
  for (auto _ : state) {
    if (library.ReadFileOpen(path.c_str(), kFormatAscii) != kStatusOk) {
      state.SkipWithError("cannot open");
      return;
    }
    library.ReadFileClose();
  }
}

void BM_ListSupportedFormats(benchmark::State& state) {
  dorax::DataFileLibrary library;
  for (auto _ : state) {
    std::int16_t flags = 0;
    for (std::int16_t index = 0; index < kFormatCount; ++index)
      benchmark::DoNotOptimize(library.GetSupportedFormatInfo(index, nullptr, nullptr, &flags));
  }
  state.SetItemsProcessed(state.iterations() * kFormatCount);
}

BENCHMARK(BM_OpenAndCloseAsciiFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListSupportedFormats)->Unit(benchmark::kMicrosecond);

}  // namespace
