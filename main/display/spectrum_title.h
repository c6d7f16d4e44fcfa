// The title line of a spectrum pane: the library hit with its match factor, the hit count, the
// pane's text and the extracted-spectrum mark, shortened to its area.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct SpectrumTitle {
  std::string hit_name;
  std::string match_factor;
  int selected_hit = 0;  // from 0
  int hit_count = 0;
  bool text_only = false;
  bool printing = false;         // titles lose their "| " legend marks
  bool shows_extracted = false;  // the pane also shows the component spectrum
};

std::string build_spectrum_title(const SpectrumTitle& title, std::string_view text);

// The title cut, its text ending in "... ", until it is narrower than `area_width`; none when
// even a text of 4 characters does not fit.
std::optional<std::string> fit_spectrum_title(const SpectrumTitle& title, std::string text,
                                              int area_width,
                                              const std::function<int(std::string_view)>& width);
