// Reading every scan of a RAW function through the reading caches: the real SIR run (spectra,
// the TIC chromatogram and one trace) and generated centroid functions of 10,000 and 100,000
// scans of 200 points, with the index and data reads each pass makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"
#include "rawreader/mirell_exports.h"
#include "rawreader/raw_files.h"
#include "rawreader/tests/raw_set_writer.h"

namespace {

using namespace rawreader;

constexpr int kPoints = 200;

// Reads every scan's spectrum, the TIC and one trace of function 1 of `folder`.
void read_all(benchmark::State& state, const std::string& folder, bool traces) {
  RawHandlesInit();
  std::int32_t handle = -1;
  if (RawReadOpen(folder.c_str(), &handle) != 0) {
    state.SkipWithError("cannot open the data set");
    return;
  }
  RawFuncInfo info{};
  RawReadFuncInfo(handle, 1, &info, nullptr);
  const std::int32_t scans = info.scan_count;
  std::vector<float> masses(kPoints), intensities(kPoints), chrom(scans);
  RawMassWindow window{533.5f, 534.5f, 0, 0};
  std::uint64_t index_reads = 0, data_reads = 0;
  for (auto _ : state) {
    RawReadFuncInit(handle, 1, 0, &info, nullptr);
    std::uint64_t index0 = RawCompFileReads(RawCompSlot(kFuncIndex, 1));
    std::uint64_t data0 = RawCompFileReads(RawCompSlot(kFuncData, 1));
    for (std::int32_t s = 1; s <= scans; ++s) {
      // The statistics first: a caller asks for no more points than the scan holds.
      RawScanStats stats{};
      std::int32_t count = 0;
      RawReadSpectrum(handle, 1, 0, s, 1, &count, &stats, nullptr, nullptr);
      count = std::min<std::int32_t>(kPoints, stats.points & 0x3FFFFF);
      RawReadSpectrum(handle, 1, 0, s, 1, &count, nullptr, masses.data(), intensities.data());
      benchmark::DoNotOptimize(intensities.data());
    }
    if (traces) {
      RawReadChrom(handle, 1, 0, 1, scans, chrom.data(), nullptr, 1);
      RawTraceSpec trace{0, 1, &window};
      float* values = chrom.data();
      RawReadChromTraces(handle, 1, 0, 1, scans, 1, &trace, &values, nullptr);
    }
    index_reads = RawCompFileReads(RawCompSlot(kFuncIndex, 1)) - index0;
    data_reads = RawCompFileReads(RawCompSlot(kFuncData, 1)) - data0;
    RawReadFuncEnd(handle, 1, 0);
  }
  RawReadClose(handle);
  state.counters["scans"] = scans;
  state.counters["index_reads"] = static_cast<double>(index_reads);
  state.counters["data_reads"] = static_cast<double>(data_reads);
  state.counters["per_scan"] =
      benchmark::Counter(static_cast<double>(scans), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_RealSirRun(benchmark::State& state) {
  auto path = testing_support::test_data_path("vendor-other/rainbow-indigo.raw");
  if (!path) {
    state.SkipWithError("no test data");
    return;
  }
  read_all(state, *path, true);
}
BENCHMARK(BM_RealSirRun)->Unit(benchmark::kMillisecond);

// A function of `scans` compressed-centroid scans of 200 points each.
void BM_GeneratedCentroidFunction(benchmark::State& state) {
  testing_support::TempDir dir;
  const auto scans = static_cast<std::uint32_t>(state.range(0));
  testing::write_data_set(dir.path(), "$$ Acquired Name: B\r\n");
  std::string data(static_cast<std::size_t>(scans) * kPoints * 4, '\0');
  std::string index;
  index.reserve(static_cast<std::size_t>(scans) * 22);
  for (std::uint32_t s = 0; s < scans; ++s) {
    for (int p = 0; p < kPoints; ++p)
      testing::put_u32(data, (static_cast<std::size_t>(s) * kPoints + p) * 4,
                       static_cast<std::uint32_t>((100 + p) * 128) << 11 | 5u << 3);
    index += testing::index_entry_bytes(s * kPoints * 4, kPoints, 1000, 0.001f * s);
  }
  testing::write_file(dir.path(), "_FUNC001.DAT", data);
  testing::write_file(dir.path(), "_FUNC001.IDX", index);
  read_all(state, dir.path(), false);
}
BENCHMARK(BM_GeneratedCentroidFunction)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
