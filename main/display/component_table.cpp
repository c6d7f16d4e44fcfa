// The label box of a component at the right edge of an area, for printed pages and screen labels.
#include "main/display/component_table.h"

#include <QPainter>
#include <algorithm>
#include <string>

#include "main/display/component_label.h"

// Lays out a component's label lines in a box at the right edge of an area and draws it. The width
// is the widest line plus one "W" of margin on either side, capped at half the area; drawing uses
// the same width, so lines need breaking only when the cap applies. With a widest line of 180, a
// "W" of 10 and an area 300 wide, the box is 150 wide and its text gets 130.
int component_table_width(const PlotView& view, int component, int area_width,
                          const TextMetrics& m) {
  int widest = 0;
  for (const std::string& line : component_label_lines(view, component))
    widest = std::max(widest, m.text_width(line));
  return std::min(widest + 2 * m.text_width("W"), area_width / 2);
}

int draw_component_table(QPainter& painter, const TextMetrics& m, const ViewRect& area, int limit,
                         int component, const PlotView& view) {
  if (component < 0 || component > limit || component > view.highest_component) return 0;
  const std::vector<std::string> lines = component_label_lines(view, component);
  if (lines.empty()) return 0;
  const int width = component_table_width(view, component, area.right - area.left, m);
  const int left = area.right - width;
  const int margin = m.text_width("W");
  const int line_height = m.height + m.external_leading;
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLine(left, area.top, left, area.bottom);
  painter.drawLine(left, area.top, area.right, area.top);
  int top = area.top + 2 + m.external_leading;
  for (const std::string& line : lines) {
    for (const std::string& piece : break_label_line(line, width - 2 * margin, m)) {
      // This leaves only the inner loop, but top no longer moves, so the pieces of later lines
      // fail the same test.
      if (top + m.height > area.bottom) break;
      painter.drawText(left + margin, top + m.ascent, QString::fromLatin1(piece.c_str()));
      top += line_height;
    }
  }
  painter.drawLine(left, top, area.right, top);
  return width;
}
