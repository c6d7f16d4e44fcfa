// Reading keys from an unchanged INI file: the file is parsed once, every later read is a status check
// and a hash look-up; beside it, the cost of one read that parses the file.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

constexpr int kKeys = 300;      // keys in the file
constexpr int kReads = 10000;   // reads per iteration

std::string write_settings_file(const testing_support::TempDir& dir) {
  std::string text = "[DA-ZIDO PARMS]\r\n";
  for (int i = 0; i < kKeys; ++i) text += "KEY" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
  return dir.write("bench.ini", text);
}

void BM_ReadKeysOfUnchangedFile(benchmark::State& state) {
  testing_support::TempDir dir;
  std::string ini = write_settings_file(dir);
  platform::profile_clear_cache();
  std::uint64_t parses_before = platform::profile_parse_count();
  long sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kReads; ++i)
      sum += platform::profile_read_int(ini, "da-zido parms", "key" + std::to_string(i % kKeys), 0);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["parses"] = static_cast<double>(platform::profile_parse_count() - parses_before);
  state.counters["reads"] = benchmark::Counter(static_cast<double>(state.iterations()) * kReads,
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadKeysOfUnchangedFile)->Unit(benchmark::kMillisecond);

// What one read costs when the file has to be parsed: the price every read above does not pay.
void BM_ReadOneKeyWithParse(benchmark::State& state) {
  testing_support::TempDir dir;
  std::string ini = write_settings_file(dir);
  long sum = 0;
  for (auto _ : state) {
    platform::profile_clear_cache();
    sum += platform::profile_read_int(ini, "da-zido parms", "key150", 0);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReadOneKeyWithParse)->Unit(benchmark::kMicrosecond);

}  // namespace
