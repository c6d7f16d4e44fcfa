// The label box of a component at the right edge of an area, for printed pages and screen labels.
#pragma once

#include <string>
#include <vector>

#include "main/display/drawing/text_metrics.h"
#include "main/display/views/view_records.h"

class QPainter;

// The box's width: its widest line plus two widths of "W", at most half the area's width.
int component_table_width(const PlotView& view, int component, int area_width,
                          const TextMetrics& metrics);

// The box's lines, each broken to the room inside a box of `box_width`: its width less two "W".
std::vector<std::string> component_table_lines(const PlotView& view, int component, int box_width,
                                               const TextMetrics& metrics);

// Draws the label box of `component` at the right edge of `area` in the black pen: its left border
// over the area's height, its top line, the label lines broken to the room inside the box from
// two pixels (and the external leading) below the top while they end above the area's bottom,
// and a line under them. Nothing for a negative component, one beyond `limit` or one that is not
// loaded. The box's width, 0 when nothing is drawn.
int draw_component_table(QPainter& painter, const TextMetrics& metrics, const ViewRect& area,
                         int limit, int component, const PlotView& view);
