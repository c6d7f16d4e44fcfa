// The worker pool: workers wait for work, take the parts of the queued runs one at a time, then the
// posted tasks, and a run's caller waits for its last part.
#include "platform/thread_pool.h"

#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// The shared pool's threads wait in this layer's code until the process ends: the layer is kept
// loaded from then on, also in a host that frees the library it was loaded with.
void keep_layer_loaded() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&keep_layer_loaded), &info) != 0 &&
      info.dli_fname != nullptr)
    dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

ThreadPool* make_shared_pool() {
  keep_layer_loaded();
  return new ThreadPool(configured_thread_count());
}

}  // namespace

int usable_cpu_count() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) return std::max(CPU_COUNT(&mask), 1);
  return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

int configured_thread_count() {
  if (const char* asked = std::getenv("KELVO_THREADS"); asked != nullptr && *asked != '\0') {
    char* end = nullptr;
    long value = std::strtol(asked, &end, 10);
    if (*end == '\0' && value >= 1 && value <= kMaxPoolThreads) return static_cast<int>(value);
  }
  return std::min(usable_cpu_count(), kMaxPoolThreads);
}

ThreadPool::ThreadPool(int threads) {
  const int workers = std::clamp(threads, 1, kMaxPoolThreads) - 1;
  workers_.reserve(static_cast<std::size_t>(workers));
  idle_.reserve(static_cast<std::size_t>(workers));
  for (int i = 0; i < workers; ++i) {
    Worker& worker = *workers_.emplace_back(std::make_unique<Worker>());
    worker.thread = std::thread([this, &worker] { work(worker); });
  }
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  for (const std::unique_ptr<Worker>& worker : workers_) worker->wake.notify_one();
  for (const std::unique_ptr<Worker>& worker : workers_) worker->thread.join();
}

int ThreadPool::take_part(Run& run) {
  const int part = run.next++;
  if (run.next == run.parts) runs_.erase(std::find(runs_.begin(), runs_.end(), &run));
  return part;
}

void ThreadPool::run_part(Run& run, int part, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  (*run.part)(part);
  lock.lock();
  // Notified under the lock: the caller may end the run, and with it the condition, once it sees
  // the count at 0.
  if (--run.unfinished == 0) run.finished.notify_one();
}

int ThreadPool::take_idle(int wanted, Worker** woken) {
  int count = 0;
  for (; count < wanted && !idle_.empty(); ++count) {
    woken[count] = idle_.back();
    woken[count]->woken = true;
    idle_.pop_back();
  }
  return count;
}

void ThreadPool::work(Worker& self) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (!runs_.empty()) {
      Run& run = *runs_.front();
      run_part(run, take_part(run), lock);
    } else if (!tasks_.empty()) {
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      task = nullptr;  // what the task holds goes before the next wait
      lock.lock();
    } else if (stopping_) {
      return;
    } else {
      idle_.push_back(&self);
      self.wake.wait(lock, [&] { return self.woken || stopping_; });
      self.woken = false;
    }
  }
}

void ThreadPool::run(int parts, const std::function<void(int)>& part) {
  if (parts <= 0) return;
  if (workers_.empty() || parts == 1) {
    for (int i = 0; i < parts; ++i) part(i);
    return;
  }
  Run run;
  run.part = &part;
  run.parts = parts;
  run.unfinished = parts;
  std::unique_lock<std::mutex> lock(mutex_);
  runs_.push_back(&run);
  // The caller takes parts too: only as many idle workers wake as there are parts beside its
  // own, once it has taken its first, so that they do not wait for the lock.
  const int first = take_part(run);
  Worker* woken[kMaxPoolThreads];
  const int count = take_idle(parts - 1, woken);
  lock.unlock();
  for (int i = 0; i < count; ++i) woken[i]->wake.notify_one();
  part(first);
  lock.lock();
  --run.unfinished;
  while (run.next < run.parts) run_part(run, take_part(run), lock);
  run.finished.wait(lock, [&] { return run.unfinished == 0; });
}

void ThreadPool::post(std::function<void()> task) {
  if (workers_.empty()) {
    task();
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  tasks_.push_back(std::move(task));
  Worker* woken = nullptr;
  const int count = take_idle(1, &woken);
  lock.unlock();
  if (count == 1) woken->wake.notify_one();
}

int ThreadPool::range_count(std::size_t count, std::size_t least) const {
  constexpr std::size_t kRangesPerThread = 4;  // small ranges even out the threads' loads
  const std::size_t most = static_cast<std::size_t>(threads()) * kRangesPerThread;
  return static_cast<int>(
      std::clamp<std::size_t>(count / std::max<std::size_t>(least, 1), 1, most));
}

void ThreadPool::run_ranges(std::size_t count, std::size_t least,
                            const std::function<void(int, std::size_t, std::size_t)>& range) {
  const std::size_t ranges = static_cast<std::size_t>(range_count(count, least));
  run(static_cast<int>(ranges), [&](int part) {
    const std::size_t p = static_cast<std::size_t>(part);
    range(part, count * p / ranges, count * (p + 1) / ranges);
  });
}

ThreadPool& shared_thread_pool() {
  // Never destroyed: its threads end with the process, which spares every exit the joins and the
  // freeing of a stack per thread while the others still run.
  static ThreadPool* pool = make_shared_pool();
  return *pool;
}

}  // namespace platform
