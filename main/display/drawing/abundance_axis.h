// The ticks and labels of a pane's abundance axis, on the linear or the logarithmic scale.
#pragma once

#include <string>

#include "main/display/drawing/text_metrics.h"
#include "main/display/views/view_records.h"

// Computes the view's ticks (positions, values in percent of the full scale, labelled flags,
// decimals and the last major tick) for its plot rectangle; ticks never stand closer than one
// text height. The number of ticks.
int compute_abundance_ticks(PlotView& view, const TextMetrics& metrics);

// The label of tick i with the view's tick decimals, trailing zeros stripped.
std::string abundance_tick_label(const PlotView& view, int i);

// The width the labels need: the widest label plus two average character widths.
int abundance_label_width(PlotView& view, const TextMetrics& metrics);

// The left margin of a pane when its plot has height: the larger of the labels' width and 5
// average character widths (the pane's right margin for the spectrum popup, which draws points
// only); the plot's and the frame's left edge move to the pane's left + that margin. 0, nothing
// moved, without plot height.
int popup_axis_margin(PlotView& view, const TextMetrics& metrics);

// Both spectrum panes (laid out) take the left edge the wider of their margins needs, so that
// their m/z axes line up; the display state keeps that margin as its extra label width. The
// margin.
int align_spectrum_axes(const TextMetrics& metrics, PlotView& upper, PlotView& lower);
