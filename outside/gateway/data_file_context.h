// One open data file as the engine and the gateway library share it: type, file, header values and
// the current scan. The gateway fills its header and scan fields, so its field order is fixed.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int kMaxScanPoints = 2000;  // points a scan holds
// Minutes that no scan time reaches: the end time of the last scan set.
constexpr double kOpenEndTime = 9999.0;

class ScanCache;
class ScanPrefetch;

struct DataFileContext {
  std::int32_t type = 0;       // DataFileType
  std::FILE* file = nullptr;   // the open file of the own readers
  const char* path = nullptr;  // the data path
  std::int32_t scan = 0;       // current scan, from 0
  std::int32_t scan_direction = 0;
  std::int32_t low_mz = 0;   // lowest m/z kept (inclusive)
  std::int32_t high_mz = 0;  // m/z bound (exclusive), at most 2000
  std::int32_t mz_span = 0;
  double threshold = 0;             // subtracted from every abundance read
  std::int32_t index_position = 0;  // own .MS reader: byte position of the scan directory
  std::int32_t scan_count = 0;
  double first_time = 0;  // minutes
  double last_time = 0;   // minutes
  double smallest_abundance = 0;
  std::uint8_t reserved[8] = {};
  std::int32_t merged_points = 0;
  std::int32_t high_mass_defects = 0;
  double scan_time = 0;  // minutes
  std::int32_t point_count = 0;
  std::int32_t lowest_mass = 0;   // .MSF
  std::int32_t highest_mass = 0;  // .MSF
  double abundance_scale = 0;     // .MSF
  std::int32_t gateway_handle = 0;
  std::uint16_t mz_list[kMaxScanPoints] = {};
  float abundance_list[kMaxScanPoints] = {};
  std::int32_t capacity = 0;               // usable points; kMaxScanPoints when 0
  float* mz_row = nullptr;                 // row by integer m/z that the scan reader fills
  std::int32_t* scan_positions = nullptr;  // file position of each scan record, 0 = unknown
  float* retention_times = nullptr;
  void* reserved_pointer = nullptr;
  double mass_defect_offset = 0;
  std::int32_t table_length = 0;  // entries of the two tables
  std::int64_t file_size = 0;     // own readers: bytes in the file, the bound of every offset read
  ScanCache* scan_cache = nullptr;  // the run's kept scans, which the scan reader gives and fills
  ScanPrefetch* scan_prefetch = nullptr;  // the data-file library's scans read ahead, if any
};

// The number of points a scan may store.
inline int scan_capacity(const DataFileContext& data) {
  return data.capacity > 0 && data.capacity <= kMaxScanPoints ? data.capacity : kMaxScanPoints;
}
