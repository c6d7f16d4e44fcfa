// A component's tag line and elution profile lines read into the view's ComponentEntry slots.
#include "main/display/panels/component_lines.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "main/display/panels/component_read_state.h"
#include "main/display/views/view_alloc.h"
#include "main/engine/support/tagged_lines.h"
#include "platform/c_locale.h"

namespace {

constexpr int kProfileValueLimit = 100;  // a profile of more values than 99 is out of range

// The value is copied because the number parsers need a terminated string, which a view into the
// line is not. A missing tag gives no value, so the caller leaves its field untouched.
std::optional<std::string> field(std::string_view line, std::string_view tag) {
  std::optional<std::string_view> value = tagged_field_view(line, tag);
  if (!value) return std::nullopt;
  return std::string(*value);
}

int int_of(const std::string& text) {
  // A text that does not start with a number gives 0, and anything after the digits is ignored.
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}
double number_of(const std::string& text) {
  return platform::strtod_c(text.c_str(), nullptr);
}

// "a-b": the two integers joined by a hyphen.
void read_pair(const std::string& text, int& a, int& b) {
  char* end = nullptr;
  a = static_cast<int>(std::strtol(text.c_str(), &end, 10));
  // "120-135" gives 120 and 135; "120" alone gives 120 and 0.
  b = *end == '-' ? static_cast<int>(std::strtol(end + 1, nullptr, 10)) : 0;
}

void read_models(const std::string& text, ComponentEntry& entry) {
  // The -1 is the count that the label code shows as "Model = TIC".
  entry.model_count = text.find("TIC") != std::string::npos
                          ? -1
                          : static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
  std::size_t mod = text.find("-MOD");
  // A letter must follow "-MOD"; this also keeps the scan below, which starts one past the letter,
  // within the text or at its terminator.
  if (mod == std::string::npos || mod + 4 >= text.size()) return;
  entry.model_letter = text[mod + 4];
  const char* at = text.c_str() + mod + 5;
  while (*at != '\0' && (*at < '0' || *at > '9')) ++at;
  entry.model_mz[0] = static_cast<int>(std::strtol(at, nullptr, 10));
  // For "3-MODA(91)-65-39" the count is 3, the letter "A" and the first model 91; the text after
  // ")-" gives 65 and 39.
  std::size_t more = text.find(")-", mod);
  if (entry.model_count > 1 && more != std::string::npos)
    read_pair(text.substr(more + 2), entry.model_mz[1], entry.model_mz[2]);
}

}  // namespace

void parse_component_line(PlotView& view, std::string_view line, int index) {
  // When no slot is to be had, nothing in the view changes, the highest component included.
  if (alloc_component_slot(index, kSlotNew, static_cast<int>(view.components.size()), view) != 0)
    return;
  ComponentEntry& entry = *view.components[index];
  if (line.size() > 3 && line.find("|SC") != std::string_view::npos) {
    if (auto v = field(line, "|SC")) entry.scan = int_of(*v);
    if (auto v = field(line, "|OR")) entry.order = int_of(*v);
    if (auto v = field(line, "|PC")) entry.percent = number_of(*v);
    // The value is read as a decimal number and then truncated, so "12.7" is kept as 12.
    if (auto v = field(line, "|SN")) entry.signal_to_noise = static_cast<int>(number_of(*v));
    if (auto v = field(line, "|RT"); v && index < static_cast<int>(view.component_times.size()))
      view.component_times[index] = number_of(*v);
    if (auto v = field(line, "|FR")) read_pair(*v, entry.first_scan, entry.last_scan);
    if (auto v = field(line, "|RA")) {
      entry.ra_value = number_of(*v);
      // The maximum runs over all components parsed and is not reset here, so a new read has to
      // start it afresh.
      view.largest_ra = std::max(view.largest_ra, entry.ra_value);
    }
    if (auto v = field(line, "|MP")) read_models(*v, entry);
    if (auto v = field(line, "|CL")) entry.class_mark = int_of(*v);
  }
  // The last line parsed decides this, so components have to come in ascending order.
  view.highest_component = index;
  entry.scan_count = entry.last_scan - entry.first_scan + 1;
  // The slot is set up in two steps: the entry first, to take the tag values, and its arrays last,
  // once the scan range is known. Scans 120 to 135 make a count of 16.
  alloc_component_slot(index, kSlotArrays, static_cast<int>(view.components.size()), view);
}

int read_elution_profile(PlotView& view, LibraryLineReader& lines, int index, int first, int last,
                         int line_count) {
  const int count = last - first + 1;
  // A bad count is only noted; the reading below still goes on with it.
  if (count < 0 || count >= kProfileValueLimit) component_read_state().note(kReadBadCount);
  // Rounds up to whole lines: 12 values take (12 + 4) / 5 = 3 lines. A count of zero or less reads
  // none.
  const int line_total = count > 0 ? (count + 4) / 5 : 0;
  // Without an entry the lines are still read and counted, so the reader ends up behind this
  // profile either way.
  ComponentEntry* entry = index >= 0 && index < static_cast<int>(view.components.size())
                              ? view.components[index].get()
                              : nullptr;
  std::size_t position = 0;
  for (int k = 0; k < line_total; ++k) {
    std::string_view line;
    std::int64_t start = 0;
    if (!lines.next(line, start)) {
      component_read_state().note(kReadEndedEarly);
      break;
    }
    ++line_count;
    std::string text(line);
    const char* at = text.c_str();
    // `position` carries on from line to line, and the profile's size is the bound, not the five
    // values of a line. Surplus values are dropped.
    while (entry != nullptr && position < entry->profile.size()) {
      char* end = nullptr;
      double value = platform::strtod_c(at, &end);
      // An unmoved end pointer means that no further number was found on this line.
      if (end == at) break;
      entry->profile[position++] = static_cast<float>(value);
      at = end;
    }
  }
  return line_count;
}
