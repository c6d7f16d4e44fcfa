// Reading, ranking and rewriting the .ELU file.
#include "main/engine/results/elu_ranking.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/results/ranked_component.h"
#include "main/engine/results/ranking_rules.h"
#include "main/engine/support/message_sinks.h"
#include "main/engine/support/tagged_lines.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

constexpr int kComparedFollowers = 15;  // a component is compared with this many after it
// The ranked text goes first to a copy with this extension beside the .ELU file, which it then
// replaces.
constexpr const char* kCopyExtension = "el1";

// One line of the file: its text and its line end ("\r\n", "\n" or none), CR LF taken as one unit.
struct TextLine {
  // Both views point into the bytes given to split_lines, which must outlive them. Text and end
  // together give back the line exactly.
  std::string_view text;
  std::string_view end;
};

// The lines of one record: from its NAME line to the last line of its peak list.
struct RecordLines {
  // Both are indexes into the vector of lines, and `last` is included in the record.
  std::size_t name = 0;
  std::size_t last = 0;
};

// "A\r\nB" gives "A" with end "\r\n" and "B" with an empty end; empty input gives no lines.
std::vector<TextLine> split_lines(std::string_view bytes) {
  std::vector<TextLine> lines;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    std::size_t newline = bytes.find('\n', begin);
    if (newline == std::string_view::npos) {
      lines.push_back({bytes.substr(begin), {}});
      break;
    }
    // The test against `begin` keeps an empty line from looking at the byte before it, which
    // belongs to the previous line or, at the start of the file, does not exist.
    std::size_t text_end = newline > begin && bytes[newline - 1] == '\r' ? newline - 1 : newline;
    lines.push_back(
        {bytes.substr(begin, text_end - begin), bytes.substr(text_end, newline + 1 - text_end)});
    begin = newline + 1;
  }
  return lines;
}

bool is_blank(std::string_view text) {
  // An empty line counts as blank too, since all_of is true for an empty range.
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The count of "NUM PEAKS: n"; `rest` gets the text after it. -1 when there is no count.
int peak_count(std::string_view text, std::string_view& rest) {
  // strtol needs a terminated string, which a view does not guarantee. The copy has the same
  // offsets, so the place where the number ends can be carried back to the view. "NUM PEAKS: 12 41
  // 100" gives 12 and leaves " 41 100".
  const std::string line(text);
  const char* at = line.c_str() + std::string_view("NUM PEAKS").size();
  while (*at == ':' || *at == ' ') ++at;
  char* end = nullptr;
  long count = std::strtol(at, &end, 10);
  if (end == at || count < 0 || count > INT_MAX) return -1;
  rest = text.substr(static_cast<std::size_t>(end - line.c_str()));
  return static_cast<int>(count);
}

// Reports the message and hands back the code, so that a caller can do both in one return
// statement.
int fail(int code, const std::string& text) {
  report_error_message(text.c_str());
  return code;
}

// Turns the lines into components and their line ranges with a small state machine: a NAME line
// opens a record, NUM PEAKS opens its peak list, and the record closes on the line where the
// promised number of peaks is reached. One reader serves one file, since its state and results are
// never reset.
class EluReader {
 public:
  EluReader(const char* path, int mz_limit, const IdentifiedComponents& identified)
      : path_(path), mz_limit_(mz_limit) {
    // The stated count is held between 0 and the number of entries present, so a negative or too
    // large count cannot read outside the list.
    const std::size_t listed =
        std::min<std::size_t>(std::max(identified.count, 0), identified.component_numbers.size());
    // emplace keeps the first entry for a repeated number: a component listed at places 1 and 4
    // gets 1.
    for (std::size_t k = 0; k < listed; ++k)
      identification_.emplace(identified.component_numbers[k], static_cast<int>(k) + 1);
  }

  // Reads every record; 0, or kRankingFailed with a message when a record cannot be read.
  int read(const std::vector<TextLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      pump_messages();
      std::string_view text = lines[i].text;
      const bool name_line = text.starts_with("NAME");
      if (state_ == State::kBetweenRecords) {
        if (name_line) start_record(text, i);
        continue;
      }
      // Leaves the loop with the state unchanged, and the checks after it turn that state into the
      // message. A blank line cuts a record short only inside the peak list; before NUM PEAKS it
      // is skipped like any other header line.
      if (name_line || (state_ == State::kInPeakList && is_blank(text))) break;  // record cut short
      if (state_ == State::kBeforePeakList) {
        if (!text.starts_with("NUM PEAKS")) continue;
        // `text` becomes the rest of this line, so peaks that stand on the NUM PEAKS line itself
        // are read below.
        wanted_ = peak_count(text, text);
        if (wanted_ < 0) return fail_record("has no readable peak count");
        state_ = State::kInPeakList;
      }
      // The parser is told how many peaks are still missing, and the list may run over several
      // lines: with 12 wanted and 8 read, the next line is asked for 4.
      int got = parse_peak_text(text, wanted_ - read_, mz_limit_, current_);
      if (got < 0) return fail_record("has a peak that cannot be read");
      read_ += got;
      if (read_ == wanted_) finish_record(i);
    }
    // Reached at the end of the file or after a record was cut short; any state other than between
    // records means the last record is incomplete.
    if (state_ == State::kBeforePeakList) return fail_record("has no peak list");
    if (state_ == State::kInPeakList) return fail_record("has fewer peaks than its NUM PEAKS");
    return 0;
  }

  // Not const, because judging and ranking change the components in place.
  std::vector<RankedComponent>& components() { return components_; }
  const std::vector<RecordLines>& records() const { return records_; }

 private:
  enum class State { kBetweenRecords, kBeforePeakList, kInPeakList };

  void start_record(std::string_view text, std::size_t line) {
    current_ = RankedComponent{};
    parse_component_line(text, current_);
    // Needs the number that parse_component_line has just read; components not in the list keep
    // the defaults of RankedComponent.
    auto found = identification_.find(current_.number);
    if (found != identification_.end()) {
      current_.identified = true;
      current_.identification = found->second;
    }
    // The line range is stored at the start of a record and the component only at its end. Both
    // vectors match index by index once read() returns 0, because an unfinished record makes it
    // fail.
    records_.push_back({line, line});
    wanted_ = read_ = 0;
    state_ = State::kBeforePeakList;
  }

  void finish_record(std::size_t line) {
    finish_peak_list(current_);
    records_.back().last = line;
    // `current_` is left moved-from here; start_record assigns a fresh one before it is used
    // again.
    components_.push_back(std::move(current_));
    state_ = State::kBetweenRecords;
  }

  int fail_record(const char* what) {
    return fail(kRankingFailed, platform::format_c("Component file %s: component %d %s", path_,
                                                   current_.number, what));
  }

  // Not copied, so the caller's path must outlive the reader; it is used only in messages.
  const char* path_;
  int mz_limit_;
  std::unordered_map<int, int> identification_;  // component number -> place, from 1
  std::vector<RankedComponent> components_;
  std::vector<RecordLines> records_;
  RankedComponent current_;
  State state_ = State::kBetweenRecords;
  // Peaks promised by NUM PEAKS and, below, peaks read so far; the record is complete when they
  // are equal.
  int wanted_ = 0;
  int read_ = 0;
};

