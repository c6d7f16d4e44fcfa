// The reference run encoded as Finnigan INCOS, Finnigan ICIS and Inficon runs, every scan of
// each read through the library's exports, and the INCOS open timed apart.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/bench/export_reads.h"
#include "datafiles/vendors/finnigan_icis/tests/icis_fixture.h"
#include "datafiles/vendors/finnigan_incos/tests/incos_fixture.h"
#include "datafiles/vendors/inficon/tests/hap_fixture.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "platform/testing/temp_dir.h"

namespace {

struct Copies {
  testing_support::TempDir folder;
  bool ready = false;
};

// Each encoding once: INCOS with 16-bit steps and summed totals, INCOS with 24-bit steps and
// stored totals, ICIS of 8- and 10-byte points, Inficon.
Copies& ReferenceCopies() {
  static Copies copies;
  static bool tried = false;
  if (tried) return copies;
  tried = true;
  const auto scans = vendor_testing::ReadReferenceRun();
  if (!scans) return copies;
  const incos_testing::RunFiles summed = incos_testing::EncodeReferenceRun(*scans, 4, false);
  copies.folder.write("summed.mi", summed.data);
  copies.folder.write("summed.mx", summed.index);
  const incos_testing::RunFiles stored = incos_testing::EncodeReferenceRun(*scans, 3, true);
  copies.folder.write("stored.mi", stored.data);
  copies.folder.write("stored.mx", stored.index);
  copies.folder.write("float.dat", icis_testing::EncodeReferenceRun(*scans, 8));
  copies.folder.write("double.dat", icis_testing::EncodeReferenceRun(*scans, 10));
  const hap_testing::RunFiles inficon = hap_testing::EncodeReferenceRun(*scans);
  copies.folder.write("run.acq", inficon.data);
  copies.folder.write("run.idx", inficon.index);
  copies.ready = true;
  return copies;
}

// Opens `name` as format `id` and reads its header, and with `scans` every scan after it.
void ReadCopy(benchmark::State& state, const char* name, std::int16_t id, bool scans) {
  Copies& copies = ReferenceCopies();
  vendor_bench::TimeExportReads(
      state, copies.ready ? copies.folder.file(name) : "", id,
      scans ? vendor_bench::ScanReads::kRecords : vendor_bench::ScanReads::kNone);
}

void BM_ReadIncosSummedTotals(benchmark::State& state) {
  ReadCopy(state, "summed.mx", kFormatIncos, true);
}
void BM_ReadIncosStoredTotals(benchmark::State& state) {
  ReadCopy(state, "stored.mx", kFormatIncos, true);
}
void BM_OpenIncosSummedTotals(benchmark::State& state) {
  ReadCopy(state, "summed.mx", kFormatIncos, false);
}
void BM_OpenIncosStoredTotals(benchmark::State& state) {
  ReadCopy(state, "stored.mx", kFormatIncos, false);
}
void BM_ReadIcisFloatMasses(benchmark::State& state) {
  ReadCopy(state, "float.dat", kFormatIcis, true);
}
void BM_ReadIcisDoubleMasses(benchmark::State& state) {
  ReadCopy(state, "double.dat", kFormatIcis, true);
}
void BM_ReadInficon(benchmark::State& state) {
  ReadCopy(state, "run.idx", kFormatInficon, true);
}
BENCHMARK(BM_ReadIncosSummedTotals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIncosStoredTotals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenIncosSummedTotals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenIncosStoredTotals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIcisFloatMasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIcisDoubleMasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInficon)->Unit(benchmark::kMillisecond);

}  // namespace
