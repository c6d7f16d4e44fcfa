// The ticks and labels of a pane's abundance axis, on the linear or the logarithmic scale.
#pragma once

#include <string>

#include "main/display/text_metrics.h"
#include "main/display/view_records.h"

// Computes the view's ticks (positions, values in percent of the full scale, labelled flags,
// decimals and the last major tick) for its plot rectangle; ticks never stand closer than one
// text height. The number of ticks.
int compute_abundance_ticks(PlotView& view, const TextMetrics& metrics);

// The label of tick i with the view's tick decimals, trailing zeros stripped.
std::string abundance_tick_label(const PlotView& view, int i);

// The width the labels need: the widest label plus two average character widths.
int abundance_label_width(PlotView& view, const TextMetrics& metrics);
