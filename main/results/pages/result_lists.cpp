// The results dialog's lists: loading, selections, hit lines and schedule counts.
#include "main/results/pages/result_lists.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/tagged_lines.h"
#include "main/libraries/files/dazido_database.h"
#include "main/results/reading/result_texts.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Parses a result's text block by block into lists of lines whose selections are linked by index.
// load_results_lists clears the lists, has load_identified_compounds read the file's head and then
// one asterisk-separated block per compound, and ends with either a selected compound or schedule
// totals. Item data is the link: a match header names its retention-time line, an identification
// line its match line. Loading leaves the identification list empty, so fill_identification_list
// has to run afterwards. The selection functions rely on hits standing directly below their header
// in the match list.
constexpr std::string_view kCompoundSeparator = "************************";  // 24 asterisks
constexpr std::string_view kCountLine = "Identified Compounds";
constexpr std::string_view kExtractedSpectrum = "EXTRACTED SPECTRUM";
constexpr int kHeaderLinesSearched = 10;
constexpr const char* kErrorCaption = "KELVO Analysis";
constexpr int kScheduleSlots = 6;

// The schedules counted, in the order of their lines.
constexpr std::array<const char*, kScheduleSlots> kSchedules = {"I.A",  "I.B",   "II.A",
                                                                "II.B", "III.A", "III.B"};

// The lines of a file's text, without their line ends (LF or CR LF).
class LineCursor {
 public:
  // The cursor keeps only a view and hands out views into the same text, so that text has to
  // outlive the cursor and its lines.
  explicit LineCursor(std::string_view text) : text_(text) {}
  bool next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', at_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    line = text_.substr(at_, stop - at_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    last_ = at_;
    // After a last line without a line feed the cursor stands at the text's size, and the next
    // call answers false. A line feed at the very end adds no empty line.
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    return true;
  }
  // Gives the last line back, so that the next call reads it again.
  void unread() { at_ = last_; }
  std::size_t position() const { return at_; }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  // Start of the line read last. Only one step back is kept, so a second unread in a row changes
  // nothing.
  std::size_t last_ = 0;
};

// The entry number of the first "Library Entry" line of a piece of the file; -1 when it has none.
int entry_number_in(std::string_view piece) {
  std::istringstream lines{std::string(piece)};
  return read_library_entry_number(lines);
}

void add_line(ResultList& list, std::string text, std::int32_t data, std::int32_t entry,
              LineKind kind) {
  list.lines.push_back({std::move(text), data, entry, kind});
}

bool is_header(const ResultList& list, int index) {
  return index >= 0 && index < static_cast<int>(list.lines.size()) &&
         list.lines[index].kind == LineKind::kCompound;
}

// The header line a hit line of the match list belongs to; -1 when none lies above it.
int header_above(const ResultList& match, int index) {
  while (index >= 0 && !is_header(match, index)) --index;
  return index;
}

// Lists the hits of the block behind its compound text: every line with "|CA" up to the
// extracted spectrum (or the next block) begins a hit, whose entry number is the first in its
// lines. Answers the compound's own entry number, read from the lines before the first hit.
// Without a list only the compound's entry number is read.
int list_block_hits(LineCursor& lines, ResultList* match, int header_index) {
  const std::string_view text = lines.text();
  // The caller has already read the two compound lines, so the first piece begins behind them.
  std::size_t piece_start = lines.position();
  int compound_entry = -1;
  std::string hit_text;
  bool in_hit = false;
  // Closes the piece that ends at `end`. The piece before the first hit gives the compound's entry
  // number; a later one gives a hit, which is added only now because its number may stand on any
  // line of the piece.
  auto finish_piece = [&](std::size_t end) {
    const int entry = entry_number_in(text.substr(piece_start, end - piece_start));
    if (!in_hit) {
      compound_entry = entry;
      return;
    }
    if (match == nullptr) return;
    std::string entry_text;
    format_hit_list_entry(entry_text, hit_text, kHitTabName);
    add_line(*match, std::move(entry_text), hit_item_data(entry, header_index), entry,
             LineKind::kHit);
  };
  std::string_view line;
  // Start of the line about to be read. It moves on only at the loop's foot, so after a break it
  // still marks the separator or spectrum line, and the last piece ends before that line.
  std::size_t line_start = lines.position();
  while (lines.next(line)) {
    if (line.starts_with(kCompoundSeparator)) {
      // The caller looks for the next separator itself; if this one were not given back, it would
      // skip the whole following block.
      lines.unread();
      break;
    }
    if (line.find(kExtractedSpectrum) != std::string_view::npos) break;
    if (line.find("|CA") != std::string_view::npos) {
      finish_piece(line_start);
      piece_start = line_start;
      hit_text = line;
      in_hit = true;
    }
    line_start = lines.position();
  }
  // Closes the last hit, or the compound's own piece when the block has no hits.
  finish_piece(line_start);
  return compound_entry;
}

