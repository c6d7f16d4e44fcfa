// Building the performance report from the newest blocks of the performance log.
#include "jobs/services/performance_report.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>

#include "jobs/services/caller_buffer.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace brenix {
namespace {

constexpr std::string_view kIndexExtension = ".idx";
constexpr std::string_view kReportExtension = ".tDB";
constexpr int kReportBufferSize = kPathCapacity + 1;  // the export's 260-byte buffer

// The absolute form of a file path through its existing folder; nothing when there is none.
std::optional<std::string> absolute_file_path(std::string_view path) {
  const std::string native = platform::to_native_separators(path);
  const std::string name = native.substr(platform::file_name_start(native));
  if (name.empty()) return std::nullopt;
  const std::string folder = platform::parent_folder(native);
  std::optional<std::string> canonical =
      platform::canonical_folder_path(folder.empty() ? "." : folder);
  if (!canonical) return std::nullopt;
  return platform::join_path(*canonical, name);
}

// The bytes of the log from `start` to its end; empty when none can be read.
std::string read_log_from(const std::string& path, std::uint64_t start) {
  std::ifstream file;
  platform::open_regular_file(path, file);
  if (!file.seekg(static_cast<std::streamoff>(start))) return std::string();
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return file.bad() ? std::string() : std::move(bytes).str();
}

bool report_exists(const std::string& path) {
  std::optional<platform::FileStatus> status = platform::file_status(path);
  return status && status->is_regular;
}

}  // namespace

CPerformance::CPerformance(const char* log_path) {
  set_paths(log_path);
  if (log_path_.empty()) return;
  if (!outdated()) {
    report_ready_ = report_exists(report_path_);
    return;
  }
  try {
    report_ready_ = rebuild();
  } catch (const std::bad_alloc&) {
    entries_.clear();
    report_ready_ = false;
  }
}

void CPerformance::set_paths(const char* log_path) {
  if (log_path == nullptr) return;
  std::optional<std::string> absolute = absolute_file_path(log_path);
  if (!absolute || absolute->size() > static_cast<std::size_t>(kPathCapacity)) return;
  const std::string base(platform::strip_extension(*absolute));
  const std::string report = base + std::string(kReportExtension);
  // A log named like its report would be handed out as its own report; a report path longer than
  // a path buffer could not be handed out at all.
  if (report == *absolute || report.size() > static_cast<std::size_t>(kPathCapacity)) return;
  log_path_ = *absolute;
  index_path_ = base + std::string(kIndexExtension);
  report_path_ = report;
}

bool CPerformance::outdated() const {
  std::optional<platform::FileStatus> log = platform::file_status(log_path_);
  if (!log || !log->is_regular) return false;
  std::optional<platform::FileStatus> report = platform::file_status(report_path_);
  return !report || log->modified_ns > report->modified_ns;
}

std::vector<std::uint64_t> CPerformance::read_offsets() const {
  std::vector<std::uint64_t> offsets;
  std::string index;
  if (!platform::read_whole_file(index_path_, index)) return offsets;
  std::string_view rest = index;
  while (!rest.empty()) {
    std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    std::uint64_t offset = 0;
    auto [stop, error] = std::from_chars(line.data(), line.data() + line.size(), offset);
    if (error != std::errc() || stop == line.data()) continue;  // no offset on this line
    offsets.push_back(offset);
  }
  if (offsets.size() > static_cast<std::size_t>(kReportedBlocks))
    offsets.erase(offsets.begin(), offsets.end() - kReportedBlocks);
  return offsets;
}

bool CPerformance::rebuild() {
  const std::vector<std::uint64_t> offsets = read_offsets();
  // Only the part of the log from the earliest kept block on is read: the log grows with every
  // run, the report covers the last 500.
  const std::uint64_t start =
      offsets.empty() ? 0 : *std::min_element(offsets.begin(), offsets.end());
  const std::string log = offsets.empty() ? std::string() : read_log_from(log_path_, start);
  entries_.reserve(kReportedBlocks);
  for (auto at = offsets.rbegin(); at != offsets.rend(); ++at)
    add_performance_block(log, *at - start, entries_);
  // Without entries the report stays as it was.
  if (entries_.empty()) return report_exists(report_path_);
  sort_performance_entries(entries_);
  return platform::replace_file_contents(report_path_, performance_report_text(entries_));
}

int CPerformance::GetReportPath(char* buffer, int capacity) const {
  if (buffer == nullptr || capacity <= 0) return 0;
  buffer[0] = '\0';
  if (!report_ready_ || report_path_.size() >= static_cast<std::size_t>(capacity)) return 0;
  std::memcpy(buffer, report_path_.c_str(), report_path_.size() + 1);
  return static_cast<int>(report_path_.size());
}

}  // namespace brenix

int BuildPerformanceDataBase(const char* log_path, char* report_path) {
  if (report_path == nullptr) return 0;
  report_path[0] = '\0';
  try {
    brenix::CPerformance performance(log_path);
    return performance.GetReportPath(report_path, brenix::kReportBufferSize);
  } catch (...) {
    report_path[0] = '\0';
    return 0;
  }
}