// Compares component q with the followers whose scans it reaches, then filters it.
void compare_with_followers(std::vector<RankedComponent>& components, std::size_t q,
                            double scan_interval, const AnalysisSettings& settings) {
  RankedComponent& first = components[q];
  const std::size_t end = std::min(components.size(), q + 1 + kComparedFollowers);
  for (std::size_t p = q + 1; p < end; ++p) {
    RankedComponent& later = components[p];
    // Followers already removed are passed over, and so are those that begin after the last scan
    // of `first`. This is a skip and not a stop, as a later follower may still begin early enough.
    if (later.removal != kKept || first.last_scan < later.first_scan) continue;
    compare_component_pair(first, later, scan_interval);
  }
  // Runs after the comparisons, and only when the filters are on. An identified component is never
  // filtered out, and one that a comparison removed keeps the reason it got there.
  if (settings.filters_on && !first.identified && first.removal == kKept &&
      fails_component_filter(first, settings))
    first.removal = kRemovedDuplicate;
}

// Aligns each component with the one before it and compares each with its followers in file
// order, as a window of 16 records passes over the file; then ranks the retention-time groups.
void judge_components(std::vector<RankedComponent>& components, double scan_interval,
                      const AnalysisSettings& settings) {
  const std::size_t count = components.size();
  // Comparison lags alignment by 15 places, so that a component meets followers whose times are
  // already aligned. At k = 15, component 15 is aligned with 14 and then component 0 is compared
  // with 1 to 15.
  for (std::size_t k = 1; k < count; ++k) {
    align_tic_retention(components[k - 1], components[k], scan_interval);
    if (k >= kComparedFollowers)
      compare_with_followers(components, k - kComparedFollowers, scan_interval, settings);
  }
  // The last components never have 15 followers and are handled here. Of 20 components the loop
  // above compares 0 to 4 and this one 5 to 19; with 15 or fewer, all are compared here.
  const std::size_t tail = count > kComparedFollowers ? count - kComparedFollowers : 0;
  for (std::size_t q = tail; q < count; ++q)
    compare_with_followers(components, q, scan_interval, settings);
  // Must come last, after all times are aligned and every comparison and filter has run.
  rank_retention_groups(components);
}

// The NAME line with its adjusted time and "|OR rank |NT identification" before its line end.
std::string ranked_name_line(const TextLine& line, const RankedComponent& c) {
  // Without an adjusted time the RT field keeps its original text and is not formatted again.
  std::string text =
      c.retention_adjusted
          ? replace_field_value(line.text, "RT", platform::format_c("%.4f", c.retention_time))
          : std::string(line.text);
  text += platform::format_c("|OR%d|NT%d", c.rank, c.identification);
  // A NAME line that ended the file without a line end gets CR LF, so that it is still a whole
  // line.
  text += line.end.empty() ? std::string_view("\r\n") : line.end;
  return text;
}

