// Header, open and every scan of a 6,000-scan mzXML run of 400 points a scan through the gateway.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "outside/gateway/gcms_gate.h"
#include "outside/gateway/tests/mz_run_writer.h"
#include "platform/testing/temp_dir.h"

namespace {

constexpr int kMzRunType = 19;

// Masses run from 40 to 399.1 and abundances from 100 to 1090, shifted by 7 from scan to scan so
// that the scans differ.
std::string long_run(bool zlib) {
  std::vector<WrittenScan> scans(6000);
  for (int s = 0; s < 6000; ++s) {
    scans[s].seconds = 60 + 0.5 * s;
    for (int k = 0; k < 400; ++k) {
      scans[s].masses.push_back(40 + k * 0.9);
      scans[s].abundances.push_back(100 + (s * 7 + k) % 991);
    }
  }
  return mzxml_document(scans, {32, zlib});
}

void BM_ReadLongMzXmlRun(benchmark::State& state) {
  // The run is written once, outside the timed loop.
  testing_support::TempDir dir;
  const std::string path = dir.write("long.mzXML", long_run(state.range(0) != 0));
  auto data = std::make_unique<DataFileContext>();
  // The context borrows the characters of `path`, which must outlive its use.
  data->path = path.c_str();
  long points = 0;
  for (auto _ : state) {
    char description[80];
    int handle = 0;
    // The order matters: the open takes over the run that the header call parsed, so each pass
    // parses the file once.
    if (read_gcmsObjHeader(data.get(), kMzRunType, description, sizeof description) != 0 ||
        open_gcmsObj(&handle, kMzRunType, path.c_str()) != 0) {
      state.SkipWithError("the run does not open");
      return;
    }
    for (int scan = 0; scan < data->scan_count; ++scan) {
      if (read_gcmsObjScan(data.get(), handle, scan) != 0) {
        state.SkipWithError("a scan does not read");
        return;
      }
      points += data->point_count;
    }
    // Frees the pass's run; otherwise every pass would leave 6,000 scans in memory.
    close_gcmsObj(handle);
  }
  benchmark::DoNotOptimize(points);
  state.SetLabel(state.range(0) != 0 ? "zlib" : "plain");
}
BENCHMARK(BM_ReadLongMzXmlRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
