// The legend of the traced ions at the right of the chromatogram and profile panes: where each
// ion's box stands, and which box a click hits.
#pragma once

#include <vector>

#include "main/display/view_records.h"

// The legend row of each label (in the order given) near the row of its trace's last value,
// boxes of 2m + 1 pixels never overlapping; -1 for labels that find no room.
std::vector<int> place_ion_legend(const std::vector<int>& trace_rows, int plot_top, int plot_bottom,
                                  int mark_size);

// -3 in the legend column right of the plot, -2 in the TIC box (entry 0's legend box), the
// selected m/z of the ion whose box holds the point, 0 otherwise or for a table of more than 9
// ions.
int legend_hit(ViewPoint point, const PlotView& view, const IonTraceTable& table);