struct WrittenCounts {
  int kept = 0;
  // Counts runs of equal retention times among the kept records, the first included: 5.1, 5.1, 5.3
  // gives 2.
  int rt_changes = 0;
};

// Writes the kept records; the lines between two records go with the record after them.
bool write_ranked_file(std::FILE* out, const std::vector<TextLine>& lines,
                       const std::vector<RankedComponent>& components,
                       const std::vector<RecordLines>& records, WrittenCounts& counts) {
  // Index of the record that line i belongs to: the first one whose last line is not before i. It
  // only moves forward, so one pass over the lines is enough.
  std::size_t owner = 0;
  const RankedComponent* previous_kept = nullptr;
  bool written = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    pump_messages();
    while (owner < records.size() && i > records[owner].last) ++owner;
    std::string bytes;
    // Lines after the last record belong to none and are copied whatever was removed.
    if (owner == records.size()) {
      bytes = std::string(lines[i].text) + std::string(lines[i].end);
    } else {
      const RankedComponent& c = components[owner];
      // Drops the whole record together with the lines that lead up to it from the record before.
      if (c.removal != kKept) continue;
      if (i == records[owner].name) {
        bytes = ranked_name_line(lines[i], c);
        if (previous_kept == nullptr || previous_kept->retention_time != c.retention_time)
          ++counts.rt_changes;
        previous_kept = &c;
        ++counts.kept;
      } else {
        bytes = std::string(lines[i].text) + std::string(lines[i].end);
      }
    }
    // After one failed write nothing more is written, and the result stays false to the end.
    written = written && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  }
  return written;
}

int rank_file(const char* elu_path, int high_mz, double scan_interval,
              const IdentifiedComponents& identified, int* rt_changes,
              const AnalysisSettings& settings) {
  // Holds the file's text for the whole function, because `lines` only points into it.
  std::string bytes;
  if (!platform::read_whole_file(elu_path, bytes))
    return fail(kRankingCannotOpen, platform::format_c("Cannot open component file %s", elu_path));
  const std::vector<TextLine> lines = split_lines(bytes);
  EluReader reader(elu_path, std::min(high_mz, kMaxRunMz), identified);
  // A record that cannot be read ends the work here, before any copy is created, so the .ELU file
  // stays as it was.
  if (int code = reader.read(lines); code != 0) return code;
  judge_components(reader.components(), scan_interval, settings);

  const std::string path(elu_path);
  const std::size_t dot = platform::extension_dot(path);
  if (dot == std::string::npos)
    return fail(kRankingNoExtension,
                platform::format_c("Component file %s has no extension", elu_path));
  // Keeps the dot and replaces what follows it: "run.elu" becomes "run.el1" in the same folder, so
  // the rename does not have to cross file systems.
  const std::string copy_path = path.substr(0, dot + 1) + kCopyExtension;
  // Binary mode, so that the line ends taken from the file are written back unchanged.
  std::FILE* out = std::fopen(copy_path.c_str(), "wb");
  if (out == nullptr)
    return fail(kRankingCannotWrite, platform::format_c("Cannot create %s", copy_path.c_str()));
  WrittenCounts counts;
  bool written = write_ranked_file(out, lines, reader.components(), reader.records(), counts);
  // fclose stands first so that the file is closed even after a failed write. It can itself fail
  // when buffered text is flushed, and that counts as a failed write too.
  written = std::fclose(out) == 0 && written;
  std::error_code error;
  // Only a complete and closed copy takes the place of the original.
  if (written) std::filesystem::rename(copy_path, path, error);
  if (!written || error) {
    // The outcome of the rename has been tested by now, so `error` can be reused; a copy that
    // cannot be removed does not change the result.
    std::filesystem::remove(copy_path, error);
    return fail(kRankingCannotWrite,
                platform::format_c("Cannot replace %s with its ranked copy", elu_path));
  }
  if (rt_changes != nullptr) *rt_changes = counts.rt_changes;
  return counts.kept;
}

}  // namespace

int rank_elu_components(const char* elu_path, int high_mz, double scan_interval,
                        const IdentifiedComponents& identified, int* rt_changes,
                        const AnalysisSettings& settings) {
  // Set before any work, so every failure leaves 0 here; rank_file stores the real count only on
  // success.
  if (rt_changes != nullptr) *rt_changes = 0;
  try {
    return rank_file(elu_path, high_mz, scan_interval, identified, rt_changes, settings);
  } catch (const std::bad_alloc&) {
    // Turns running out of memory into an ordinary error code, so callers have one way to detect
    // failure.
    return fail(kRankingFailed, "Not enough memory to rank the components");
  }
}
