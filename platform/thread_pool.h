// A small pool of worker threads for work that splits into independent parts and for tasks that
// run beside their poster, sized from the CPUs the process may use or from KELVO_THREADS.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform_export.h"

namespace platform {

constexpr int kMaxPoolThreads = 64;

// The CPUs the calling thread may run on (its affinity mask), or the machine's hardware threads
// when the mask cannot be read; at least 1.
KELVO_PLATFORM_API int usable_cpu_count();

// The threads the pool should use: KELVO_THREADS when it holds a whole number from 1 to
// kMaxPoolThreads, else usable_cpu_count(), capped likewise.
KELVO_PLATFORM_API int configured_thread_count();

class KELVO_PLATFORM_API ThreadPool {
 public:
  // A pool of `threads` in all: the caller of run() is one of them, so 1 starts no worker.
  explicit ThreadPool(int threads);
  ~ThreadPool();  // runs what is still queued, then ends the workers
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls part(i) for every i in [0, parts), spread over the caller and at most parts - 1 idle
  // workers, and returns when every part is done. Parts must not throw. Several threads, the
  // pool's own among them, may run at once: a caller takes the parts of its own run only.
  void run(int parts, const std::function<void(int)>& part);

  // Runs the task on a worker, after the tasks posted before it have started; with no worker,
  // before post() returns. Workers take the parts of runs before tasks. Tasks must not throw.
  void post(std::function<void()> task);

  // How many consecutive ranges run_ranges() splits `count` items into: ranges of at least
  // `least` items (one for a shorter count), at most a few per thread.
  int range_count(std::size_t count, std::size_t least) const;
  // Calls range(part, begin, end) through run() for each of the range_count() ranges of [0, count).
  void run_ranges(std::size_t count, std::size_t least,
                  const std::function<void(int, std::size_t, std::size_t)>& range);

 private:
  // A run whose parts are taken one at a time; it lives on its caller's stack.
  struct Run {
    const std::function<void(int)>* part = nullptr;
    int parts = 0;
    int next = 0;  // the next part to take
    int unfinished = 0;
    std::condition_variable finished;  // the caller waits on it for the last part
  };
  // A worker with a wake-up of its own, so that exactly those wanted wake.
  struct Worker {
    std::condition_variable wake;
    bool woken = false;  // taken off the idle workers for new work
    std::thread thread;
  };

  void work(Worker& self);
  // Takes the run's next part, leaving the queue once its last is taken.
  int take_part(Run& run);
  // Runs the part with the lock let go and counts it done.
  void run_part(Run& run, int part, std::unique_lock<std::mutex>& lock);
  // Takes at most `wanted` workers off the idle ones, the last to go idle first (its caches are
  // the warmest), into `woken`; gives their count. They are to be notified with the lock let go.
  int take_idle(int wanted, Worker** woken);

  std::vector<std::unique_ptr<Worker>> workers_;
  std::mutex mutex_;
  std::deque<Run*> runs_;  // runs with parts not yet taken, oldest first
  std::deque<std::function<void()>> tasks_;
  std::vector<Worker*> idle_;  // workers waiting for work, in the order they began to
  bool stopping_ = false;
};

// The process's pool, made on first use with configured_thread_count() threads.
KELVO_PLATFORM_API ThreadPool& shared_thread_pool();

// Whether a posted task's result is there to take without waiting: runs go before tasks, so a
// task posted to make something ahead may not have started when its result is wanted.
template <class T>
bool ready_now(const std::future<T>& result) {
  return result.valid() && result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace platform
