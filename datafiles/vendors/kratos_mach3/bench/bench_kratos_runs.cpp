// Reading every scan of the reference run encoded as Kratos Mach3 families through the library's
// exports, and the first header request of a family without a TIC trace, which reads every scan.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/bench/export_reads.h"
#include "datafiles/vendors/kratos_mach3/tests/mach3_reference_family.h"
#include "platform/testing/temp_dir.h"

namespace {

using mach3_testing::Encoding;

struct Copies {
  testing_support::TempDir folder;
  std::map<Encoding, std::string> paths;
};

const Copies* FamilyCopies() {
  static Copies copies;
  static bool ready = false;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto scans = vendor_testing::ReadReferenceRun()) {
      const std::pair<Encoding, const char*> encodings[] = {{Encoding::kExactWithTic, "1001"},
                                                            {Encoding::kExactAlone, "1002"},
                                                            {Encoding::kNominal, "1003"}};
      for (const auto& [encoding, base] : encodings) {
        for (const auto& [name, bytes] :
             mach3_testing::BuildFamily(mach3_testing::ReferenceFamily(*scans, encoding), base))
          copies.folder.write(name, bytes);
        copies.paths[encoding] = copies.folder.file(std::string(base) + ".run");
      }
      ready = true;
    }
  }
  return ready ? &copies : nullptr;
}

// The path of the family written in `encoding`, or nothing without test data.
std::string FamilyPath(Encoding encoding) {
  const Copies* copies = FamilyCopies();
  return copies != nullptr ? copies->paths.at(encoding) : std::string();
}

void ReadEveryScan(benchmark::State& state, Encoding encoding) {
  vendor_bench::TimeExportReads(state, FamilyPath(encoding), kFormatKratos,
                                vendor_bench::ScanReads::kRecords);
}

// The open and the first header request alone: without ".tic" this reads every scan.
void FirstHeader(benchmark::State& state, Encoding encoding) {
  vendor_bench::TimeExportReads(state, FamilyPath(encoding), kFormatKratos,
                                vendor_bench::ScanReads::kNone);
}

void BM_ReadKratosExactWithTic(benchmark::State& state) {
  ReadEveryScan(state, Encoding::kExactWithTic);
}
void BM_ReadKratosExactAlone(benchmark::State& state) {
  ReadEveryScan(state, Encoding::kExactAlone);
}
void BM_ReadKratosNominal(benchmark::State& state) {
  ReadEveryScan(state, Encoding::kNominal);
}
void BM_FirstHeaderExactWithTic(benchmark::State& state) {
  FirstHeader(state, Encoding::kExactWithTic);
}
void BM_FirstHeaderExactAlone(benchmark::State& state) {
  FirstHeader(state, Encoding::kExactAlone);
}
void BM_FirstHeaderNominal(benchmark::State& state) {
  FirstHeader(state, Encoding::kNominal);
}
BENCHMARK(BM_ReadKratosExactWithTic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadKratosExactAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadKratosNominal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstHeaderExactWithTic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstHeaderExactAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstHeaderNominal)->Unit(benchmark::kMillisecond);

}  // namespace
