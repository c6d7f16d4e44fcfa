// Speed of rebuilding the CID file of the real EI library as stored (1,722 records) and of the
// same text repeated 20 times (34,440 records, each ID's spectra spread over the whole file).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "main/libraries/cid_rebuild.h"
#include "platform/testing/msp_library.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

struct BenchLibrary {
  explicit BenchLibrary(int copies) {
    auto gz = testing_support::test_data_path("msp-libraries/massbank-EI-ccby-ccbysa.msp.gz");
    if (!gz) return;
    auto text = library_support::read_gzip_file(*gz);
    if (!text) return;
    std::string library;
    for (int i = 0; i < copies; ++i) library += *text;
    path = dir.write("massbank.MSL", library);
  }
  testing_support::TempDir dir;
  std::string path;
};

const BenchLibrary& bench_library(int copies) {
  static std::map<int, std::unique_ptr<BenchLibrary>> libraries;
  auto& library = libraries[copies];
  if (!library) library = std::make_unique<BenchLibrary>(copies);
  return *library;
}

void BM_RebuildCid(benchmark::State& state) {
  const BenchLibrary& library = bench_library(static_cast<int>(state.range(0)));
  if (library.path.empty()) {
    state.SkipWithError("no test data");
    return;
  }
  for (auto _ : state) {
    std::filesystem::remove(library.dir.file("massbank.CID"));
    if (rebuild_cid_file(library.path, "") != kRebuildDone) {
      state.SkipWithError("rebuild failed");
      return;
    }
  }
}
BENCHMARK(BM_RebuildCid)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
