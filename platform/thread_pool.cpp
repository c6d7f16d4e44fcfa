// The worker pool: workers wait for a run, take its parts one at a time and report when all are
// done.
#include "platform/thread_pool.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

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

int configured_thread_count() {
  if (const char* asked = std::getenv("KELVO_THREADS"); asked != nullptr && *asked != '\0') {
    char* end = nullptr;
    long value = std::strtol(asked, &end, 10);
    if (*end == '\0' && value >= 1 && value <= kMaxPoolThreads) return static_cast<int>(value);
  }
  unsigned machine = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(machine), 1, kMaxPoolThreads);
}

ThreadPool::ThreadPool(int threads) {
  const int workers = std::clamp(threads, 1, kMaxPoolThreads) - 1;
  workers_.reserve(static_cast<std::size_t>(workers));
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ThreadPool::take_parts(std::unique_lock<std::mutex>& lock) {
  while (next_part_ < parts_) {
    const int part = next_part_++;
    const std::function<void(int)>& call = *part_;
    lock.unlock();
    call(part);
    lock.lock();
    if (--unfinished_ == 0) done_.notify_all();
  }
}

void ThreadPool::work() {
  std::size_t joined = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != joined; });
    if (stopping_) return;
    joined = generation_;
    take_parts(lock);
  }
}

void ThreadPool::run(int parts, const std::function<void(int)>& part) {
  if (parts <= 0) return;
  if (workers_.empty() || parts == 1) {
    for (int i = 0; i < parts; ++i) part(i);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  part_ = &part;
  parts_ = parts;
  next_part_ = 0;
  unfinished_ = parts;
  ++generation_;
  // The caller takes parts too: only as many workers wake as there are parts beside its own.
  const int helpers = std::min(parts - 1, static_cast<int>(workers_.size()));
  for (int i = 0; i < helpers; ++i) wake_.notify_one();
  take_parts(lock);
  done_.wait(lock, [&] { return unfinished_ == 0; });
  part_ = nullptr;
  parts_ = 0;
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
