// The serial worker: a queue of jobs and the one thread that takes them from its front.
#include "platform/serial_worker.h"

#include <utility>

namespace platform {

SerialWorker::SerialWorker(bool threaded) {
  if (threaded) thread_ = std::thread([this] { work(); });
}

SerialWorker::~SerialWorker() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  posted_.notify_one();
  thread_.join();
}

std::uint64_t SerialWorker::post(std::function<void()> job) {
  if (!thread_.joinable()) {
    job();
    std::lock_guard<std::mutex> lock(mutex_);
    finished_count_ = ++posted_count_;
    return posted_count_;
  }
  std::uint64_t ticket = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
    ticket = ++posted_count_;
  }
  posted_.notify_one();
  return ticket;
}

bool SerialWorker::done(std::uint64_t ticket) {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_count_ >= ticket;
}

bool SerialWorker::idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_count_ == posted_count_;
}

void SerialWorker::wait(std::uint64_t ticket) {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return finished_count_ >= ticket; });
}

void SerialWorker::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    posted_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing is left to run
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    job();
    lock.lock();
    ++finished_count_;
    finished_.notify_all();
  }
}

}  // namespace platform
