// Which bars of a spectrum pane carry their m/z above them, the step of the m/z axis and the
// marker of the pane's frozen ranges.
#pragma once

#include <string>
#include <vector>

#include "main/display/drawing/text_metrics.h"
#include "main/display/views/view_records.h"

struct BarLabel {
  int point = 0;     // shown point, from 0
  int x = 0;         // left edge of the text
  int bottom = 0;    // the text ends one pixel above the bar
  std::string text;  // the real m/z: slot + the m/z offset
};

// The m/z a shown point stands for.
inline int point_mz(int first_slot, int point, int mz_offset) {
  return first_slot + point + mz_offset;
}

// The first of 1, 5, 10, 25, 50, 100, 200 m/z whose length in pixels exceeds the label width.
int mz_axis_step(int label_width, double pixels_per_point);

// The widest m/z text of the shown points plus two average character widths.
int mz_label_width(const TextMetrics& metrics, int first_slot, int count, int mz_offset);

// The labels of the bars whose tops are `bar_tops` (rows; the plot bottom where a point has no
// bar): point 0 never, a label over the axis bar moved right of it, one that would touch a
// neighbouring bar or a taller bar's label dropped.
std::vector<BarLabel> place_bar_labels(const TextMetrics& metrics, const ViewRect& plot,
                                       int frame_top, double pixels_per_point, int first_slot,
                                       int mz_offset, const std::vector<int>& bar_tops);

// "[xy]" with the m/z interval and the abundance frozen, "[x]" or "[y]" for one alone, else "".
const char* zoom_marker(const PlotView& view);
