// A small pool of worker threads for work that splits into independent parts, sized from the
// machine or from KELVO_THREADS.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform_export.h"

namespace platform {

constexpr int kMaxPoolThreads = 64;

// The threads the pool should use: KELVO_THREADS when it holds a whole number from 1 to
// kMaxPoolThreads, else the machine's hardware threads (1 when unknown), capped likewise.
KELVO_PLATFORM_API int configured_thread_count();

class KELVO_PLATFORM_API ThreadPool {
 public:
  // A pool of `threads` in all: the caller of run() is one of them, so 1 starts no worker.
  explicit ThreadPool(int threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls part(i) for every i in [0, parts), spread over the caller and at most parts - 1 woken
  // workers, and returns when every part is done. Parts must not throw. One run at a time.
  void run(int parts, const std::function<void(int)>& part);

  // How many consecutive ranges run_ranges() splits `count` items into: ranges of at least
  // `least` items (one for a shorter count), at most a few per thread.
  int range_count(std::size_t count, std::size_t least) const;
  // Calls range(part, begin, end) through run() for each of the range_count() ranges of [0, count).
  void run_ranges(std::size_t count, std::size_t least,
                  const std::function<void(int, std::size_t, std::size_t)>& range);

 private:
  void work();
  // Takes and runs parts of the current run until none is left.
  void take_parts(std::unique_lock<std::mutex>& lock);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(int)>* part_ = nullptr;
  int parts_ = 0;
  int next_part_ = 0;
  int unfinished_ = 0;
  std::size_t generation_ = 0;  // counts runs, so that a worker joins each run once
  bool stopping_ = false;
};

// The process's pool, made on first use with configured_thread_count() threads.
KELVO_PLATFORM_API ThreadPool& shared_thread_pool();

}  // namespace platform
