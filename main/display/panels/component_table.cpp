// The label box of a component at the right edge of an area, for printed pages and screen labels.
#include "main/display/panels/component_table.h"

#include <QPainter>
#include <algorithm>
#include <string>

#include "main/display/panels/component_label.h"

// Sizes, breaks and draws a component's label box. The width is settled from the unbroken lines,
// which are then broken to the room between the margins and drawn downwards until the area is
// full. All steps need the same text metrics, or the broken lines would not fit the box.
int component_table_width(const PlotView& view, int component, int area_width,
                          const TextMetrics& m) {
  int widest = 0;
  for (const std::string& line : component_label_lines(view, component))
    widest = std::max(widest, m.text_width(line));
  // A widest line of 80 with a "W" of 10 asks for 100; an area 160 wide cuts that to 80, leaving
  // 60 for text.
  return std::min(widest + 2 * m.text_width("W"), area_width / 2);
}

std::vector<std::string> component_table_lines(const PlotView& view, int component, int box_width,
                                               const TextMetrics& m) {
  std::vector<std::string> broken;
  for (const std::string& line : component_label_lines(view, component))
    for (std::string& piece : break_label_line(line, box_width - 2 * m.text_width("W"), m))
      broken.push_back(std::move(piece));
  return broken;
}

int draw_component_table(QPainter& painter, const TextMetrics& m, const ViewRect& area, int limit,
                         int component, const PlotView& view) {
  if (component < 0 || component > limit || component > view.highest_component) return 0;
  if (component_label_lines(view, component).empty()) return 0;
  const int width = component_table_width(view, component, area.right - area.left, m);
  const int left = area.right - width;
  const int margin = m.text_width("W");
  const int line_height = m.height + m.external_leading;
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLine(left, area.top, left, area.bottom);
  painter.drawLine(left, area.top, area.right, area.top);
  int top = area.top + 2 + m.external_leading;
  for (const std::string& line : component_table_lines(view, component, width, m)) {
    // A line must fit with its whole height: with bottom 100 and height 12, one starting at 88 is
    // drawn and one at 89 ends the list.
    if (top + m.height > area.bottom) break;
    painter.drawText(left + margin, top + m.ascent, QString::fromLatin1(line.c_str()));
    top += line_height;
  }
  painter.drawLine(left, top, area.right, top);
  return width;
}
