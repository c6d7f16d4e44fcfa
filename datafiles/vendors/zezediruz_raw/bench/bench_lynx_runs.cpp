// Reading every scan of a generated ZezedIruz RAW folder and every signal point of the real one
// through the library's exports.
#include <benchmark/benchmark.h>

#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/bench/export_reads.h"
#include "datafiles/vendors/zezediruz_raw/tests/lynx_folder.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

constexpr int kScans = 10000;
constexpr int kPoints = 200;  // type-1 points a scan, two a record

// A folder of one standard-centroid function, written once.
struct Generated {
  testing_support::TempDir folder;
  Generated() {
    lynx_testing::Folder run;
    run.header = "$$ Version: 4.0\r\n$$ Cal Function 1: 0.01,1.0001,\r\n";
    run.functions = {{1}};
    for (unsigned s = 0; s < kScans; ++s) {
      lynx_testing::Records records;
      for (unsigned p = 0; p < kPoints; p += 2)
        records.standard({1, (p + s) % 500, (40 + p) * 1024}, {2, p + 7, (41 + p) * 1024});
      run.scans.push_back({0.01f * static_cast<float>(s), 1000.0f + static_cast<float>(s), kPoints,
                           records.bytes()});
    }
    for (const auto& [name, bytes] : run.Files()) folder.write(name, bytes);
  }
};

void ReadEveryScanOfAGeneratedFolder(benchmark::State& state) {
  static Generated generated;
  vendor_bench::TimeExportReads(state, generated.folder.file("_header.txt"), kFormatZezedIruz,
                                vendor_bench::ScanReads::kRecords);
}
BENCHMARK(ReadEveryScanOfAGeneratedFolder)->Unit(benchmark::kMillisecond);

void ReadEverySignalOfTheRealFolder(benchmark::State& state) {
  const auto path = testing_support::test_data_path("vendor-other/rainbow-indigo.raw/_HEADER.TXT");
  vendor_bench::TimeExportReads(state, path ? *path : std::string(), kFormatZezedIruz,
                                vendor_bench::ScanReads::kSignals);
}
BENCHMARK(ReadEverySignalOfTheRealFolder)->Unit(benchmark::kMillisecond);

}  // namespace
