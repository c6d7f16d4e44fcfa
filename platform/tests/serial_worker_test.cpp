// The serial worker: jobs run once each, in the order posted, on its thread or at once, and the
// tickets say which of them have run.
#include "platform/serial_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A worker at once, one on its thread, and one on its thread that spins before it sleeps.
struct WorkerKind {
  const char* name;
  bool threaded;
  std::chrono::microseconds spin;
} const kWorkerKinds[] = {
    {"at once", false, {}},
    {"on its thread", true, {}},
    {"on its thread, spinning", true, std::chrono::microseconds{200}},
};

TEST(SerialWorkerTest, RunsEveryJobOnceInTheOrderPosted) {
  for (const WorkerKind& kind : kWorkerKinds) {
    const bool threaded = kind.threaded;
    SCOPED_TRACE(kind.name);
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::mutex mutex;
    {
      platform::SerialWorker worker(threaded, kind.spin);
      EXPECT_EQ(worker.threaded(), threaded);
      for (int i = 1; i <= 200; ++i) {
        EXPECT_EQ(worker.post([&, i] {
          std::lock_guard<std::mutex> lock(mutex);
          order.push_back(i);
          threads.push_back(std::this_thread::get_id());
        }),
                  static_cast<std::uint64_t>(i));
        if (!threaded) {
          EXPECT_TRUE(worker.done(static_cast<std::uint64_t>(i)));
        }
      }
      worker.wait(150);
      std::lock_guard<std::mutex> lock(mutex);
      EXPECT_GE(order.size(), 150u);
    }  // the jobs still queued run before the worker is gone
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i + 1);
    for (std::thread::id id : threads)
      EXPECT_EQ(id == std::this_thread::get_id(), !threaded) << "a job ran on the wrong thread";
  }
}

// A job held back keeps its ticket and the next one undone; waiting for the next returns once
// both have run, and a job posted to a worker that has gone to sleep runs.
void expect_tickets_follow_the_jobs(std::chrono::microseconds spin) {
  platform::SerialWorker worker(true, spin);
  EXPECT_TRUE(worker.idle());
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  bool second_ran = false;
  const std::uint64_t first = worker.post([gate] { gate.wait(); });
  const std::uint64_t second = worker.post([&] { second_ran = true; });
  EXPECT_FALSE(worker.done(first));
  EXPECT_FALSE(worker.done(second));
  EXPECT_TRUE(worker.done(0));  // no job: nothing to wait for
  EXPECT_FALSE(worker.idle());
  // Released while the caller waits, longer than a spin: the caller sleeps and is woken.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    release.set_value();
  });
  worker.wait(second);
  releaser.join();
  EXPECT_TRUE(worker.idle());
  EXPECT_TRUE(worker.done(first));
  EXPECT_TRUE(worker.done(second));
  EXPECT_TRUE(second_ran);
  // Posted once the worker has slept: it is woken for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const std::uint64_t third = worker.post([] {});
  worker.wait(third);
  EXPECT_TRUE(worker.done(third));
}

TEST(SerialWorkerTest, TicketsAreDoneOnlyOnceTheirJobAndThoseBeforeHaveRun) {
  for (const WorkerKind& kind : kWorkerKinds) {
    if (kind.threaded) {
      SCOPED_TRACE(kind.name);
      expect_tickets_follow_the_jobs(kind.spin);
    }
  }
}

}  // namespace
