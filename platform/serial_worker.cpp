// The serial worker: a queue of jobs and the one thread that takes them from its front.
#include "platform/serial_worker.h"

#include <utility>

namespace platform {

namespace {

// Lets a core running two threads give the other one the time of a spin.
inline void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

SerialWorker::SerialWorker(bool threaded, std::chrono::microseconds spin) : spin_(spin) {
  // Without a thread, thread_ stays unjoinable, which is what post() and the destructor test.
  if (threaded) thread_ = std::thread([this] { work(); });
}

SerialWorker::~SerialWorker() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so that the worker cannot miss it between testing its wait condition and
    // going to sleep.
    stopping_ = true;
  }
  posted_.notify_one();
  thread_.join();
}

std::uint64_t SerialWorker::post(std::function<void()> job) {
  if (!thread_.joinable()) {
    // Runs before the lock is taken, so the job itself may call done() or idle() without a
    // deadlock.
    job();
    std::lock_guard<std::mutex> lock(mutex_);
    finished_count_ = ++posted_count_;
    posted_seen_.store(posted_count_, std::memory_order_release);
    finished_seen_.store(finished_count_, std::memory_order_release);
    return posted_count_;
  }
  std::uint64_t ticket = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
    ticket = ++posted_count_;
    posted_seen_.store(posted_count_, std::memory_order_release);
  }
  posted_.notify_one();
  return ticket;
}

bool SerialWorker::done(std::uint64_t ticket) {
  std::lock_guard<std::mutex> lock(mutex_);
  // One count is enough because a single thread runs the jobs in ticket order: a count of 3 means
  // tickets 1 to 3 have run.
  return finished_count_ >= ticket;
}

bool SerialWorker::idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_count_ == posted_count_;
}

template <typename Met>
bool SerialWorker::spin_until(Met met) const {
  // Without a spin the condition is not even tested; callers go on to their condition variable.
  if (spin_.count() <= 0) return false;
  const auto end = std::chrono::steady_clock::now() + spin_;
  for (;;) {
    if (met()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    pause_briefly();
  }
}

void SerialWorker::wait(std::uint64_t ticket) {
  // The acquire load pairs with the release store in work(), so a caller that returns here also
  // sees what the job wrote.
  if (spin_until([&] { return finished_seen_.load(std::memory_order_acquire) >= ticket; })) return;
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return finished_count_ >= ticket; });
}

void SerialWorker::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (queue_.empty() && !stopping_ && spin_.count() > 0) {
      // Read under the lock, so a job posted right after the unlock already makes posted_seen_
      // differ and ends the spin.
      const std::uint64_t seen = posted_count_;
      lock.unlock();
      spin_until([&] { return posted_seen_.load(std::memory_order_acquire) != seen; });
      lock.lock();
    }
    // Tests the condition before sleeping, so a job found by the spin is taken at once.
    posted_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing is left to run
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked while the job runs, so that other threads can post and ask meanwhile.
    lock.unlock();
    job();
    lock.lock();
    ++finished_count_;
    finished_seen_.store(finished_count_, std::memory_order_release);
    // Wakes all waiters, since they may be waiting for different tickets.
    finished_.notify_all();
  }
}

}  // namespace platform
