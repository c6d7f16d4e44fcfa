// Writing the scans of the real petrol run into a new netCDF file through the data-file library.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

// Measures how long it takes to write a whole GC-MS run to a new netCDF file. ReadRun first loads
// the scans into memory, outside the timed loop, so that reading does not count. Each pass then
// opens the output, announces the number of scans, writes them in order and closes the file. A
// scan keeps its own masses and abundances, because the pointers in its record lead into the
// library that read it, which is gone by then.
struct Scan {
  ScanRecord record;
  std::vector<double> masses;
  std::vector<double> abundances;
};

// Every scan of the run, with its points copied out of the library's scan buffer.
std::vector<Scan> ReadRun(const std::string& path) {
  dorax::DataFileLibrary library;
  std::vector<Scan> scans;
  if (library.ReadFileOpen(path.c_str(), kFormatNetCdfMs) != 0) return scans;
  HeaderInfo header{};
  ReadRequest request = testing_support::request_from_one(0);
  if (library.ReadHeaderInfo(&header, &request) != 0) return scans;
  for (int number = 1; number <= header.scanCount; ++number) {
    Scan scan;
    request.number = number;
    // One unreadable scan discards the whole run, so the benchmark never reports a time for only
    // part of it.
    if (library.ReadRecord(&scan.record, &request) != 0) return {};
    scan.masses.assign(scan.record.masses, scan.record.masses + scan.record.pointCount);
    scan.abundances.assign(scan.record.abundances, scan.record.abundances + scan.record.pointCount);
    scans.push_back(std::move(scan));
  }
  return scans;
}

void BM_WriteAllScansOfAgilentRun(benchmark::State& state) {
  const auto path = testing_support::test_data_path("andi-netcdf/cheminfo-agilent-gcms.cdf");
  if (!path) {
    state.SkipWithError("no test data");
    return;
  }
  std::vector<Scan> scans = ReadRun(*path);
  if (scans.empty()) {
    state.SkipWithError("cannot read the run");
    return;
  }
  testing_support::TempDir dir;
  const std::string output = dir.file("written.cdf");
  for (auto _ : state) {
    dorax::DataFileLibrary library;
    HeaderInfo header{};
    // The scan count is given through FillHeaderInfo before the first record is written.
    header.scanCount = static_cast<std::int32_t>(scans.size());
    if (library.WriteFileOpen(output.c_str(), kFormatNetCdfMs) != 0 ||
        library.FillHeaderInfo(&header) != 0) {
      state.SkipWithError("cannot write");
      return;
    }
    for (Scan& scan : scans) {
      // The copy is pointed at the vectors of this scan; the pointers it was read with are no
      // longer valid.
      ScanRecord record = scan.record;
      record.masses = scan.masses.data();
      record.abundances = scan.abundances.data();
      if (library.WriteRecord(&record) != 0) state.SkipWithError("a scan was refused");
    }
    // Closing is part of the timed work, and its result is checked because the file can still fail
    // to be completed here.
    if (library.WriteFileClose() != 0) state.SkipWithError("the file was not completed");
  }
  state.counters["scans"] = static_cast<double>(scans.size());
}
BENCHMARK(BM_WriteAllScansOfAgilentRun)->Unit(benchmark::kMillisecond);

}  // namespace
