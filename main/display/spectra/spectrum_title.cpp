// The title line of a spectrum pane: the library hit with its match factor, the hit count, the
// pane's text and the extracted-spectrum mark, shortened to its area, broken into lines and drawn.
#include "main/display/spectra/spectrum_title.h"

#include <QColor>
#include <QPainter>
#include <cstdio>

#include "main/engine/context/analysis_context.h"

namespace {

// Turns the state of a spectrum pane into its title text and draws it. draw_spectrum_title gathers
// the parts from the view and its master, has the pane's own text shortened until the whole title
// fits, and passes the result on to be wrapped and painted line by line. The functions that word a
// scan or component title return plain strings and draw nothing. Fitting and wrapping measure
// through a width callback, so they need no painter. Building and painting share the spelling of
// the extracted-spectrum mark, which the painter searches for.
constexpr std::size_t kShortestText = 4;
// Exactly kShortestText characters, counting the trailing space. The shortening loop overwrites
// that many characters with it, so a different length would change the text size on each pass.
constexpr const char* kEllipsis = "... ";

}  // namespace

std::string build_spectrum_title(const SpectrumTitle& t, std::string_view text) {
  std::string title;
  if (!t.text_only) {
    // On screen, hit name "Benzene", factor "91" and the first of 3 hits give "| Benzene(MF=91)
    // 1/3", then ": " and the text if there is one.
    title = (t.printing ? "" : "| ") + t.hit_name + "(MF=" + t.match_factor + ")";
    if (t.hit_count > 1) {
      char part[48];
      std::snprintf(part, sizeof part, " %d/%d", t.selected_hit + 1, t.hit_count);
      title += part;
    }
    // Without a text of the pane's own the colon would stand before nothing.
    if (!text.empty()) title += ": ";
  }
  title += text;
  // The screen wording holds "| Extr", the string draw_pane_title looks for to colour the bar, so
  // the two have to change together.
  if (t.shows_extracted)
    title += t.printing ? " and Extracted spectrum" : " and | Extracted spectrum";
  return title;
}

// Shortens the pane's text alone; the hit, the count and the extracted mark stay whole. When these
// parts fill the area by themselves, the result is none.
std::optional<std::string> fit_spectrum_title(const SpectrumTitle& t, std::string text,
                                              int area_width,
                                              const std::function<int(std::string_view)>& width) {
  // Removes one line end, "\n" before "\r", so that "\r\n" goes completely.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  std::string title = build_spectrum_title(t, text);
  while (width(title) >= area_width) {
    // Also keeps the unsigned subtraction below from wrapping: with at least 5 characters here, 4
    // or more remain after the pop.
    if (text.size() <= kShortestText) return std::nullopt;
    text.pop_back();
    // Each pass makes the text one character shorter, and the old ellipsis is absorbed by the new
    // one: "abcdefgh" becomes "abc... ", then "ab... ".
    text.replace(text.size() - kShortestText, kShortestText, kEllipsis);
    title = build_spectrum_title(t, text);
  }
  return title;
}

