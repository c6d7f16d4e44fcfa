// The worker pool: every part runs once per run, on several threads when there are workers, also
// when several threads run at once; posted tasks run once on the workers; the thread count follows
// the CPUs the thread may use and KELVO_THREADS.
#include "platform/thread_pool.h"

#include <gtest/gtest.h>
#include <sched.h>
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

// Runs from several threads at once, and from tasks on the workers, each get every part once.
TEST(ThreadPoolTest, RunsFromSeveralThreadsAtOnceEachGetEveryPartOnce) {
  platform::ThreadPool pool(4);
  constexpr int kCallers = 4, kTasks = 8, kRuns = 50, kParts = 9;
  std::atomic<int> wrong{0};
  auto run_many = [&] {
    for (int run = 0; run < kRuns; ++run) {
      std::vector<std::atomic<int>> calls(kParts);
      pool.run(kParts, [&](int part) { ++calls[static_cast<std::size_t>(part)]; });
      for (const std::atomic<int>& count : calls)
        if (count != 1) ++wrong;
    }
  };
  std::atomic<int> tasks_done{0};
  for (int t = 0; t < kTasks; ++t)
    pool.post([&] {
      run_many();
      ++tasks_done;
    });
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c) callers.emplace_back(run_many);
  for (std::thread& caller : callers) caller.join();
  while (tasks_done < kTasks) std::this_thread::yield();
  EXPECT_EQ(wrong, 0);
}

// Posted tasks run once each on the workers, beside the poster; without workers at once. The
// pool's end runs the tasks still queued.
TEST(ThreadPoolTest, PostedTasksRunOnceOnTheWorkers) {
  for (int threads : {1, 2, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::vector<std::atomic<int>> calls(200);
    std::atomic<int> on_poster{0};
    const std::thread::id poster = std::this_thread::get_id();
    {
      platform::ThreadPool pool(threads);
      for (std::size_t t = 0; t < calls.size(); ++t)
        pool.post([&, t] {
          if (std::this_thread::get_id() == poster) ++on_poster;
          ++calls[t];
        });
    }
    for (const std::atomic<int>& count : calls) ASSERT_EQ(count, 1);
    EXPECT_EQ(on_poster, threads == 1 ? 200 : 0);
  }
}

// The CPUs a thread may run on size the pool unless KELVO_THREADS says otherwise: two CPUs give
// two threads whatever the machine has.
TEST(ThreadPoolTest, ThreadCountFollowsTheAffinityAndTheSetting) {
  cpu_set_t original;
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  std::vector<int> usable;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &original)) usable.push_back(cpu);
  struct Case {
    const char* value;
    std::size_t cpus;  // of the affinity, from the first usable one
    int expected;
  };
  const Case cases[] = {
      {nullptr, 1, 1}, {nullptr, 2, 2}, {"1", 2, 1},  {"3", 2, 3}, {"64", 1, 64},
      {"0", 2, 2},     {"65", 2, 2},    {"2x", 1, 1}, {"", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value != nullptr ? c.value : "(unset)") + " on " +
                 std::to_string(c.cpus) + " CPUs");
    if (usable.size() < c.cpus) continue;  // the test's own affinity allows fewer
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (std::size_t k = 0; k < c.cpus; ++k) CPU_SET(usable[k], &mask);
    ASSERT_EQ(sched_setaffinity(0, sizeof mask, &mask), 0);
    if (c.value != nullptr)
      setenv("KELVO_THREADS", c.value, 1);
    else
      unsetenv("KELVO_THREADS");
    EXPECT_EQ(platform::configured_thread_count(), c.expected);
    EXPECT_EQ(platform::usable_cpu_count(), static_cast<int>(c.cpus));
  }
  unsetenv("KELVO_THREADS");
  ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
}

}  // namespace
