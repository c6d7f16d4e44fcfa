// The cost of a fork-join on the worker pool: runs of small parts, as a library search splits its
// candidates, on pools of several sizes; beside it, the same runs from four threads at once and
// posted tasks.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/thread_pool.h"

namespace {

// About a microsecond of work, so that the run's cost is mostly its wake-ups.
void small_part(std::atomic<int>& sink) {
  int value = 0;
  for (int i = 0; i < 300; ++i) value = value * 31 + i;
  sink += value & 1;
}

// One run of `parts` parts on a pool of `threads`.
void BM_Run(benchmark::State& state) {
  platform::ThreadPool pool(static_cast<int>(state.range(0)));
  const int parts = static_cast<int>(state.range(1));
  std::atomic<int> sink{0};
  for (auto _ : state) pool.run(parts, [&](int) { small_part(sink); });
  benchmark::DoNotOptimize(sink.load());
}
BENCHMARK(BM_Run)->Args({4, 4})->Args({8, 32})->Args({16, 64})->Args({16, 4})->UseRealTime();

// Four threads each making runs of 16 parts on one pool of 16.
void BM_RunsFromFourThreads(benchmark::State& state) {
  platform::ThreadPool pool(16);
  std::atomic<int> sink{0};
  for (auto _ : state) {
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
      callers.emplace_back([&] {
        for (int run = 0; run < 100; ++run) pool.run(16, [&](int) { small_part(sink); });
      });
    for (std::thread& caller : callers) caller.join();
  }
  benchmark::DoNotOptimize(sink.load());
}
BENCHMARK(BM_RunsFromFourThreads)->UseRealTime()->Unit(benchmark::kMicrosecond);

// 1000 posted tasks on a pool of 8, until the last has run.
void BM_PostedTasks(benchmark::State& state) {
  platform::ThreadPool pool(8);
  std::atomic<int> sink{0};
  for (auto _ : state) {
    std::atomic<int> done{0};
    for (int t = 0; t < 1000; ++t)
      pool.post([&] {
        small_part(sink);
        ++done;
      });
    while (done < 1000) std::this_thread::yield();
  }
  benchmark::DoNotOptimize(sink.load());
}
BENCHMARK(BM_PostedTasks)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
