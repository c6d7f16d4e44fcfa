// Speed of rebuilding the CID file of the real EI library as stored (1,722 records) and of the
// same text repeated 20 times (34,440 records, each ID's spectra spread over the whole file).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "main/libraries/bench/massbank_copies.h"
#include "main/libraries/cid/cid_rebuild.h"

namespace {

using library_bench::massbank_copies;

void BM_RebuildCid(benchmark::State& state) {
  const auto& library = massbank_copies(static_cast<int>(state.range(0)));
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
