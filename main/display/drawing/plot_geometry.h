// Straight-line mappings, segment clipping and the logarithmic abundance scale of the panes.
#pragma once

#include "main/display/views/view_records.h"

// A rectangle's four edges (bottom, top, left, right) and the rectangle widened by one pixel on
// every side, which decides whether an end point lies inside.
struct ClipRect {
  LineSegment edges[4];
  double left = 0, top = 0, right = 0, bottom = 0;  // widened
};

// The point where two segments (made by make_line) meet; false when they do not meet within both.
bool intersect_segments(const LineSegment& a, const LineSegment& b, double& x, double& y);

ClipRect make_clip_rect(const ViewRect& rect);

// 1 and the segment's clipped ends set when a part of it lies inside the rectangle, else 0.
int clip_segment(const ClipRect& clip, LineSegment& segment);

// The plot value of an abundance: 1000 ln(x + 1) less 0.99 of the offset's, at least 0; the
// abundance itself without the log flag.
double log_transform(double abundance, double log_offset, int log_flag);

// Uses of a pane's y mapping: the pane's abundance range, or the TIC range of its zoom level.
constexpr int kMappingBars = 0;
constexpr int kMappingTraces = 1;
constexpr int kMappingTicRange = 3;

// The y mapping of `use` through (high, plot top) and (low, plot bottom), both log-transformed by
// `log_offset` on the log scale, stored as the view's mapping 1 when `index` > 0, else 0; the
// point mapping through (1, plot left) and (n + 1, plot right) of the n shown points; the time
// mapping built again. 1, or 0 when the plot has no height or the range is empty.
int set_y_mapping(PlotView& view, int use, int index, double log_offset, LineSegment& points,
                  LineSegment& y_mapping);

// The abundance at pixel row y through the view's y mapping `index` (0 bars, 1 traces); the
// linear value when that mapping has no slope.
double plot_to_abundance(const PlotView& view, double y, double linear_value, int log_flag,
                         int index);
