// Appending a run's entry to the performance log and its index.
#include "main/engine/results/performance_log.h"

#include <cmath>
#include <cstdio>

#include "main/engine/support/result_text.h"
#include "main/engine/support/tagged_lines.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Appends one text entry per run to a log, then the byte offset where that entry starts to an
// index beside it. The entry holds a "*" line, the data path, two time lines and one line for each
// hit whose score line has a nonzero LO, ordered by library RI. The offset is taken before the
// first write and stored only after the log has closed without error, so the two files must be
// handled in that order.
constexpr const char* kLogName = "perform.txt";
constexpr const char* kIndexName = "perform.idx";
constexpr long long kNanosecondsPerSecond = 1000000000;

// A null path, a missing file and a folder all end up as 0, which the entry then shows as the
// start of the epoch in local time.
std::time_t modification_time(const char* path) {
  std::optional<platform::FileStatus> status = platform::file_status(path != nullptr ? path : "");
  if (!status || status->is_folder) return 0;
  return static_cast<std::time_t>(status->modified_ns / kNanosecondsPerSecond);
}

// The first "|NA" wins and everything after it is the name; failing that, the text before " ID="
// is used, so "Decane ID=5" gives "Decane".
std::string logged_name(const std::string& name_line) {
  std::size_t at = name_line.find("|NA");
  if (at != std::string::npos) return name_line.substr(at + 3);
  at = name_line.find(" ID=");
  if (at != std::string::npos) return name_line.substr(0, at);
  return "No Name";
}

// A stable insertion sort: the comparison counts RIs less than 0.1 apart as equal, an order that
// is not transitive and so not one the standard sorts accept.
std::vector<const BestHit*> sorted_by_library_ri(const std::vector<BestHit>& hits) {
  std::vector<const BestHit*> sorted;
  for (const BestHit& hit : hits) {
    // The walk stops at the first element that does not compare greater, so hits that compare
    // equal keep their input order.
    auto at = sorted.end();
    while (at != sorted.begin() && compare_by_library_ri(**(at - 1), hit) > 0) --at;
    // Pointers into `hits` are stored, so the vector must outlive the result and must not be
    // resized meanwhile.
    sorted.insert(at, &hit);
  }
  return sorted;
}

void write_compound(ResultText& out, int number, const BestHit& hit) {
  const std::string name = logged_name(hit.name_line);
  if (hit.retention_time == 0) {
    out.print("%d Not Identified %s\n", number, name.c_str());
    return;
  }
  out.print("%d %.3f %.1f %.0f %.1f %.2f %d %s\n", number, hit.retention_time,
            tag_number(hit.component_line, "RI"), hit.signal_to_noise,
            tag_number(hit.component_line, "WD"), tag_number(hit.component_line, "TA"),
            tag_int(hit.score_line, "FN"), name.c_str());
}

}  // namespace

int compare_by_library_ri(const BestHit& a, const BestHit& b) {
  // Truncated in double: a library RI far beyond the int range must still sort by its sign.
  const double tenths = std::trunc((a.library_ri - b.library_ri) * 10);
  // RIs of 1000.05 and 1000.00 give about 0.5, truncated to 0 and so equal; 1000.25 and 1000.00
  // give 2.5, truncated to 2, and return 1.
  return tenths > 0 ? 1 : tenths < 0 ? -1 : 0;
}

std::string performance_time_text(std::time_t seconds) {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  // localtime returns null for a time it cannot convert; the zeroed `local` then keeps the table
  // lookups below in range.
  if (const std::tm* converted = std::localtime(&seconds)) local = *converted;
  return platform::format_c("%lld:%s %s %02d %02d:%02d:%02d %d", static_cast<long long>(seconds),
                            days[local.tm_wday % 7], months[local.tm_mon % 12], local.tm_mday,
                            local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
}

std::string performance_log_path(const char* program_folder) {
  const std::string folder = platform::work_folder(program_folder != nullptr ? program_folder : "");
  return folder.empty() ? std::string() : platform::join_path(folder, kLogName);
}

int append_performance_log(const std::vector<BestHit>& hits, const AnalysisParameters& p) {
  const std::string log_path = performance_log_path(p.program_folder);
  if (log_path.empty()) return 0;
  const std::string folder = platform::parent_folder(log_path);
  const std::time_t data_time = modification_time(p.data_path);
  ResultText log(log_path.c_str(), "a");
  if (!log.is_open()) return 0;
  // In append mode the position before the first write need not be the end of the file, so it is
  // set before ftell reads it.
  std::fseek(log.file(), 0, SEEK_END);
  const long offset = std::ftell(log.file());
  log.put("*\n");
  log.put(p.data_path != nullptr ? p.data_path : "");
  log.put("\n");
  log.put(performance_time_text(data_time) + "\n");
  log.put(performance_time_text(std::time(nullptr)) + "\n");
  // Counts logged hits only, so the printed numbers have no gaps, and 0 after the loop means that
  // nothing was logged.
  int number = 0;
  for (const BestHit* hit : sorted_by_library_ri(hits))
    if (tag_number(hit->score_line, "LO") != 0) write_compound(log, ++number, *hit);
  if (number == 0) log.put("No Compounds Were Selected For Logging\n");
  // The index line follows its entry, so that an index never points at an entry that was not
  // written.
  if (offset < 0 || !log.close()) return 0;
  ResultText index(platform::join_path(folder, kIndexName).c_str(), "a");
  if (!index.is_open()) return 0;
  index.print("%ld\n", offset);
  // A 0 from here on means that the entry is in the log but its index line may not be.
  return index.close() ? 1 : 0;
}
