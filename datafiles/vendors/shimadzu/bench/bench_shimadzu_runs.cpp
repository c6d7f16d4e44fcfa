// The reference run encoded as a Shimadzu pair (points of type 1 and 12): the first header read,
// which reads every scan's time, and every scan read through the library's exports.
#include <benchmark/benchmark.h>

#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/bench/export_reads.h"
#include "datafiles/vendors/shimadzu/tests/sh_fixture.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "platform/testing/temp_dir.h"

namespace {

struct Copies {
  testing_support::TempDir folder;
  bool ready = false;
};

Copies& ShimadzuCopies() {
  static Copies copies;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto scans = vendor_testing::ReadReferenceRun()) {
      copies.folder.write("type1.r01", sh_testing::EncodeRun(*scans, 1));
      copies.folder.write("type12.r01", sh_testing::EncodeRun(*scans, 12));
      copies.folder.write("type1.d01", sh_testing::BuildDirectoryFile({}));
      copies.folder.write("type12.d01", sh_testing::BuildDirectoryFile({}));
      copies.ready = true;
    }
  }
  return copies;
}

// Opens the copy and reads its header; with `scans`, every scan as well.
void ReadCopy(benchmark::State& state, const char* name, bool scans) {
  Copies& copies = ShimadzuCopies();
  vendor_bench::TimeExportReads(
      state, copies.ready ? copies.folder.file(name) : "", kFormatShimadzu,
      scans ? vendor_bench::ScanReads::kRecords : vendor_bench::ScanReads::kNone);
}

void BM_ShimadzuFirstHeader(benchmark::State& state) {
  ReadCopy(state, "type1.r01", false);
}
void BM_ShimadzuType1EveryScan(benchmark::State& state) {
  ReadCopy(state, "type1.r01", true);
}
void BM_ShimadzuType12EveryScan(benchmark::State& state) {
  ReadCopy(state, "type12.r01", true);
}

BENCHMARK(BM_ShimadzuFirstHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShimadzuType1EveryScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShimadzuType12EveryScan)->Unit(benchmark::kMillisecond);

}  // namespace