std::vector<std::string> wrap_title(std::string_view title, int area_width,
                                    const std::function<int(std::string_view)>& width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < title.size()) {
    // The next word with the spaces before it.
    std::size_t end = title.find_first_not_of(' ', at);
    // Spaces at the end of the title have no word behind them and form a last piece of their own.
    end = end == std::string_view::npos ? title.size() : title.find(' ', end);
    if (end == std::string_view::npos) end = title.size();
    const std::string_view word = title.substr(at, end - at);
    // An empty line takes any word untested, so a word wider than the area still gets placed and
    // the loop moves on.
    if (!line.empty() && width(line + std::string(word)) >= area_width) {
      lines.push_back(line);
      // The spaces at a break are dropped. With one unit per character and an area of 6, "aa bb
      // cc" gives "aa bb" and "cc".
      const std::size_t first = word.find_first_not_of(' ');
      line = first == std::string_view::npos ? "" : std::string(word.substr(first));
    } else {
      line += word;
    }
    at = end;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void draw_pane_title(QPainter& painter, int left, int top, int right, const std::string& title,
                     const TextMetrics& m, bool printing, const QColor& mark_colour) {
  const auto width = [&](std::string_view text) { return m.text_width(text); };
  const std::vector<std::string> lines = wrap_title(title, right - left, width);
  // Searched in the whole title rather than in each line, since wrapping can break at the space
  // between "|" and "Extr".
  const std::size_t mark = printing ? std::string::npos : title.find("| Extr");
  std::size_t consumed = 0;
  int y = top;
  // A run of the line at x; x ends behind it.
  const auto draw_run = [&](int& x, std::string_view run, const QColor& colour) {
    painter.setPen(colour);
    // drawText takes the baseline, hence the ascent added to the top of the line.
    painter.drawText(x, y + m.ascent,
                     QString::fromLatin1(run.data(), static_cast<qsizetype>(run.size())));
    x += m.text_width(run);
  };
  for (const std::string& line : lines) {
    int x = (left + right - m.text_width(line)) / 2;
    // Each line is an unbroken piece of the title. Starting behind the previous line keeps a
    // repeated piece from being found at its earlier place.
    const std::size_t start = title.find(line, consumed);
    const bool marked = mark != std::string::npos && start != std::string::npos && mark >= start &&
                        mark < start + line.size();
    // The legend mark of the extracted spectrum is written once, in its own colour, between the
    // black runs before and after it.
    const std::string_view text(line);
    // For a line without the mark this is its full length, so the first run draws all of it.
    const std::size_t at = marked ? mark - start : line.size();
    draw_run(x, text.substr(0, at), Qt::black);
    if (marked) {
      draw_run(x, text.substr(at, 1), mark_colour);
      draw_run(x, text.substr(at + 1), Qt::black);
    }
    if (start != std::string::npos) consumed = start + line.size();
    y += m.height + m.external_leading;
  }
  painter.setPen(Qt::black);
}

std::string scan_pane_title(const PlotView& view) {
  // A default state stands in for a missing one, so the choices below need no null test.
  const DisplayState empty;
  const DisplayState& d = view.display != nullptr ? *view.display : empty;
  const bool printing = view.printing != 0;
  const bool manual = d.manual_mode != 0;
  const bool button = manual && d.manual_button != 0;
  const char* label = printing ? "Extracted spectrum" : "| Extracted spectrum";
  char text[512];
  // In scan mode without manual mode even a component-only pane falls through to the scan titles.
  if (view.component_only && (!d.scan_mode || manual)) {
    if (manual && view.manual_time > 0) {
      std::snprintf(text, sizeof text, "Manually %s (%.3f min)", label, view.manual_time);
    } else if (manual) {
      std::snprintf(text, sizeof text, "Manually %s", label);
    } else {
      std::snprintf(text, sizeof text, "%s (%.3f min)", label, view.component_time);
    }
    return text;
  }
  const char* prefix =
      button ? (printing ? "Background " : "| Background ") : (printing ? "Scan " : "| Scan ");
  char time[64];
  std::snprintf(time, sizeof time, " (%.3f min)", view.current_scan_time);
  // Scans count from 0 inside and from 1 on display: current_scan 41 at 3.5 minutes reads "Scan 42
  // (3.500 min)" when printing.
  const int scan = view.current_scan + 1;
  // These cases name the scan or background alone; the branches after this one add the component.
  if (view.spectrum_show_mode == 1 || (d.scan_mode && !manual)) {
    if (button) return prefix;
    std::snprintf(text, sizeof text, "%s%d%s", prefix, scan, time);
  } else if (manual && view.manual_time > 0) {
    std::snprintf(text, sizeof text, "%s%d%s and Manually %s (%.3f min)", prefix, scan, time, label,
                  view.manual_time);
  } else if (button) {
    std::snprintf(text, sizeof text, "%s and Manually %s", prefix, label);
  } else if (manual) {
    std::snprintf(text, sizeof text, "%s%d%s and Manually %s", prefix, scan, time, label);
  } else {
    std::snprintf(text, sizeof text, "%s%d%s and %s (%.3f min)", prefix, scan, time, label,
                  view.component_time);
  }
  return text;
}

std::string library_pane_component_title(const PlotView& view) {
  const bool printing = view.printing != 0;
  const char* label = printing ? "Extracted spectrum" : "| Extracted spectrum";
  char text[128];
  // A manual spectrum gets no time here; component_time belongs to the extracted one.
  if (view.display != nullptr && view.display->manual_mode) {
    std::snprintf(text, sizeof text, "Manually %s", label);
  } else {
    std::snprintf(text, sizeof text, "%s (%.3f min)", label, view.component_time);
  }
  return text;
}

SpectrumTitle spectrum_title_of(const PlotView& view, bool text_only) {
  // A view without a master is its own. Hit data come from the master, while the printing and
  // component flags come from the pane being titled.
  const PlotView& master = view.master != nullptr ? *view.master : view;
  SpectrumTitle title;
  title.hit_name = master.result.hit_name;
  title.match_factor = master.context != nullptr ? master.context->hit_match_factor : "";
  title.selected_hit = master.result.hit;
  title.hit_count = master.result.hit_count;
  title.text_only = text_only || title.hit_name.empty();
  title.printing = view.printing != 0;
  title.shows_extracted = view.show_component != 0;
  return title;
}

void draw_spectrum_title(QPainter& painter, const PlotView& view, int right_margin, int left_offset,
                         bool text_only, std::string_view text, const TextMetrics& m,
                         const QColor& mark_colour) {
  const ViewRect& pane = view.pane_rect;
  const int left = pane.left + left_offset;
  const int right = pane.right - right_margin;
  if (pane.bottom <= pane.top || right <= left) return;
  const SpectrumTitle title = spectrum_title_of(view, text_only);
  const auto width = [&](std::string_view t) { return m.text_width(t); };
  // Fitted to the same width that draw_pane_title wraps to, so a long text is cut rather than
  // spread over further lines.
  const std::optional<std::string> fitted =
      fit_spectrum_title(title, std::string(text), right - left, width);
  if (fitted)
    draw_pane_title(painter, left, pane.top + 1, right, *fitted, m, title.printing, mark_colour);
}
