// The run's kept scans.
#include "main/engine/scan_cache.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kPointBytes = sizeof(std::uint16_t) + sizeof(float);  // one kept point
constexpr std::size_t kFirstPoints = 1 << 16;  // points room is first made for

// The scan's entry in the context's table of record positions, which the own reader fills.
std::int32_t* position_slot(const DataFileContext& data, int scan) {
  // Only the upper end is tested here; both callers have already ruled out a negative scan.
  return data.scan_positions != nullptr && scan < data.table_length ? data.scan_positions + scan
                                                                    : nullptr;
}

}  // namespace

void ScanCache::open(int scan_count, std::size_t bound) {
  const auto scans = static_cast<std::size_t>(std::max(scan_count, 0));
  if (active_ && entries_.size() == scans && bound_ == bound) return;
  close();
  bound_ = bound;
  // A table that alone exceeds the bound leaves the cache closed. Past this test the table fits,
  // so the subtraction from the bound in keep() cannot wrap below zero.
  if (scans > bound / sizeof(Entry)) return;
  try {
    entries_.assign(scans, Entry{});
  } catch (const std::bad_alloc&) {
    close();
    return;
  }
  active_ = true;
}

void ScanCache::close() {
  active_ = false;
  keyed_ = false;
  source_ = Source{};
  // Swapping with an empty temporary gives the memory back, whereas clear() would leave the
  // capacity allocated.
  std::vector<Entry>().swap(entries_);
  std::vector<std::uint16_t>().swap(mz_);
  std::vector<float>().swap(abundances_);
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
  // Resetting the entries without shrinking the table keeps the cache open, so the same scans can
  // be kept again from the new source.
  std::fill(entries_.begin(), entries_.end(), Entry{});
  std::vector<std::uint16_t>().swap(mz_);
  std::vector<float>().swap(abundances_);
}

bool ScanCache::take(int scan, DataFileContext* data) {
  if (!active_ || data == nullptr) return false;
  if (keyed_ && !same_source(*data)) {
    drop_points();
    keyed_ = false;
    return false;
  }
  if (!holds(scan)) return false;
  const Entry& entry = entries_[static_cast<std::size_t>(scan)];
  const auto count = static_cast<std::size_t>(entry.count);
  std::copy_n(mz_.data() + entry.first, count, data->mz_list);
  std::copy_n(abundances_.data() + entry.first, count, data->abundance_list);
  data->point_count = entry.count;
  data->scan_time = entry.scan_time;
  data->merged_points = entry.merged_points;
  data->high_mass_defects = entry.high_mass_defects;
  // Only an empty slot is filled in; a position that is already there stays.
  if (std::int32_t* slot = position_slot(*data, scan); slot != nullptr && *slot == 0)
    *slot = entry.position;
  return true;
}

void ScanCache::keep(int scan, const DataFileContext& data) {
  if (!active_ || scan < 0 || static_cast<std::size_t>(scan) >= entries_.size()) return;
  if (!keyed_ || !same_source(data)) {
    if (keyed_) drop_points();
    source_ = source_of(data);
    keyed_ = true;
  }
  Entry& entry = entries_[static_cast<std::size_t>(scan)];
  // The first points kept for a scan win, so a repeated call does not append them twice.
  if (entry.count >= 0) return;
  // A negative count becomes 0. Such a scan is still kept, as an empty one, because only -1 means
  // not kept.
  const auto count = static_cast<std::size_t>(std::clamp(data.point_count, 0, kMaxScanPoints));
  // Room grows by doubling, but never beyond what the bound lets the points fill.
  const std::size_t table = entries_.size() * sizeof(Entry);
  // With 32-byte entries, 1000 scans and a bound of 268435456 bytes, this gives 268403456 / 6 =
  // 44733909 points.
  const std::size_t most_points = (bound_ - table) / kPointBytes;
  const std::size_t needed = mz_.size() + count;
  if (needed > most_points) {
    close();  // the run is too large: it is read from the file as if nothing had been kept
    return;
  }
  try {
    if (needed > mz_.capacity()) {
      // The first allocation asks for 65536 points, the next for at least 131072. Capping at
      // most_points still leaves room for this scan, since needed was checked against it above.
      const std::size_t room =
          std::min(std::max({mz_.capacity() * 2, needed, kFirstPoints}), most_points);
      mz_.reserve(room);
      abundances_.reserve(room);
    }
    mz_.insert(mz_.end(), data.mz_list, data.mz_list + count);
    abundances_.insert(abundances_.end(), data.abundance_list, data.abundance_list + count);
  } catch (const std::bad_alloc&) {
    // If the second array fails after the first has grown, their lengths differ; closing drops
    // both, so shared offsets never go out of step.
    close();
    return;
  }
  // This is the length before the insert: with 300 points held and 120 added, needed is 420 and
  // the scan starts at 300.
  entry.first = needed - count;
  entry.count = static_cast<std::int32_t>(count);
  entry.merged_points = data.merged_points;
  entry.high_mass_defects = data.high_mass_defects;
  const std::int32_t* slot = position_slot(data, scan);
  entry.position = slot != nullptr ? *slot : 0;
  entry.scan_time = data.scan_time;
}

bool ScanCache::holds(int scan) const {
  return active_ && scan >= 0 && static_cast<std::size_t>(scan) < entries_.size() &&
         entries_[static_cast<std::size_t>(scan)].count >= 0;
}

std::size_t ScanCache::kept_bytes() const {
  // Counts the points in use, not the reserved capacity; both arrays have the same length, so one
  // size serves for both.
  return entries_.size() * sizeof(Entry) + mz_.size() * kPointBytes;
}
