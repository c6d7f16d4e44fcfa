// The performance report: the latest runs of the performance log, sorted by compound, in a text
// beside the log, and the export that builds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jobs/services/brenix_export.h"
#include "jobs/services/performance_entries.h"

namespace brenix {

constexpr int kReportedBlocks = 500;  // blocks of the log's index that the report covers

class CPerformance {
 public:
  // Takes the path of the log ("perform.txt"); the index and the report lie beside it with the
  // extensions "idx" and "tDB". Rebuilds the report when the log is newer: completely, through a
  // temporary file renamed over the old report, or not at all.
  explicit CPerformance(const char* log_path);
  virtual ~CPerformance() = default;
  CPerformance(const CPerformance&) = delete;
  CPerformance& operator=(const CPerformance&) = delete;

  // Copies the report path into `buffer` of `capacity` bytes, its NUL included, and returns its
  // length, when the report exists and is not an outdated one that could not be rewritten (or the
  // log has no entries to rewrite it with); otherwise, or when the path does not fit, empties the
  // buffer and returns 0, so a caller never opens a missing, stale or cut path.
  int GetReportPath(char* buffer, int capacity) const;

 private:
  void set_paths(const char* log_path);
  bool outdated() const;
  std::vector<std::uint64_t> read_offsets() const;
  bool rebuild();

  std::string log_path_;
  std::string index_path_;
  std::string report_path_;
  std::vector<PerformanceEntry> entries_;
  bool report_ready_ = false;
};

}  // namespace brenix

// Builds the performance report of the log `log_path` when the log is newer than it and puts the
// report's path into the 260-byte `report_path`. Returns the path's length, or 0 with an empty
// buffer when no report exists or an outdated one could not be rewritten.
BRENIX_API int BuildPerformanceDataBase(const char* log_path, char* report_path);