bool calibration_run(const AnalysisContext& context) {
  return context.analysis_type == kAnalysisRiCalibration ||
         context.analysis_type == kAnalysisPerformanceCheck;
}

// Only a file that cannot be opened brings a message. Both texts are replaced whatever the result,
// so those of the former selection do not stay.
void show_texts(ResultLists& lists, ResultsReview& review, int n, int m) {
  ComponentTexts texts = show_component_texts(review.context->results_path, n, m, *review.context);
  if (texts.result == kResultNotOpened)
    show_error_message(review.owner, kErrorCaption, texts.result);
  lists.component_text = std::move(texts.component);
  lists.match_text = std::move(texts.match);
}

std::string schedule_line(int count, const char* schedule) {
  return count == 1 ? platform::format_c("1 Schedule %s  Chemical Identified", schedule)
                    : platform::format_c("%d Schedule %s  Chemicals Identified", count, schedule);
}

}  // namespace

void ResultList::clear() {
  lines.clear();
  selection = -1;
  top = 0;
}

std::int32_t ResultList::data(int index) const {
  if (index < 0 || index >= static_cast<int>(lines.size())) return kNoLine;
  return lines[index].data;
}

// Index 3 gives 0x0003FFFF, from which header_rt_index takes the 3 back.
std::int32_t header_item_data(int rt_index) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(rt_index) << 16) | kHeaderMark);
}

std::int32_t hit_item_data(int entry, int header_index) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(entry) << 16) |
                                   (static_cast<std::uint32_t>(header_index) & 0xFFFF));
}

// Only meaningful for a header, so callers make sure of the line's kind first: the high half of a
// hit holds an entry number.
int header_rt_index(std::int32_t data) {
  return data >> 16;
}

// Appends to the retention-time and match lists without emptying them, so the caller clears them
// beforehand; only `entries` is cleared here.
int load_identified_compounds(const std::string& result_path, ResultLists& lists, int capacity,
                              const ResultsReview& review) {
  AnalysisContext& context = *review.context;
  if (!platform::regular_file_exists(result_path)) return kResultNotReadable;
  std::string bytes;
  if (!platform::read_whole_file(result_path, bytes)) return kResultNotOpened;
  LineCursor lines(bytes);
  std::string_view line;
  bool counted = false;
  // The analysis type and the library name are taken only from lines down to the count line,
  // because the loop ends there.
  for (int i = 0; i < kHeaderLinesSearched && lines.next(line); ++i) {
    std::string value;
    if (get_tagged_field(line, value, "|TY", kSingleValueCapacity))
      context.analysis_type = std::atoi(value.c_str());
    if (get_tagged_field(line, value, "|FL", kSingleValueCapacity) && !value.empty())
      load_dazido_library("Loading Data", value);
    if (line.find(kCountLine) != std::string_view::npos) {
      counted = true;
      break;
    }
  }
  if (!counted) return kResultReadError;
  // Reads the number the line begins with: "12 Identified Compounds" gives 12. A line that begins
  // with no number gives 0, which means no compounds and not a read error.
  const int stated = std::atoi(std::string(line).c_str());
  if (stated < 0) return kResultReadError;
  const int blocks = std::min(stated, capacity);
  context.targets_not_found = 0;
  lists.entries.clear();
  // Worked out after the head is read, since calibration_run depends on the type found there. When
  // false, only `entries` is filled, which is all add_schedule_counts needs.
  const bool listing = review.security_level < kScheduleCountLevel || calibration_run(context);
  for (int block = 0; block < blocks; ++block) {
    // Passes over what the previous block left unread, such as its extracted spectrum, up to the
    // next line of asterisks.
    bool separator = false;
    while (!separator && lines.next(line)) separator = line.starts_with(kCompoundSeparator);
    std::string_view first;
    if (!separator || !lines.next(first)) return kResultReadError;
    // A target not found still uses up one of the blocks and is taken off the answer: 10 blocks
    // with 3 such targets give 7.
    if (first.find("|SC-1") != std::string_view::npos) {
      ++context.targets_not_found;
      lists.entries.push_back(-1);
      continue;
    }
    std::string_view second;
    if (!lines.next(second)) return kResultReadError;
    // True for an empty line as well as for one made up of bars only.
    if (second.find_first_not_of('|') == std::string_view::npos) return kResultReadError;
    std::string compound(first);
    compound += second;
    // The positions the next header and retention-time line will take, so both are read before
    // anything is added.
    const int header_index = static_cast<int>(lists.match.lines.size());
    const int rt_index = static_cast<int>(lists.rt.lines.size());
    if (!listing) {
      lists.entries.push_back(list_block_hits(lines, nullptr, 0));
      continue;
    }
    // The header goes in without text to stand above its hits; its text and entry number follow
    // once the block is read.
    add_line(lists.match, {}, header_item_data(rt_index), -1, LineKind::kCompound);
    const int entry = list_block_hits(lines, &lists.match, header_index);
    lists.entries.push_back(entry);
    std::string text;
    format_rt_list_entry(text, compound, context);
    add_line(lists.rt, std::move(text), entry, entry, LineKind::kCompound);
    // Taken only after the hits are in, because adding lines can move the vector's storage and
    // would leave an earlier reference dangling.
    ResultLine& header = lists.match.lines[header_index];
    format_hit_list_entry(header.text, compound, kHitName);
    header.entry = entry;
  }
  return blocks - context.targets_not_found;
}

