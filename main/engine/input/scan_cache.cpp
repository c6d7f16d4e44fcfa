// The run's kept scans.
#include "main/engine/input/scan_cache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/thread_pool.h"

namespace {

constexpr std::size_t kPointBytes = sizeof(std::uint16_t) + sizeof(float);  // one kept point
// Two bytes of m/z and four of abundance make 6 bytes a point, so a block of 65,536 points takes
// 393,216 bytes and the default budget of 32 MiB has room for at most 85 blocks.
constexpr std::size_t kBlockBytes = kScanCacheBlockPoints * kPointBytes;
static_assert(kMaxScanPoints <= kScanCacheBlockPoints, "a block holds the largest scan");

// The scan's entry in the context's table of record positions, which the own reader fills.
std::int32_t* position_slot(const DataFileContext& data, int scan) {
  return data.scan_positions != nullptr && scan < data.table_length ? data.scan_positions + scan
                                                                    : nullptr;
}

}  // namespace

void ScanCache::open(int scan_count, std::size_t budget) {
  const auto scans = static_cast<std::size_t>(std::max(scan_count, 0));
  if (active_ && scan_count_ == scans && budget_ == budget) return;
  close();
  scan_count_ = scans;
  budget_ = budget;
  active_ = true;
  make_block_ahead();
}

ScanCache::Block ScanCache::made_block() {
  // Zeroed, so that every page of a block made ahead is touched on the thread that makes it.
  return {std::make_unique<std::uint16_t[]>(kScanCacheBlockPoints),
          std::make_unique<float[]>(kScanCacheBlockPoints), 0};
}

void ScanCache::make_block_ahead() {
  platform::ThreadPool& pool = platform::shared_thread_pool();
  // A block being made ahead is not in kept_bytes() yet: this only asks whether one more would
  // fit, and keep() checks the budget again before using it.
  if (pool.threads() < 2 || kept_bytes() + sizeof(Entry) + kBlockBytes > budget_) return;
  // A packaged_task cannot be copied, so the lambda shares it by pointer. made_block uses no
  // member of the cache, so the task may finish after the cache has dropped its future.
  auto make = std::make_shared<std::packaged_task<Block()>>(made_block);
  block_ahead_ = make->get_future();
  pool.post([make] { (*make)(); });
}

void ScanCache::close() {
  active_ = false;
  keyed_ = false;
  source_ = Source{};
  scan_count_ = 0;
  drop_points();
}

ScanCache::Source ScanCache::source_of(const DataFileContext& data) {
  return Source{data.path != nullptr ? data.path : "", data.type, scan_capacity(data),
                data.file_size, data.mass_defect_offset};
}

bool ScanCache::same_source(const DataFileContext& data) const {
  return source_.type == data.type && source_.capacity == scan_capacity(data) &&
         source_.file_size == data.file_size &&
         source_.mass_defect_offset == data.mass_defect_offset &&
         std::strcmp(source_.path.c_str(), data.path != nullptr ? data.path : "") == 0;
}

void ScanCache::drop_points() {
  // Swapping with empty containers gives the memory back, which clear() need not do. Dropping the
  // future does not wait for a block still being made.
  std::deque<Entry>().swap(entries_);
  std::vector<Block>().swap(blocks_);
  block_ahead_ = {};
}

bool ScanCache::take(int scan, DataFileContext* data) {
  if (!active_ || data == nullptr) return false;
  // Points of another source go at once; the next keep() then takes the new source as its key.
  if (keyed_ && !same_source(*data)) {
    drop_points();
    keyed_ = false;
    return false;
  }
  if (!holds(scan)) return false;
  const Entry& entry = entries_[static_cast<std::size_t>(scan)];
  // An empty scan may have been kept before the first block existed, so its block index must not
  // be followed.
  if (entry.count > 0) {
    const Block& block = blocks_[static_cast<std::size_t>(entry.block)];
    const auto count = static_cast<std::size_t>(entry.count);
    std::copy_n(block.mz.get() + entry.first, count, data->mz_list);
    std::copy_n(block.abundances.get() + entry.first, count, data->abundance_list);
  }
  data->point_count = entry.count;
  data->scan_time = entry.scan_time;
  data->merged_points = entry.merged_points;
  data->high_mass_defects = entry.high_mass_defects;
  // A scan given from memory skips the reader, so its record position is put back here, but only
  // where the table has none.
  if (std::int32_t* slot = position_slot(*data, scan); slot != nullptr && *slot == 0)
    *slot = entry.position;
  return true;
}

void ScanCache::keep(int scan, const DataFileContext& data) {
  if (!active_ || scan < 0 || static_cast<std::size_t>(scan) >= scan_count_) return;
  if (!keyed_ || !same_source(data)) {
    if (keyed_) drop_points();
    source_ = source_of(data);
    keyed_ = true;
  }
  // Kept already, or behind the first scan that did not fit.
  if (static_cast<std::size_t>(scan) != entries_.size()) return;
  const auto count = static_cast<std::size_t>(std::clamp(data.point_count, 0, kMaxScanPoints));
  // With 65,000 points used, a scan of 600 would end at 65,600, past the 65,536 of a block, so it
  // opens a new one and the last 536 places stay unused.
  const bool new_block =
      count > 0 && (blocks_.empty() || blocks_.back().used + count > kScanCacheBlockPoints);
  // Returning before entries_ grows is what ends the keeping: the scans after this one no longer
  // match its size.
  if (kept_bytes() + sizeof(Entry) + (new_block ? kBlockBytes : 0) > budget_) return;
  try {
    if (new_block) {
      // A block made ahead that is not there yet stays for the next block.
      if (platform::ready_now(block_ahead_)) {
        blocks_.push_back(block_ahead_.get());
      } else {
        blocks_.push_back(made_block());
      }
      // get() leaves the future invalid, so another block is started only when none is pending;
      // the block just added already counts against the budget.
      if (!block_ahead_.valid()) make_block_ahead();
    }
    Entry entry;
    if (count > 0) {
      Block& block = blocks_.back();
      entry.block = static_cast<std::int32_t>(blocks_.size() - 1);
      entry.first = static_cast<std::int32_t>(block.used);
      std::copy_n(data.mz_list, count, block.mz.get() + block.used);
      std::copy_n(data.abundance_list, count, block.abundances.get() + block.used);
      block.used += count;
    }
    entry.count = static_cast<std::int32_t>(count);
    entry.merged_points = data.merged_points;
    entry.high_mass_defects = data.high_mass_defects;
    const std::int32_t* slot = position_slot(data, scan);
    entry.position = slot != nullptr ? *slot : 0;
    entry.scan_time = data.scan_time;
    entries_.push_back(entry);
  } catch (const std::bad_alloc&) {
    close();  // out of memory: the run is read from the file as if nothing had been kept
  }
}

bool ScanCache::holds(int scan) const {
  return active_ && scan >= 0 && static_cast<std::size_t>(scan) < entries_.size();
}

int ScanCache::kept_scans() const {
  return static_cast<int>(entries_.size());
}

// Blocks count whole, however few of their points are used.
std::size_t ScanCache::kept_bytes() const {
  return entries_.size() * sizeof(Entry) + blocks_.size() * kBlockBytes;
}
