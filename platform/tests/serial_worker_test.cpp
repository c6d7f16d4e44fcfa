// The serial worker: jobs run once each, in the order posted, on its thread or at once, and the
// tickets say which of them have run.
#include "platform/serial_worker.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(SerialWorkerTest, RunsEveryJobOnceInTheOrderPosted) {
  for (bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "on its thread" : "at once");
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::mutex mutex;
    {
      platform::SerialWorker worker(threaded);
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

TEST(SerialWorkerTest, TicketsAreDoneOnlyOnceTheirJobAndThoseBeforeHaveRun) {
  platform::SerialWorker worker(true);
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
  release.set_value();
  worker.wait(second);
  EXPECT_TRUE(worker.idle());
  EXPECT_TRUE(worker.done(first));
  EXPECT_TRUE(worker.done(second));
  EXPECT_TRUE(second_ran);
}

}  // namespace
