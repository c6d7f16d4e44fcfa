// Indexing and reading every scan of a 6,000-scan simulated run (m/z 40-400) written as .MSF, and
// of the same run written as DATA.MS through the ChemStation reader.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/input/ms_reader.h"
#include "main/engine/input/msf_reader.h"
#include "main/engine/run/testing/simulated_run.h"
#include "platform/testing/temp_dir.h"

namespace {

// Times how long the two readers take to open, index and read a whole run, so that their speeds
// can be compared on the same simulated data. The files are made once, on first use and before the
// timed loop, and serve both benchmarks. Each timed pass starts with a new DataFileContext, opens
// the file, reads the header, goes through all scans in order and closes the file.
constexpr int kScans = 6000;

// The run in both formats, written once into a private folder.
struct SimulatedFiles {
  // Declared before the paths because the constructor writes into this folder, and destroyed after
  // them.
  testing_support::TempDir dir;
  std::string msf;
  std::string data_ms;

  // The library and simul.dat have to be in the folder before a run is made from them. If making a
  // format fails, its path stays empty, and the benchmark for that format reports an error instead
  // of timing.
  SimulatedFiles() {
    const std::string library = dir.write("example.msl", example_library_text(example_compounds()));
    dir.write("simul.dat", simul_dat_text(spread_components(6, kScans, 100000)));
    SimulatedRunShape shape;
    shape.scans = kScans;
    shape.low_mz = 40;
    shape.high_mz = 400;
    std::string bytes;
    if (make_simulated_run(shape, library, dir.path(), SimulatedRunFormat::kMsf, &bytes) > 0)
      msf = dir.write("RUN.MSF", bytes);
    if (make_simulated_run(shape, library, dir.path(), SimulatedRunFormat::kDataMs, &bytes) > 0)
      data_ms = dir.write("RUN.D/DATA.MS", bytes);
  }
};

// The static local is built at the first call. Both benchmarks make that call ahead of their loop,
// which keeps the simulation out of the measured time.
const SimulatedFiles& files() {
  static const SimulatedFiles made;
  return made;
}

// The point total is used nowhere else; handing it to DoNotOptimize keeps the compiler from
// dropping the work that produces it. The rate is scans per pass times passes, divided by the
// measured time.
void report(benchmark::State& state, int scans, long points) {
  benchmark::DoNotOptimize(points);
  state.counters["scans_per_run"] = scans;
  state.counters["scans_per_second"] =
      benchmark::Counter(static_cast<double>(scans) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_IndexAndReadMsfRun(benchmark::State& state) {
  if (files().msf.empty()) {
    state.SkipWithError("the simulated run cannot be made");
    return;
  }
  std::vector<std::int32_t> positions;
  long points = 0;
  int scans = 0;
  for (auto _ : state) {
    DataFileContext data;
    data.file = open_own_data_file(files().msf.c_str());
    // These limits enclose the run's whole range of 40 to 400.
    data.low_mz = 2;
    data.high_mz = 2000;
    // The MSF header reader returns the number of scans, so a run that was only partly indexed
    // also counts as a failure. The file is a plain handle that nothing closes by itself: every
    // way out of the loop after a successful open has to close it.
    if (data.file == nullptr || read_msf_header(&data, positions) != kScans) {
      if (data.file != nullptr) std::fclose(data.file);
      state.SkipWithError("cannot open the run");
      return;
    }
    scans = data.scan_count;
    for (int scan = 0; scan < data.scan_count; ++scan) {
      if (read_msf_scan(&data, scan) < 0) {
        std::fclose(data.file);
        state.SkipWithError("a scan does not read");
        return;
      }
      points += data.point_count;
    }
    std::fclose(data.file);
  }
  report(state, scans, points);
}
BENCHMARK(BM_IndexAndReadMsfRun)->Unit(benchmark::kMillisecond);

void BM_IndexAndReadDataMsRun(benchmark::State& state) {
  if (files().data_ms.empty()) {
    state.SkipWithError("the simulated run cannot be made");
    return;
  }
  std::vector<std::int32_t> positions;
  long points = 0;
  int scans = 0;
  for (auto _ : state) {
    DataFileContext data;
    data.file = open_own_data_file(files().data_ms.c_str());
    // Success is 1 here, not the scan count as with the MSF header.
    if (data.file == nullptr || read_ms_header(&data, nullptr, 0) != 1) {
      if (data.file != nullptr) std::fclose(data.file);
      state.SkipWithError("cannot open the run");
      return;
    }
    // The run's table of record positions, which the reader fills from the directory.
    positions.assign(static_cast<std::size_t>(data.scan_count), 0);
    // The table can be sized only after the header has given scan_count, and must be in place
    // before the first scan is read. The context holds a bare pointer into the vector, so the
    // vector must not be resized while scans are being read.
    data.scan_positions = positions.data();
    data.table_length = data.scan_count;
    scans = data.scan_count;
    for (int scan = 0; scan < data.scan_count; ++scan) {
      // This reader returns the number of points itself, where the MSF loop takes it from the
      // context; a negative value means failure, while an empty scan with 0 points is accepted.
      const int stored = read_ms_scan_number(&data, scan);
      if (stored < 0) {
        std::fclose(data.file);
        state.SkipWithError("a scan does not read");
        return;
      }
      points += stored;
    }
    std::fclose(data.file);
  }
  report(state, scans, points);
}
BENCHMARK(BM_IndexAndReadDataMsRun)->Unit(benchmark::kMillisecond);

}  // namespace
