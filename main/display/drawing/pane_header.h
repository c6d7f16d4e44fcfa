// The header texts of a pane: the abundance axis title with its full-scale brackets, and the data
// file's name when the window holds two data sets.
#pragma once

#include <string>

#include "main/display/drawing/text_metrics.h"
#include "main/display/views/view_records.h"

class QPainter;

// Which data set of a two-set window a chromatogram pane shows, for its name in the header.
enum class DataSetName { none, active, other };

// "Abundance " or "Log abundance ".
std::string abundance_axis_title(const PlotView& view);

// The ion full scale of the current zoom level as a percentage of its TIC full scale, as
// "[v%]"; empty while no ion is traced.
std::string ion_scale_bracket(const PlotView& view);
// The TIC full scale of the current zoom level divided by 100, as "[v]".
std::string tic_scale_bracket(const PlotView& view);

// Draws the axis title at (x, the label baseline) and behind it the brackets: for a spectrum pane
// its full scale, for a chromatogram or profile pane the ion bracket and the TIC bracket in the
// TIC colour. x ends behind the last text.
void draw_axis_title(QPainter& painter, const TextMetrics& metrics, const PlotView& view, int& x);

// Six spaces and the data file's display name; empty without a working context.
std::string data_set_name_text(const PlotView& view);
// Draws the name at (x, the label baseline) in dark blue for the active data set, grey for the
// other; x ends behind it. Nothing for DataSetName::none.
void draw_data_set_name(QPainter& painter, const TextMetrics& metrics, const PlotView& view,
                        DataSetName which, int& x);
