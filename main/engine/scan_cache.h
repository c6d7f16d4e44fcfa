// The decoded point lists of a run's scans, kept while its first pass reads them so that the passes
// after it take them from memory instead of reading and decoding the data file again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "main/engine/data_file_context.h"

constexpr std::size_t kScanCacheBytes = std::size_t{256} << 20;  // kept points of one run, at most

class ScanCache {
 public:
  // Starts keeping the scans of a run of `scan_count` scans. Past `bound` bytes (points and the
  // per-scan table) everything is dropped and nothing more is kept. Already open for as many scans
  // and the same bound, it keeps what it holds: a pass started again over the same run takes it.
  void open(int scan_count, std::size_t bound = kScanCacheBytes);
  // Drops everything; nothing is kept or given until the next open.
  void close();

  // Puts the kept points, time, merge counts and record position of scan `scan` into `data`, as
  // the reader left them: false when the scan is not kept. Points kept from another data file,
  // route, point capacity or mass-defect offset are dropped, never given.
  bool take(int scan, DataFileContext* data);
  // Keeps what the reader put into `data` for scan `scan` (before any threshold).
  void keep(int scan, const DataFileContext& data);

  bool holds(int scan) const;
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
    std::size_t first = 0;
    std::int32_t count = -1;  // -1: not kept
    std::int32_t merged_points = 0;
    std::int32_t high_mass_defects = 0;
    std::int32_t position = 0;  // the entry of the context's position table, 0 for none
    double scan_time = 0;
  };

  static Source source_of(const DataFileContext& data);
  bool same_source(const DataFileContext& data) const;
  void drop_points();

  bool active_ = false;  // open, and the bound not passed
  bool keyed_ = false;   // source_ names where the kept points came from
  Source source_;
  std::size_t bound_ = 0;
  std::vector<Entry> entries_;
  std::vector<std::uint16_t> mz_;
  std::vector<float> abundances_;
};
