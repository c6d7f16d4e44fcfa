// Reading the performance log's blocks into report entries, their order and the report text.
#include "jobs/services/performance_entries.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "jobs/services/result_names.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"

namespace brenix {
namespace {

// Log text becomes report text in three steps: add_performance_block cuts one block into lines and
// makes an entry of each compound line it can parse, sort_performance_entries brings equal names
// together, and performance_report_text prints them. The entry vector is all that passes between
// the steps, and it also shows which data-file times are already taken. Sorting must come before
// printing, because a name is written as a heading only where it differs from the entry before.
constexpr std::string_view kBlockSeparator = "*";
// The log's closing text of a run that logged nothing begins so.
constexpr std::string_view kNoCompounds = "No Compounds";
// The blank at the end is part of the match, so the compound name starts right behind it.
constexpr std::string_view kNotIdentified = "Not Identified ";
constexpr std::string_view kNotIdentifiedValues = "Not Identified";
constexpr int kValueCount = 6;  // retention time, RI, S/N, width, tailing, match factor
constexpr std::string_view kMissingValue = "   ";
constexpr std::string_view kUnknownTime = "   very very old ";
constexpr std::size_t kBlockHeadLines = 3;  // data path, data-file time, time of writing

// The lines of a text from an offset on, each without its LF or CR LF.
class LineCursor {
 public:
  LineCursor(std::string_view text, std::size_t at) : text_(text), at_(at) {}

