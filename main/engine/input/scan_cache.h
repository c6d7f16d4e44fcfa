// The decoded point lists of a run's first scans, kept while its first pass reads them so that the
// passes after it take them from memory instead of reading and decoding the data file again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "outside/gateway/data_file_context.h"

constexpr std::size_t kScanCacheBudget = std::size_t{32} << 20;  // memory the kept scans may take
constexpr std::size_t kScanCacheBlockPoints = std::size_t{1} << 16;  // points of one block

// Every pass reads the run from its first scan on, one scan after the other. The cache keeps the
// scans in that order while the budget has room and none after the first that does not fit: the
// passes after the first take the run's first scans from memory and read the rest from the file,
// so memory stays within the budget however long the run. (Dropping the oldest scans for newer ones
// would give a later pass nothing: each scan would be gone before that pass came back to it.)
class ScanCache {
 public:
  // Starts keeping the scans of a run of `scan_count` scans within `budget` bytes. Already open
  // for as many scans and the same budget, it keeps what it holds: a pass started again over the
  // same run takes it.
  void open(int scan_count, std::size_t budget = kScanCacheBudget);
  // Drops everything; nothing is kept or given until the next open.
  void close();

  // Puts the kept points, time, merge counts and record position of scan `scan` into `data`, as
  // the reader left them: false when the scan is not kept. Points kept from another data file,
  // route, point capacity or mass-defect offset are dropped, never given.
  bool take(int scan, DataFileContext* data);
  // Keeps what the reader put into `data` for scan `scan` (before any threshold) when it is the
  // scan after the last one kept and fits the budget.
  void keep(int scan, const DataFileContext& data);

  bool holds(int scan) const;
  int kept_scans() const;
  // The memory of the kept points and their table, never above the budget.
  std::size_t kept_bytes() const;

 private:
  // What the decoded points depend on besides the scan number.
  struct Source {
    std::string path;
    std::int32_t type = 0;
    std::int32_t capacity = 0;
    std::int64_t file_size = 0;
    double mass_defect_offset = 0;
  };
  struct Entry {
    std::int32_t block = 0;  // the block of the scan's points and the first of them in it
    std::int32_t first = 0;
    std::int32_t count = 0;
    std::int32_t merged_points = 0;
    std::int32_t high_mass_defects = 0;
    std::int32_t position = 0;  // the entry of the context's position table, 0 for none
    double scan_time = 0;
  };
  // The points of consecutive scans; a scan's points never straddle two blocks.
  struct Block {
    std::unique_ptr<std::uint16_t[]> mz;
    std::unique_ptr<float[]> abundances;
    std::size_t used = 0;
  };

  // Makes the next block ahead, its memory touched, on the thread pool while the caller goes on
  // (new memory is slow to touch first) when the pool has threads besides the caller's and the
  // budget another block.
  void make_block_ahead();
  static Block made_block();

  static Source source_of(const DataFileContext& data);
  bool same_source(const DataFileContext& data) const;
  void drop_points();

  bool active_ = false;  // open
  bool keyed_ = false;   // source_ names where the kept points came from
  Source source_;
  std::size_t scan_count_ = 0;
  std::size_t budget_ = 0;
  std::deque<Entry> entries_;  // scan s at index s; a deque grows without moving what it holds
  std::vector<Block> blocks_;
  std::future<Block> block_ahead_;  // the next block, once made ahead
};
