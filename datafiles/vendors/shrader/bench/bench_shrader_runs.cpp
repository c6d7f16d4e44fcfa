// The reference run encoded as Shrader/GCMate runs in both layouts: the first header read, which
// builds the scan table, and every scan read through the library's exports.
#include <benchmark/benchmark.h>

#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/bench/export_reads.h"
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
  vendor_bench::TimeExportReads(
      state, copies.ready ? copies.folder.file(name) : "", kFormatShrader,
      scans ? vendor_bench::ScanReads::kRecords : vendor_bench::ScanReads::kNone);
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
