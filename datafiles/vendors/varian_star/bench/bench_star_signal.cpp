// Reading every point of a Varian Star run holding the TIC trace of the reference run through the
// library's exports.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/bench/export_reads.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "datafiles/vendors/varian_star/tests/star_fixture.h"
#include "platform/testing/temp_dir.h"

namespace {

// The folder object stays beside the path so that both live equally long; TraceCopy keeps one Copy
// in a static, and repeated runs of the benchmark read the same file.
struct Copy {
  testing_support::TempDir folder;
  std::string path;
};

// `tried` is separate from `ready` so that a missing reference run is looked for once; later calls
// return null at once.
const Copy* TraceCopy() {
  static Copy copy;
  static bool ready = false;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto scans = vendor_testing::ReadReferenceRun()) {
      // Starting from 1 keeps the division below defined when no scan has any intensity.
      double largest = 1;
      for (const auto& scan : *scans) largest = std::max(largest, scan.totalIntensity);
      std::vector<star_testing::StarPoint> points;
      for (const auto& scan : *scans) {
        // Scales the largest scan to 1e8 millionths, which is the reader's limit of 100: with a
        // largest of 200, a scan of 50 is stored as 25000000.
        const auto tic =
            static_cast<std::int32_t>(std::lround(scan.totalIntensity / largest * 1e8));
        points.push_back({tic, tic / 2, tic / 4});
      }
      copy.path = copy.folder.write("trace.run", star_testing::BuildStar(points));
      ready = true;
    }
  }
  return ready ? &copy : nullptr;
}

void BM_ReadStarTrace(benchmark::State& state) {
  const Copy* copy = TraceCopy();
  std::int16_t channels[] = {1, 0};
  vendor_bench::TimeExportReads(state, copy != nullptr ? copy->path : std::string(),
                                kFormatVarianStar, vendor_bench::ScanReads::kSignals, channels);
}
BENCHMARK(BM_ReadStarTrace)->Unit(benchmark::kMillisecond);

}  // namespace
