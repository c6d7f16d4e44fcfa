// The current component's tag line as label texts, the number scanners and the component time.
#include "main/display/panels/component_tags.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "main/engine/context/analysis_context.h"
#include "main/engine/support/tagged_lines.h"
#include "main/results/reading/result_texts.h"
#include "platform/c_locale.h"

namespace {

// Turns a component's tag line into the view's title, label texts, scan, times and extents, and
// the model peak of the spectrum panes. parse_component_labels drives the work: it clears old
// labels, cuts the line, picks out fields by tag, reads the "MOD" entries and corrects the scan
// before the component time is computed from it. The number scanners hand their position on by
// reference, so one can continue where the other stopped.
constexpr int kIntDigits = 10;
constexpr int kFloatCharacters = 8;
constexpr std::size_t kClassTextLimit = 254;  // a longer class text is cut at its last " !"

bool is_digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Collects the number's characters from `pos`; false when the text ended first.
bool collect(int& pos, std::string_view text, bool with_point, int limit, std::string& number) {
  if (pos < 0) return false;
  auto part = [&](char c) { return is_digit(c) || (with_point && c == '.'); };
  std::size_t at = static_cast<std::size_t>(pos);
  while (at < text.size() && !part(text[at])) ++at;
  // The limit can stop inside a number and leave its rest for the next scan: eight characters of
  // "123.456789" give 123.4567, with the position on the 8.
  while (at < text.size() && part(text[at]) && static_cast<int>(number.size()) < limit)
    number += text[at++];
  pos = static_cast<int>(at);
  return at < text.size();
}

void set_label(PlotView& view, int label, const std::string& text) {
  std::snprintf(view.label_texts[label], kLabelTextLength, "%s", text.c_str());
}

// The model m/z and percentage of every "MOD" of the line; the last one stays.
void read_model_tags(std::string_view line, PlotView& view) {
  for (std::size_t at = line.find("MOD"); at != std::string_view::npos;
       at = line.find("MOD", at + 3)) {
    // For "MOD 57 80.5" the first scan gives 57 and stops on the blank, from where the second
    // reads 80.5. When the text ends with the m/z there is no percentage, and the panes keep the
    // values they had.
    int pos = static_cast<int>(at + 3);
    const int mz = static_cast<int>(parse_int_at(pos, line));
    if (pos < 0) break;
    const double percent = parse_float_at(pos, line);
    for (PlotView* pane : {view.upper_view, view.lower_view}) {
      if (pane == nullptr) continue;
      pane->model_mz = mz;
      pane->model_percent = percent;
    }
  }
}

}  // namespace

long parse_int_at(int& pos, std::string_view text) {
  std::string number;
  const bool more = collect(pos, text, false, kIntDigits, number);
  // A number that reaches the end of the text is still returned, though the position becomes -1:
  // "57" gives 57 and -1, "57 " gives 57 and 2.
  if (!more) pos = -1;
  return number.empty() ? 0 : static_cast<long>(std::strtoul(number.c_str(), nullptr, 10));
}

double parse_float_at(int& pos, std::string_view text) {
  std::string number;
  if (pos < 0) return 0;
  collect(pos, text, true, kFloatCharacters, number);
  return number.empty() ? 0 : platform::strtod_c(number.c_str(), nullptr);
}

double parse_rt_tag(std::string_view line) {
  const std::size_t at = line.find("|RT");
  if (at == std::string_view::npos) return 0;
  int pos = static_cast<int>(at + 3);
  return parse_float_at(pos, line);
}

void strip_hyphens_in_place(std::string& text) {
  std::string kept;
  // The test looks at the next character of the untouched text, which is why the result is built
  // apart. A run of three hyphens keeps two, and a hyphen at the end is dropped.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '-' || (i + 1 < text.size() && text[i + 1] == '-')) kept += text[i];
  text = kept;
}