  bool next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    std::size_t end = std::min(text_.find('\n', at_), text_.size());
    line = text_.substr(at_, end - at_);
    // On a last line without LF this lands one past the text's size, which the >= test of the next
    // call catches.
    at_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view text_;
  std::size_t at_;
};

// Text after the number is ignored, so "17 s" gives 17. Without a leading number, or with one
// beyond 64 bits, from_chars leaves the value at 0.
std::int64_t leading_number(std::string_view text) {
  text = platform::trim_blanks(text);
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::vector<std::string_view> blank_separated(std::string_view text) {
  std::vector<std::string_view> fields;
  while (!text.empty()) {
    std::size_t blank = std::min(text.find(' '), text.size());
    if (blank > 0) fields.push_back(text.substr(0, blank));
    text.remove_prefix(std::min(blank + 1, text.size()));
  }
  return fields;
}

// Values that are absent at the end print as blanks and those after the sixth are dropped, so the
// run text behind them stays in its column.
std::string aligned_values(std::string_view values) {
  std::vector<std::string_view> fields = blank_separated(values);
  std::string text[kValueCount];
  for (int i = 0; i < kValueCount; ++i)
    text[i] = std::string(i < static_cast<int>(fields.size()) ? fields[i] : kMissingValue);
  return platform::format_c("  %6s %6s %5s %4s %5s %4s", text[0].c_str(), text[1].c_str(),
                            text[2].c_str(), text[3].c_str(), text[4].c_str(), text[5].c_str());
}

// The entry of one compound line; false when the line gives none.
bool parse_compound(std::string_view line, PerformanceEntry& entry) {
  std::string_view name;
  std::string values;
  if (std::size_t at = line.find(kNotIdentified); at != std::string_view::npos) {
    name = line.substr(at + kNotIdentified.size());
    // Two blanks and 35 characters make 37, the width of six aligned values: 2 + 30 for the fields
    // + 5 blanks between them.
    values = platform::format_c("  %-35s", std::string(kNotIdentifiedValues).c_str());
  } else {
    std::size_t number_end = line.find(' ');
    if (number_end == std::string_view::npos) return false;
    std::string_view rest = line.substr(number_end + 1);
    std::size_t name_start = 0;
    // The name may hold blanks itself, so it is found by counting six blanks after the leading
    // number: in "3 5.1 900 40 2 1.0 95 Methyl ester" it starts at "Methyl". Fewer than six blanks
    // give no entry.
    for (int blank = 0; blank < kValueCount; ++blank) {
      std::size_t at = rest.find(' ', name_start);
      if (at == std::string_view::npos) return false;
      name_start = at + 1;
    }
    const std::string_view raw = rest.substr(0, name_start - 1);
    if (platform::trim_blanks(raw).empty()) return false;
    name = rest.substr(name_start);
    values = aligned_values(raw.substr(0, kPerformanceValuesLength));
  }
  if (name.empty()) return false;
  entry.name = std::string(name.substr(0, kPerformanceNameLength));
  entry.values = values.substr(0, kPerformanceValuesLength);
  return true;
}

// Compares two names as the case-free name comparison of the report does: ASCII letters folded.
int compare_nocase(std::string_view a, std::string_view b) {
  // A name that is the beginning of another sorts first, "Ethan" before "ethanol". Bytes are
  // compared unsigned, so those above 127 come after ASCII.
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(platform::to_lower_ascii(a[i]));
    const auto y = static_cast<unsigned char>(platform::to_lower_ascii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// A time that localtime cannot convert gets a fixed text, so the entry is still reported.
std::string report_time(std::int64_t seconds) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t time = static_cast<std::time_t>(seconds);
  const std::tm* local = std::localtime(&time);
  if (local == nullptr) return std::string(kUnknownTime);
  return platform::format_c("  %02d:%02d %s %02d %04d", local->tm_hour, local->tm_min,
                            months[local->tm_mon % 12], local->tm_mday, local->tm_year + 1900);
}

}  // namespace

void add_performance_block(std::string_view log, std::uint64_t offset,
                           std::vector<PerformanceEntry>& entries) {
  if (offset >= log.size()) return;
  LineCursor cursor(log, static_cast<std::size_t>(offset));
  std::string_view line;
  if (!cursor.next(line) || line != kBlockSeparator) return;
  std::vector<std::string_view> lines;
  // A block without a closing line ends with the log text.
  while (cursor.next(line) && line != kBlockSeparator &&
         !platform::istarts_with(line, kNoCompounds))
    lines.push_back(line);
  // The head lines are indexed below without further checks, so at least one line more than the
  // head is required.
  if (lines.size() <= kBlockHeadLines) return;

  PerformanceEntry block;
  block.data_path = std::string(platform::trim_blanks(lines[0]).substr(0, kPerformancePathLength));
  block.data_time = leading_number(lines[1]);
  // This check must run before the block adds its own entries, or they would match its time. A
  // block that yielded no entry leaves its time free for a later call.
  for (const PerformanceEntry& taken : entries)
    if (taken.data_time == block.data_time) return;
  // Once per run: the local time and the display name both ask the file system.
  char name[kPerformancePathLength + 1] = {};
  BuildFileName(block.data_path.c_str(), name);
  block.run_text = report_time(block.data_time) + "@ " + name;
  for (std::size_t i = kBlockHeadLines; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    // Each compound starts from a copy of the block's run data, and a line that fails to parse
    // drops only its own copy.
    PerformanceEntry entry = block;
    if (parse_compound(lines[i], entry)) entries.push_back(std::move(entry));
  }
}

void sort_performance_entries(std::vector<PerformanceEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const PerformanceEntry& a, const PerformanceEntry& b) {
                     const int names = compare_nocase(a.name, b.name);
                     // Names differing only in case count as equal here and in the report's
                     // heading test, so they share one heading.
                     return names != 0 ? names < 0 : a.data_time < b.data_time;
                   });
}

std::string performance_report_text(const std::vector<PerformanceEntry>& entries) {
  std::string text;
  const PerformanceEntry* previous = nullptr;
  for (const PerformanceEntry& entry : entries) {
    // The heading takes its spelling from the first entry of the group, which is the oldest run
    // after sorting.
    if (previous == nullptr || compare_nocase(previous->name, entry.name) != 0)
      text += entry.name + "\r\n";
    text += entry.values + entry.run_text + "\r\n";
    previous = &entry;
  }
  return text;
}

}  // namespace brenix
