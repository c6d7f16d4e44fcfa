// Reading every point of a Varian Star run holding the TIC trace of the reference run through the
// library's exports.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/exports.h"
#include "datafiles/vendors/testing/reference_run.h"
#include "datafiles/vendors/varian_star/tests/star_fixture.h"
#include "platform/testing/temp_dir.h"

namespace {

struct Copy {
  testing_support::TempDir folder;
  std::string path;
};

const Copy* TraceCopy() {
  static Copy copy;
  static bool ready = false;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (auto scans = vendor_testing::ReadReferenceRun()) {
      double largest = 1;
      for (const auto& scan : *scans) largest = std::max(largest, scan.totalIntensity);
      std::vector<star_testing::StarPoint> points;
      for (const auto& scan : *scans) {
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
  if (copy == nullptr) {
    state.SkipWithError("no test data");
    return;
  }
  double sum = 0;
  for (auto _ : state) {
    if (ReadFileOpen(copy->path.c_str(), kFormatVarianStar) != kStatusOk) {
      state.SkipWithError("cannot open");
      return;
    }
    std::int16_t channels[] = {1, 0};
    ReadRequest request{};
    request.numberFromOne = 1;
    request.channels = channels;
    HeaderInfo header{};
    ReadHeaderInfo(&header, &request);
    sum = 0;
    for (int number = 1; number <= header.scanCount; ++number) {
      double value = 0;
      SignalPoint point{0, &value};
      request.number = number;
      if (ReadSignal(&point, &request) == kStatusOk) sum += value;
    }
    ReadFileClose();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadStarTrace)->Unit(benchmark::kMillisecond);

}  // namespace
