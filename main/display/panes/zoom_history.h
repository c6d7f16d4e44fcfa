// The abundance ranges of a pane's zoom levels, stepping back and scrolling through them, and
// the pixel-to-point conversions of a click.
#pragma once

#include "main/display/views/view_records.h"

// The point position under column x (fractional); -1 when the plot is narrower than 1 pixel.
double position_to_point(const PlotView& view, int x);
// The scan under column x: the chromatogram's point rounded, the profile's plus its range's
// first scan; 0 in other panes.
int position_to_index(const PlotView& view, int x);

// The pane's y low and y high from two pixel rows of its plot.
void zoom_rows_to_range(PlotView& view, int row1, int row2);
// The TIC range of the next zoom level from two pixel rows.
void zoom_rows_to_tic_range(PlotView& view, int row1, int row2);
// First point 0, last point the last of the run, the abundance range the full scale.
void reset_full_range(PlotView& view);
// One level back: the pane takes that level's ranges as stored. False at level 0.
bool unzoom_one_level(PlotView& view);
// Unzoom, then the other windows' time scales follow when they share it.
void after_unzoom(PlotView& view);
// From any zoomed level straight back to the full run; nothing at level 0.
void unzoom_all(PlotView& view);

// Mode 0 keeps the pane's y low and y high as its saved abundance range, which a frozen
// abundance shows; mode 1 gives them back.
void save_or_restore_axis_range(PlotView& pane, int mode);

// The point index under a click: -2 above the plot (the mark strip), -1 right of the plot or
// outside the pane.
int click_point(const PlotView& view, ViewPoint point);

// Moves the current zoom level's window by 1/16 of its width: direction 1 earlier, -1 later, 0
// centres it on component `component` when that lies outside. The window keeps its width inside
// the run.
void scroll_zoom_window(int direction, int component, PlotView& view);
