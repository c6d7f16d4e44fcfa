// The title line of a spectrum pane: the library hit with its match factor, the hit count, the
// pane's text and the extracted-spectrum mark, shortened to its area, broken into lines and drawn.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/display/drawing/text_metrics.h"
#include "main/display/views/view_records.h"

class QColor;
class QPainter;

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

// The title broken at spaces into lines narrower than `area_width`; a word wider than the area
// stands alone on its line.
std::vector<std::string> wrap_title(std::string_view title, int area_width,
                                    const std::function<int(std::string_view)>& width);

// Draws `title` centred in the area from (left, top) to `right`, broken into lines of the text
// height plus the external leading; on screen the "|" of the first "| Extr" is written in
// `mark_colour` alone, the legend colour of the extracted spectrum.
void draw_pane_title(QPainter& painter, int left, int top, int right, const std::string& title,
                     const TextMetrics& metrics, bool printing, const QColor& mark_colour);

// The title of the scan spectrum pane: the current scan with its time, the background while the
// manual button is on, and the extracted or manual component the pane also or only shows.
std::string scan_pane_title(const PlotView& view);

// The title of the library pane while it shows the component only: the manual or the extracted
// spectrum with the component's time.
std::string library_pane_component_title(const PlotView& view);

// The title parts of a spectrum pane: the hit read with the master's component, the match factor
// of the hit shown or read last, the component's hit count, the printing flag and whether the pane
// also shows the component; text only when asked or while no hit is read.
SpectrumTitle spectrum_title_of(const PlotView& view, bool text_only);

// The library title of a spectrum pane: the master's hit with its match factor (left out with
// `text_only` or while no hit is read), `text` and the extracted-spectrum mark, fitted to the
// area from the pane's left + `left_offset` to its right - `right_margin` and drawn there from one
// pixel below the pane's top. Nothing for an empty pane or a title that does not fit.
void draw_spectrum_title(QPainter& painter, const PlotView& view, int right_margin, int left_offset,
                         bool text_only, std::string_view text, const TextMetrics& metrics,
                         const QColor& mark_colour);
