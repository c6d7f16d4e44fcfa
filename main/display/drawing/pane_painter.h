// Drawing of the panes over a QPainter, for the screen, images and the printer alike: layout,
// margins and frame, the abundance axis, the time or m/z axis, the traces and the bars.
#pragma once

#include <QFont>
#include <string>

#include "main/display/drawing/pane_header.h"
#include "main/display/drawing/text_metrics.h"
#include "main/display/panes/pane_layout.h"
#include "main/display/views/view_records.h"

class QPainter;

// Plot, frame, legend strip and label fields of a pane for drawing; 1 when the plot has width and
// height.
int layout_pane_plot(PlotView& view, const TextMetrics& metrics);

// The radius of the circles on a trace's points: 2 t + 1 for line thickness t, 0 (no circles)
// unless the points lie more than 8 t + 4 pixels apart.
int trace_marker_radius(int thickness, double pixels_per_point);

// Draws one trace of `values` against the pane's time mapping (or one x step a point), every
// segment clipped to `frame`; in bars mode each point is a bar up from the frame's bottom. In
// line mode a point inside the frame gets a circle of `marker_radius` when that is above 0. The
// last segment, clipped when it is visible (its `clipped` is 1).
LineSegment draw_trace(QPainter& painter, const ViewRect& frame, const float* values,
                       const float* times, int first, int last, const LineSegment& time_mapping,
                       double x_start, double x_step, double y_slope, double y_intercept,
                       double log_offset, int log_flag, bool bars, int marker_radius = 0);

// Draws a pane: an empty frame when its data are incomplete; a chromatogram names its data set
// as `name` says. 0, or -2 without complete data.
int draw_pane(QPainter& painter, const TextMetrics& metrics, PlotView& view,
              DataSetName name = DataSetName::none);

// Lays the master's panes out in `input`'s client area (the profile pane ending at a docked
// panel), fits the pane font (or takes `fitted_pixels` when above 0) and draws the panes, with
// the chromatogram of the window's other data set when the input names one; a pane without room
// for a plot is filled and framed. The pixel size drawn with.
int paint_view_set(QPainter& painter, PlotView& master, const PaneLayoutInput& input,
                   const QFont& font, int fitted_pixels = 0);

// The drawing step of paint_view_set over panes already laid out: the font fitted (or
// `fitted_pixels` taken when above 0), the master's panes and the other data set's chromatogram
// drawn. The pixel size drawn with.
int draw_view_set(QPainter& painter, PlotView& master, PlotView* other, const QFont& font,
                  int fitted_pixels = 0);

// The mouse position read-out: `text` in dark blue inside a black-framed white box.
void draw_readout_box(QPainter& painter, const ViewRect& box, const std::string& text);