int set_component_time(PlotView& view) {
  if (view.header == nullptr) return -1;
  const ViewDataHeader& header = *view.header;
  // A file of 101 scans from 2.0 to 12.0 has a step of 0.1, so component scan 11 lies at 2.0 + 10
  // x 0.1 = 3.0. The test on the count keeps the division from a zero divisor.
  view.scan_step = header.scan_count > 1
                       ? (static_cast<double>(header.last_scan_time) - header.first_scan_time) /
                             (header.scan_count - 1)
                       : 0.0;
  view.component_time = header.first_scan_time + (view.component_scan - 1) * view.scan_step;
  return 0;
}

int set_extracted_title(PlotView& view) {
  if (view.lower_view == nullptr) return -1;
  for (PlotView* pane : {&view, view.lower_view})
    std::snprintf(pane->spectrum_title, sizeof pane->spectrum_title, "%s", kExtractedSpectrumTitle);
  return 0;
}

int parse_component_labels(std::string_view line, int capacity, int index, PlotView& view) {
  // Clearing starts behind kLabelTextModel, so the model text survives a new tag line.
  for (int label = kLabelTextPercent; label < kLabelTexts; ++label)
    std::memset(view.label_texts[label], 0, kLabelTextLength);
  view.ri_present = 0;
  for (PlotView* pane : {view.upper_view, view.lower_view}) {
    if (pane == nullptr) continue;
    pane->model_mz = 1;
    pane->model_percent = 100.0;
  }
  if (capacity > 3 && static_cast<int>(line.size()) > capacity - 3)
    line = line.substr(0, capacity - 3);
  // By now the labels are cleared and the panes hold their defaults, but title, scan and times
  // stay as they were.
  if (line.size() <= 3) return 0;

  std::string fields;
  format_result_fields(fields, line, view.context != nullptr ? view.context->ini_file : "",
                       "ELUENTORDER");
  std::snprintf(view.component_title, sizeof view.component_title, "%s", fields.c_str());

  std::string value;
  // All calls write to the same `value`, so a field has to be stored before the next tag is taken.
  auto take = [&](std::string_view tag) {
    return get_tagged_field(line, value, tag, kLabelTextLength);
  };
  if (take("|WD")) set_label(view, kLabelTextWidth, value);
  if (take("|MO")) set_label(view, kLabelTextMo, value);
  if (take("|CL")) {
    strip_hyphens_in_place(value);
    // Cutting at the last " !" drops the final entry whole. A long text without that mark is left
    // for set_label to cut to the label's length.
    const std::size_t cut = value.rfind(" !");
    if (value.size() > kClassTextLimit && cut != std::string::npos) value.resize(cut);
    set_label(view, kLabelTextClass, value);
  }
  if (take("|SC")) view.component_scan = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
  if (take("|PC")) set_label(view, kLabelTextPercent, value);
  if (take("|RT")) view.current_component_time = platform::strtod_c(value.c_str(), nullptr);
  if (take("|SN")) set_label(view, kLabelTextSignalToNoise, value);
  if (take("|MN")) set_label(view, kLabelTextMn, value);
  if (take("|RI")) {
    set_label(view, kLabelTextRi, value);
    view.ri_present = 1;
  }
  if (take("|RA")) set_label(view, kLabelTextRa, value);
  if (take("|TA")) set_label(view, kLabelTextTa, value);
  if (take("|XN")) set_label(view, kLabelTextXn, value);
  read_model_tags(line, view);

  const ComponentEntry* entry = index >= 0 && index < static_cast<int>(view.components.size())
                                    ? view.components[index].get()
                                    : nullptr;
  if (entry != nullptr) {
    // A scan outside the range is replaced by the middle: 130 in a range of 100 to 121 becomes 100
    // + 10 = 110.
    if (view.component_scan < entry->first_scan || view.component_scan > entry->last_scan)
      view.component_scan = entry->first_scan + (entry->last_scan - entry->first_scan) / 2;
    view.left_extent = view.component_scan - entry->first_scan - 1;
    view.right_extent = entry->last_scan - view.component_scan;
  }
  // This has to follow the correction above, because the time is computed from the component scan.
  // Its -1 without a data header is not passed on.
  set_component_time(view);
  return 0;
}
