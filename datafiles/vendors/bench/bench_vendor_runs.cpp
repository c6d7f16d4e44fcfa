// Writing the reference run as Finnigan GCQ and ITDS copies, and reading every scan of each
// copy through the library's exports.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/bench/export_reads.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "platform/testing/temp_dir.h"

namespace {

// The scans stay in memory for the write benchmarks, and the folder object lives as long as the
// files the read benchmarks open. The flag is true only when both copies were written.
struct Copies {
  std::vector<vendor_testing::ReferenceScan> scans;
  testing_support::TempDir folder;
  bool ready = false;
};

// Builds the copies on the first call and hands out the same object afterwards. The flag is set
// before the attempt, so a failure is not repeated by each benchmark; they find `ready` false and
// skip.
Copies& ReferenceCopies() {
  static Copies copies;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto scans = vendor_testing::ReadReferenceRun()) {
      copies.scans = std::move(*scans);
      copies.ready =
          vendor_testing::WriteRun(copies.folder.file("copy.ms"), kFormatGcq, copies.scans) == 0 &&
          vendor_testing::WriteRun(copies.folder.file("copy.dat"), kFormatItds, copies.scans) == 0;
    }
  }
  return copies;
}

// An empty path tells TimeExportReads to skip. The copies are made before its timing loop starts,
// so their cost is not measured.
void ReadEveryScan(benchmark::State& state, const char* name, std::int16_t id) {
  Copies& copies = ReferenceCopies();
  vendor_bench::TimeExportReads(state, copies.ready ? copies.folder.file(name) : "", id,
                                vendor_bench::ScanReads::kRecords);
}

void WriteEveryScan(benchmark::State& state, const char* name, std::int16_t id) {
  Copies& copies = ReferenceCopies();
  if (!copies.ready) {
    state.SkipWithError("no test data");
    return;
  }
  // The prefix keeps this output apart from the copies the read benchmarks use. Each iteration
  // writes the same path again.
  const std::string path = copies.folder.file(std::string("written-") + name);
  for (auto _ : state) {
    if (vendor_testing::WriteRun(path, id, copies.scans) != kStatusOk) {
      state.SkipWithError("cannot write");
      // SkipWithError does not leave the loop by itself, so the return is needed.
      return;
    }
  }
}

// The name must match the one ReferenceCopies wrote for this format, since the read benchmarks
// open that file.
void BM_ReadGcqCopy(benchmark::State& state) {
  ReadEveryScan(state, "copy.ms", kFormatGcq);
}
void BM_ReadItdsCopy(benchmark::State& state) {
  ReadEveryScan(state, "copy.dat", kFormatItds);
}
void BM_WriteGcqCopy(benchmark::State& state) {
  WriteEveryScan(state, "copy.ms", kFormatGcq);
}
void BM_WriteItdsCopy(benchmark::State& state) {
  WriteEveryScan(state, "copy.dat", kFormatItds);
}
BENCHMARK(BM_ReadGcqCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadItdsCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGcqCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteItdsCopy)->Unit(benchmark::kMillisecond);

}  // namespace
