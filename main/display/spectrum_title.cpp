// The title line of a spectrum pane: the library hit with its match factor, the hit count, the
// pane's text and the extracted-spectrum mark, shortened to its area.
#include "main/display/spectrum_title.h"

#include <cstdio>

namespace {

constexpr std::size_t kShortestText = 4;
constexpr const char* kEllipsis = "... ";

}  // namespace

std::string build_spectrum_title(const SpectrumTitle& t, std::string_view text) {
  std::string title;
  if (!t.text_only) {
    title = (t.printing ? "" : "| ") + t.hit_name + "(MF=" + t.match_factor + ")";
    if (t.hit_count <= 1) {
      title += ": ";
    } else {
      char part[48];
      std::snprintf(part, sizeof part, " %d/%d: ", t.selected_hit + 1, t.hit_count);
      title += part;
    }
  }
  title += text;
  if (t.shows_extracted)
    title += t.printing ? " and Extracted spectrum" : " and | Extracted spectrum";
  return title;
}

std::optional<std::string> fit_spectrum_title(const SpectrumTitle& t, std::string text,
                                              int area_width,
                                              const std::function<int(std::string_view)>& width) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  std::string title = build_spectrum_title(t, text);
  while (width(title) >= area_width) {
    if (text.size() <= kShortestText) return std::nullopt;
    text.pop_back();
    text.replace(text.size() - kShortestText, kShortestText, kEllipsis);
    title = build_spectrum_title(t, text);
  }
  return title;
}
