// The reference run encoded as Shrader/GCMate runs in both layouts: the first header read, which
// builds the scan table, and every scan read through the library's exports.
#include <benchmark/benchmark.h>

#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/exports.h"
#include "datafiles/vendors/shrader/tests/shrader_fixture.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "platform/testing/temp_dir.h"

namespace {

struct Copies {
  testing_support::TempDir folder;
  bool ready = false;
};

Copies& ShraderCopies() {
  static Copies copies;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto run = vendor_testing::ReadReferenceRun()) {
      const auto scans = shrader_testing::ScansOf(*run);
      copies.folder.write("block.lrp", shrader_testing::BuildBlockRun(scans));
      copies.folder.write("chained.lrp", shrader_testing::BuildChainedRun(scans));
      copies.ready = true;
    }
  }
  return copies;
}

// Opens the copy and reads its header; with `scans`, every scan as well.
void ReadCopy(benchmark::State& state, const char* name, bool scans) {
  Copies& copies = ShraderCopies();
  if (!copies.ready) {
    state.SkipWithError("no test data");
    return;
  }
  const std::string path = copies.folder.file(name);
  long points = 0;
  for (auto _ : state) {
    if (ReadFileOpen(path.c_str(), kFormatShrader) != kStatusOk) {
      state.SkipWithError("cannot open");
      return;
    }
    ReadRequest request{};
    request.numberFromOne = 1;
    HeaderInfo header{};
    ReadHeaderInfo(&header, &request);
    points = 0;
    for (int number = 1; scans && number <= header.scanCount; ++number) {
      ScanRecord record{};
      request.number = number;
      if (ReadRecord(&record, &request) == kStatusOk) points += record.pointCount;
    }
    ReadFileClose();
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}

void BM_ShraderBlockFirstHeader(benchmark::State& state) {
  ReadCopy(state, "block.lrp", false);
}
void BM_ShraderChainedFirstHeader(benchmark::State& state) {
  ReadCopy(state, "chained.lrp", false);
}
void BM_ShraderBlockEveryScan(benchmark::State& state) {
  ReadCopy(state, "block.lrp", true);
}
void BM_ShraderChainedEveryScan(benchmark::State& state) {
  ReadCopy(state, "chained.lrp", true);
}

BENCHMARK(BM_ShraderBlockFirstHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShraderChainedFirstHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShraderBlockEveryScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShraderChainedEveryScan)->Unit(benchmark::kMillisecond);

}  // namespace