int load_results_lists(ResultLists& lists, int quiet_code, ResultsReview& review) {
  AnalysisContext& context = *review.context;
  lists.rt.clear();
  lists.match.clear();
  lists.identification.clear();
  lists.component_text.clear();
  lists.match_text.clear();
  const std::string path = context.results_path;
  const int result = load_identified_compounds(path, lists, kListedCompoundCapacity, review);
  review.listed = result;
  if (result < 0) {
    review.no_result = true;
    review.listed = 0;
    if (result != kResultNotReadable && quiet_code != kResultNotReadable)
      show_error_message(review.owner, kErrorCaption, result);
    if (review.confirmation_mode && !review.data_window) lists.confirm_enabled = false;
  } else if (result == 0) {
    const std::string caption = "KELVO: " + std::string(platform::strip_extension(path));
    show_error_message(review.owner, caption.c_str(), kNoTargetsFound);
  }
  // The count text names the compounds of the result loaded, not those of the last run.
  engine_state().identified.count = review.listed;
  if (!review.data_window)
    lists.count_text =
        show_identification_counts(kIdentificationList, static_cast<int>(lists.rt.lines.size()));
  if (review.listed <= 0) return -1;
  // From this level on no compound is selected, and the return comes before the confirm button is
  // enabled.
  if (review.security_level >= kScheduleCountLevel) {
    lists.rt.selection = -1;
    if (!calibration_run(context)) add_schedule_counts(lists);
    return 1;
  }
  if (!review.data_window) lists.confirm_enabled = true;
  const int last = static_cast<int>(lists.rt.lines.size()) - 1;
  // With five lines a remembered 7 becomes 4, and -1 becomes 0. The upper bound is kept at 0 or
  // more because std::clamp requires it not to lie below the lower one.
  review.selected_component = std::clamp(review.selected_component, 0, std::max(last, 0));
  lists.rt.selection = last < 0 ? -1 : review.selected_component;
  return 1;
}

void fill_identification_list(ResultLists& lists, bool best_only) {
  lists.identification.clear();
  const int count = static_cast<int>(lists.match.lines.size());
  for (int i = 0; i < count; ++i) {
    const ResultLine& line = lists.match.lines[i];
    if (!best_only || line.kind == LineKind::kCompound)
      add_line(lists.identification, line.text, i, line.entry, line.kind);
  }
}

int select_component_in_results(ResultLists& lists, ResultsReview& review) {
  const int i = lists.rt.selection;
  if (i < 0 || i >= static_cast<int>(lists.rt.lines.size())) return -1;
  review.selected_component = i;
  review.selected_hit = 0;
  show_texts(lists, review, i, 0);
  const int count = static_cast<int>(lists.match.lines.size());
  // Hits stand between the headers, so the header's position cannot be computed from `i` and is
  // searched by the index it carries.
  for (int w = 0; w < count; ++w) {
    if (is_header(lists.match, w) && header_rt_index(lists.match.lines[w].data) == i) {
      lists.match.selection = w;
      lists.match.top = w;
      break;
    }
  }
  sync_identification_selection(lists);
  return lists.rt.lines[i].data;
}

