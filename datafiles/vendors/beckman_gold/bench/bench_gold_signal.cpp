// Reading every point of a Beckman Gold file holding the TIC trace of the reference run through
// the library's exports.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/beckman_gold/tests/gold_fixture.h"
#include "datafiles/vendors/bench/export_reads.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "platform/testing/temp_dir.h"

namespace {

struct Copy {
  testing_support::TempDir folder;
  std::string path;
};

const Copy* TicCopy() {
  static Copy copy;
  static bool ready = false;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto scans = vendor_testing::ReadReferenceRun()) {
      std::vector<float> tic;
      for (const auto& scan : *scans) tic.push_back(static_cast<float>(scan.totalIntensity));
      copy.path = copy.folder.write("tic.chr", gold_testing::BuildGold(tic));
      ready = true;
    }
  }
  return ready ? &copy : nullptr;
}

void BM_ReadGoldTic(benchmark::State& state) {
  const Copy* copy = TicCopy();
  vendor_bench::TimeExportReads(state, copy != nullptr ? copy->path : std::string(),
                                kFormatBeckmanGold, vendor_bench::ScanReads::kSignals);
}
// The open, the header and the close alone: what every read of a file pays before its points.
void BM_OpenGoldTic(benchmark::State& state) {
  const Copy* copy = TicCopy();
  vendor_bench::TimeExportReads(state, copy != nullptr ? copy->path : std::string(),
                                kFormatBeckmanGold, vendor_bench::ScanReads::kNone);
}
BENCHMARK(BM_ReadGoldTic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGoldTic)->Unit(benchmark::kMillisecond);

}  // namespace
