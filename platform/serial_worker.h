// One worker thread beside the thread that posts it jobs: the jobs run one after the other in the
// order they were posted, so that work with an order of its own can leave the poster's thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform_export.h"

namespace platform {

class KELVO_PLATFORM_API SerialWorker {
 public:
  // With `threaded` false no thread starts: post() runs each job before it returns. With a
  // `spin`, the thread looks for a next job that long before it sleeps, and wait() for its ticket
  // before it sleeps: short jobs that follow each other closely then need no wake-up, which can
  // cost more than the job.
  explicit SerialWorker(bool threaded, std::chrono::microseconds spin = {});
  ~SerialWorker();  // runs the jobs still queued, then ends the thread
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  bool threaded() const { return thread_.joinable(); }

  // Queues the job and gives its ticket: 1 for the first job, then 2, 3 ... Jobs must not throw.
  std::uint64_t post(std::function<void()> job);
  // True when the job of that ticket, and so every job before it, has run.
  bool done(std::uint64_t ticket);
  // True when every job posted so far has run.
  bool idle();
  // Returns once the job of that ticket, and so every job before it, has run.
  void wait(std::uint64_t ticket);

 private:
  void work();
  // Calls `met` until it holds or the spin is over: whether it held.
  template <typename Met>
  bool spin_until(Met met) const;

  std::mutex mutex_;
  std::condition_variable posted_;
  std::condition_variable finished_;
  std::deque<std::function<void()>> queue_;
  std::uint64_t posted_count_ = 0;
  std::uint64_t finished_count_ = 0;
  bool stopping_ = false;
  std::chrono::microseconds spin_;
  std::atomic<std::uint64_t> posted_seen_{0};    // posted_count_, to read without the lock
  std::atomic<std::uint64_t> finished_seen_{0};  // finished_count_, likewise
  std::thread thread_;  // last: it starts once the members it uses are made
};

}  // namespace platform
