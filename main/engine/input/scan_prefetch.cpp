// The scans of the data-file library read ahead on a thread of their own.
#include "main/engine/input/scan_prefetch.h"

#include <algorithm>
#include <exception>
#include <new>

#include "main/engine/context/analysis_settings.h"
#include "main/engine/input/data_file_types.h"
#include "main/engine/input/library_reader.h"
#include "main/engine/input/scan_cache.h"
#include "platform/serial_worker.h"
#include "platform/thread_pool.h"

namespace {

// Scans handed over at once: the first chunk small, so that the pass starts soon, then doubling
// up to the largest, since each hand-over costs the reading thread a wake-up of the pass's thread.
constexpr int kFirstChunkScans = 32;
constexpr int kLargestChunkScans = 256;
constexpr int kReadyChunks = 16;  // chunks read ahead of the pass at most

}  // namespace

ScanPrefetch::ScanPrefetch(const DataFileContext& data, int first) : reader_(data) {
  reader_.scan_cache = nullptr;
  reader_.scan_prefetch = nullptr;
  current_.first = first;
  worker_ = std::make_unique<platform::SerialWorker>(true);
  worker_->post([this, first] { read_ahead(first); });
}

ScanPrefetch::~ScanPrefetch() {
  stop();
}

void ScanPrefetch::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.reset();
  ended_ = true;
}

void ScanPrefetch::read_ahead(int first) {
  try {
    Chunk chunk;
    int chunk_scans = kFirstChunkScans;
    for (int scan = first; scan < reader_.scan_count; ++scan) {
      if (chunk.scans() == 0) chunk.first = scan;
      if (read_library_scan(&reader_, scan) != 0) {
        chunk.failed_at = scan;
        break;
      }
      const auto count = static_cast<std::size_t>(reader_.point_count);
      chunk.mz.insert(chunk.mz.end(), reader_.mz_list, reader_.mz_list + count);
      chunk.abundances.insert(chunk.abundances.end(), reader_.abundance_list,
                              reader_.abundance_list + count);
      chunk.ends.push_back(static_cast<std::int32_t>(chunk.mz.size()));
      chunk.times.push_back(reader_.scan_time);
      if (chunk.scans() == chunk_scans) {
        if (!hand_over(chunk)) return;
        chunk_scans = std::min(2 * chunk_scans, kLargestChunkScans);
      }
    }
    if (chunk.scans() > 0 || chunk.failed_at >= 0) hand_over(chunk);
  } catch (const std::bad_alloc&) {
    // The scans not handed over are read directly.
  }
  std::lock_guard lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

bool ScanPrefetch::hand_over(Chunk& chunk) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopping_ || ready_.size() < kReadyChunks; });
  if (stopping_) return false;
  const bool wakes = ready_.empty();
  ready_.push_back(std::move(chunk));
  chunk = Chunk{};
  lock.unlock();
  if (wakes) changed_.notify_all();
  return true;
}

bool ScanPrefetch::next_chunk() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
  if (ready_.empty()) return false;
  const bool was_full = ready_.size() == kReadyChunks;
  current_ = std::move(ready_.front());
  ready_.pop_front();
  lock.unlock();
  if (was_full) changed_.notify_all();
  given_ = -1;
  return true;
}

void ScanPrefetch::give(int index, DataFileContext* data) const {
  const auto i = static_cast<std::size_t>(index);
  const std::int32_t start = i == 0 ? 0 : current_.ends[i - 1];
  std::copy(current_.mz.begin() + start, current_.mz.begin() + current_.ends[i], data->mz_list);
  std::copy(current_.abundances.begin() + start, current_.abundances.begin() + current_.ends[i],
            data->abundance_list);
  data->point_count = current_.ends[i] - start;
  data->scan_time = current_.times[i];
}

int ScanPrefetch::take(int scan, DataFileContext* data) {
  if (ended_) return kNotAhead;
  const int next = current_.first + given_ + 1;
  if (given_ >= 0 && scan == next - 1) {
    give(given_, data);
    return 0;
  }
  bool readable = scan == next;
  if (readable && scan != current_.failed_at && given_ + 1 == current_.scans())
    readable = next_chunk();
  if (readable && scan == current_.failed_at) {
    stop();  // the library fails every read from here on, as it would have now
    return -1;
  }
  if (!readable) {
    stop();
    return kNotAhead;
  }
  give(++given_, data);
  return 0;
}

ScanReadAhead::ScanReadAhead(DataFileContext& data) : data_(data) {
  if (data.scan_prefetch != nullptr || data_file_route(data.type) != DataRoute::Library ||
      platform::configured_thread_count() < 2)
    return;
  const int first = data.scan_cache != nullptr ? data.scan_cache->kept_scans() : 0;
  if (first >= data.scan_count) return;
  // The reading thread's copy takes the offset that every read of the scan reader sets.
  data.mass_defect_offset = engine_mass_defect_offset();
  try {
    prefetch_ = std::make_unique<ScanPrefetch>(data, first);
  } catch (const std::exception&) {
    return;  // no memory or no thread: the scans are read directly
  }
  data.scan_prefetch = prefetch_.get();
}

ScanReadAhead::~ScanReadAhead() {
  if (prefetch_ != nullptr) data_.scan_prefetch = nullptr;
}