int select_hit_in_results(ResultLists& lists, ResultsReview& review) {
  const int w = lists.match.selection;
  const bool inside = w >= 0 && w < static_cast<int>(lists.match.lines.size());
  // Schedule summary lines have no header above them, so selecting one ends like having no
  // selection.
  const int header = inside ? header_above(lists.match, w) : -1;
  if (header < 0) {
    review.selected_component = -1;
    review.selected_hit = 0;
    return -1;
  }
  review.selected_component = header_rt_index(lists.match.lines[header].data);
  review.selected_hit = w - header;
  show_texts(lists, review, review.selected_component, review.selected_hit);
  lists.rt.selection = review.selected_component;
  return lists.match.lines[w].entry;
}

void sync_identification_selection(ResultLists& lists) {
  const int selected = lists.match.selection;
  if (selected < 0) {
    lists.identification.selection = -1;
    return;
  }
  const auto& shown = lists.identification.lines;
  // Collapsed hits shift the positions, so the line is sought by its data and not by its index.
  const auto found = std::find_if(shown.begin(), shown.end(),
                                  [&](const ResultLine& line) { return line.data == selected; });
  // A hit hidden under a collapsed header has no line here; the former selection and scroll
  // position then stay.
  if (found == shown.end()) return;
  lists.identification.selection = static_cast<int>(found - shown.begin());
  lists.identification.top = lists.identification.selection;
}

void sync_match_selection(ResultLists& lists) {
  // Without a selection this is kNoLine, which fails the range test below and clears the match
  // selection too.
  const std::int32_t named = lists.identification.data(lists.identification.selection);
  lists.match.selection =
      named >= 0 && named < static_cast<int>(lists.match.lines.size()) ? named : -1;
}

void toggle_hit_lines(ResultLists& lists) {
  ResultList& shown = lists.identification;
  const int k = shown.selection;
  const std::int32_t h = shown.data(k);
  if (!is_header(shown, k) || !is_header(lists.match, h)) return;
  auto below = shown.lines.begin() + k + 1;
  // Hits count as shown when the next line mirrors match line h + 1. With a header at 4, hits at 5
  // and 6 and a header at 7, a collapsed list continues with 7, so 5 and 6 are inserted. A header
  // without hits changes nothing either way.
  if (shown.data(k + 1) != h + 1) {
    std::vector<ResultLine> hits;
    const int count = static_cast<int>(lists.match.lines.size());
    for (int w = h + 1; w < count && !is_header(lists.match, w); ++w) {
      const ResultLine& line = lists.match.lines[w];
      hits.push_back({line.text, w, line.entry, line.kind});
    }
    shown.lines.insert(below, hits.begin(), hits.end());
    return;
  }
  // Erasing stops at the next header, or at the list's end under the last one, so other compounds'
  // lines stay.
  const auto next_header = std::find_if(below, shown.lines.end(), [](const ResultLine& line) {
    return line.kind == LineKind::kCompound;
  });
  shown.lines.erase(below, next_header);
}

void add_schedule_counts(ResultLists& lists) {
  std::array<int, kScheduleSlots> counts{};
  int unscheduled = 0;
  for (int entry : lists.entries) {
    // Covers targets not found and compounds whose block named no library entry; neither counts as
    // unscheduled.
    if (entry == -1) continue;
    // Loaded schedules begin with the decimal form of their numeral: both sides are compared so.
    const std::string schedule =
        normalise_schedule(dazido_record_schedule(entry, kSingleValueCapacity));
    if (schedule.empty()) {
      ++unscheduled;
      continue;
    }
    // The first matching prefix takes the chemical, so it is counted once. A schedule that matches
    // none of the six appears in no line.
    for (int s = 0; s < kScheduleSlots; ++s) {
      if (schedule.starts_with(normalise_schedule(kSchedules[s]))) {
        ++counts[s];
        break;
      }
    }
  }
  // Summary lines are told apart by their kind alone: their data of 0 names no line.
  for (int s = 0; s < kScheduleSlots; ++s)
    if (counts[s] > 0)
      add_line(lists.match, schedule_line(counts[s], kSchedules[s]), 0, -1, LineKind::kSummary);
  if (unscheduled > 0)
    add_line(lists.match,
             unscheduled == 1
                 ? std::string("1 Unscheduled Chemical Identified")
                 : platform::format_c("%d Unscheduled Chemicals Identified", unscheduled),
             0, -1, LineKind::kSummary);
}
