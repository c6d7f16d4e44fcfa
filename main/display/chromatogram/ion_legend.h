// The legend of the traced ions at the right of the chromatogram and profile panes: where each
// ion's box stands, and which box a click hits.
#pragma once

#include <vector>

#include "main/display/drawing/text_metrics.h"
#include "main/display/views/view_records.h"

class QPainter;

// The legend row of each label (in the order given) near the row of its trace's last value,
// boxes of 2m + 1 pixels never overlapping; -1 for labels that find no room.
std::vector<int> place_ion_legend(const std::vector<int>& trace_rows, int plot_top, int plot_bottom,
                                  int mark_size);

// -3 in the legend column right of the plot, -2 in the TIC box (entry 0's legend box), the
// selected m/z of the ion whose box holds the point, 0 otherwise or for a table of more than 9
// ions.
int legend_hit(ViewPoint point, const PlotView& view, const IonTraceTable& table);

// The TIC box and the box of each traced ion (entries 1 to the traced count) right of the frame,
// each ion's near the row of its trace's value at the last shown point on the linear scale (in the
// profile pane the ion's abundance in the scan spectrum of the range's last scan); boxes and
// legend rows are recorded in `table`, an ion without room gets an empty box.
void layout_ion_legend(const PlotView& view, IonTraceTable& table, const TextMetrics& metrics);

// Draws the boxes `layout_ion_legend` recorded: "TIC" and each ion's m/z (selected m/z + m/z
// offset), in the ions' colours; the TIC text in the TIC's colour when `coloured`.
void draw_ion_legend(QPainter& painter, const PlotView& view, const IonTraceTable& table,
                     const TextMetrics& metrics, bool coloured);

// The bars of the traced ions in a spectrum pane of `s` pixels a slot: for each entry 1-9 whose
// selected m/z slot is shown, its bar top (from `bar_tops`, one row a shown slot) and foot go to
// the view and its slot to the entry's bar slot (-1 for an entry not shown). The number
// of bars found.
int locate_ion_bars(PlotView& view, const std::vector<int>& bar_tops, double s);

// A filled triangle in the legend strip under the plot, its apex at x on the strip's top, one
// pixel wider each side per row down to the strip's bottom.
void draw_strip_marker(QPainter& painter, const ViewRect& strip, int x);

// For the bars `locate_ion_bars` found inside the plot: the bar again in the ion's pen with the
// coloured selection on, and a triangle in the legend strip, its apex on the strip's top.
void draw_ion_markers(QPainter& painter, const PlotView& view);
