// The worker pool: every part runs once per run, on several threads when there are workers, and the
// thread count follows KELVO_THREADS.
#include "platform/thread_pool.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(ThreadPoolTest, RunsEveryPartOnceInEveryRun) {
  struct Case {
    int threads;
    int parts;
  };
  for (Case c : {Case{1, 7}, Case{4, 1}, Case{4, 3}, Case{4, 100}, Case{3, 0}}) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.parts) + " parts");
    platform::ThreadPool pool(c.threads);
    EXPECT_EQ(pool.threads(), c.threads);
    for (int run = 0; run < 20; ++run) {
      std::vector<std::atomic<int>> calls(static_cast<std::size_t>(c.parts));
      pool.run(c.parts, [&](int part) { ++calls[static_cast<std::size_t>(part)]; });
      for (int part = 0; part < c.parts; ++part)
        ASSERT_EQ(calls[static_cast<std::size_t>(part)], 1) << "run " << run << " part " << part;
    }
  }
}

TEST(ThreadPoolTest, RangesCoverEveryItemOnceInOrder) {
  struct Case {
    int threads;
    std::size_t count;
    std::size_t least;
    int ranges;
  };
  // One range below twice the least; never more than four a thread.
  for (Case c : {Case{4, 0, 10, 1}, Case{4, 19, 10, 1}, Case{4, 20, 10, 2}, Case{2, 1000, 10, 8},
                 Case{1, 1000, 10, 4}, Case{4, 35, 0, 16}}) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.count) + " items");
    platform::ThreadPool pool(c.threads);
    ASSERT_EQ(pool.range_count(c.count, c.least), c.ranges);
    std::vector<std::pair<std::size_t, std::size_t>> ranges(static_cast<std::size_t>(c.ranges));
    std::atomic<int> calls{0};
    pool.run_ranges(c.count, c.least, [&](int part, std::size_t begin, std::size_t end) {
      ranges[static_cast<std::size_t>(part)] = {begin, end};
      ++calls;
    });
    ASSERT_EQ(calls, c.ranges);
    std::size_t next = 0;
    for (const auto& [begin, end] : ranges) {
      EXPECT_EQ(begin, next);
      EXPECT_TRUE(end >= begin && (end - begin >= c.least || c.ranges == 1));
      next = end;
    }
    EXPECT_EQ(next, c.count);
  }
}

TEST(ThreadPoolTest, PartsRunSideBySideOnTheWorkers) {
  platform::ThreadPool pool(4);
  std::mutex mutex;
  std::set<std::thread::id> seen;
  std::atomic<int> waiting{0};
  // Every part waits until all four have started: only four threads at once can finish the run.
  pool.run(4, [&](int) {
    ++waiting;
    while (waiting < 4) std::this_thread::yield();
    std::lock_guard<std::mutex> lock(mutex);
    seen.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(seen.size(), 4u);
}

TEST(ThreadPoolTest, ThreadCountFollowsTheSetting) {
  const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
  struct Case {
    const char* value;
    int expected;
  };
  const Case cases[] = {
      {"1", 1}, {"3", 3}, {"64", 64}, {"0", -1}, {"65", -1}, {"2x", -1}, {"", -1}, {nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    if (c.value != nullptr)
      setenv("KELVO_THREADS", c.value, 1);
    else
      unsetenv("KELVO_THREADS");
    const int expected =
        c.expected > 0 ? c.expected
                       : static_cast<int>(std::min(machine, unsigned{platform::kMaxPoolThreads}));
    EXPECT_EQ(platform::configured_thread_count(), expected);
  }
  unsetenv("KELVO_THREADS");
}

}  // namespace
