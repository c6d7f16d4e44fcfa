// The compounds of the performance log's blocks, and the report text they give.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brenix {

constexpr int kPerformanceNameLength = 512;    // characters of a compound name
constexpr int kPerformanceValuesLength = 256;  // characters of a values text
constexpr int kPerformancePathLength = 260;    // characters of a data-file path

// One logged compound of one run.
struct PerformanceEntry {
  std::int64_t data_time = 0;  // the data file's time as the log gives it, seconds since 1970
  std::string name;
  std::string values;  // the report's values text: six aligned values, or "Not Identified"
  std::string data_path;
  std::string run_text;  // the run as the report lists it: local time, "@ " and display name
};

// Adds the entries of the block that begins at `offset` of the log text: nothing unless that line
// is "*", nor when an entry already taken has the block's data-file time (the blocks are read
// newest first, so only the newest block of a time counts). Lines end in LF or CR LF.
void add_performance_block(std::string_view log, std::uint64_t offset,
                           std::vector<PerformanceEntry>& entries);

// Orders the entries by name without regard to case, equal names oldest first; entries that are
// equal in both keep their order.
void sort_performance_entries(std::vector<PerformanceEntry>& entries);

// The report of sorted entries: a line with each name before its first entry, then one line per
// entry with its values, the data file's local time and its display name; CR LF line ends.
std::string performance_report_text(const std::vector<PerformanceEntry>& entries);

}  // namespace brenix
