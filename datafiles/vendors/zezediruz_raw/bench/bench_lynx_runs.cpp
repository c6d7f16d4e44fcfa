// Reading every scan of a generated ZezedIruz RAW folder and every signal point of the real one
// through the library's exports.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/exports.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

constexpr int kScans = 10000;
constexpr int kPoints = 200;  // type-1 points a scan, two a record

void PutLittle(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A folder of one standard-centroid function, written once.
struct Generated {
  testing_support::TempDir folder;
  Generated() {
    std::string functions(416, '\0');
    functions[1] = static_cast<char>(1 << 2);  // data type 1 in bits 10-13
    std::string index, data;
    for (int s = 0; s < kScans; ++s) {
      PutLittle(index, data.size(), 4);
      PutLittle(index, kPoints, 4);
      PutLittle(index, std::bit_cast<std::uint32_t>(1000.0f + s), 4);
      PutLittle(index, std::bit_cast<std::uint32_t>(0.01f * static_cast<float>(s)), 4);
      PutLittle(index, 0, 6);
      for (int p = 0; p < kPoints; p += 2) {
        PutLittle(data, (p + s) % 500 << 3 | 1, 2);
        PutLittle(data, (p + 7) << 3 | 2, 2);
        PutLittle(data, (40 + p) * 1024, 3);
        PutLittle(data, (41 + p) * 1024, 3);
      }
    }
    folder.write("_header.txt", "$$ Version: 4.0\r\n$$ Cal Function 1: 0.01,1.0001,\r\n");
    folder.write("_functns.inf", functions);
    folder.write("_func001.idx", index);
    folder.write("_func001.dat", data);
  }
};

void ReadEveryScanOfAGeneratedFolder(benchmark::State& state) {
  static Generated generated;
  const std::string path = generated.folder.file("_header.txt");
  long points = 0;
  for (auto _ : state) {
    if (ReadFileOpen(path.c_str(), kFormatZezedIruz) != kStatusOk) {
      state.SkipWithError("cannot open");
      return;
    }
    ReadRequest request{};
    request.numberFromOne = 1;
    HeaderInfo header{};
    ReadHeaderInfo(&header, &request);
    points = 0;
    for (int number = 1; number <= header.scanCount; ++number) {
      ScanRecord record{};
      request.number = number;
      if (ReadRecord(&record, &request) == kStatusOk) points += record.pointCount;
    }
    ReadFileClose();
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(ReadEveryScanOfAGeneratedFolder)->Unit(benchmark::kMillisecond);

void ReadEverySignalOfTheRealFolder(benchmark::State& state) {
  const auto path = testing_support::test_data_path("vendor-other/rainbow-indigo.raw/_HEADER.TXT");
  if (!path) {
    state.SkipWithError("no test data");
    return;
  }
  double sum = 0;
  for (auto _ : state) {
    if (ReadFileOpen(path->c_str(), kFormatZezedIruz) != kStatusOk) {
      state.SkipWithError("cannot open");
      return;
    }
    ReadRequest request{};
    request.numberFromOne = 1;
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
  state.counters["tic"] = sum;
}
BENCHMARK(ReadEverySignalOfTheRealFolder)->Unit(benchmark::kMillisecond);

}  // namespace
