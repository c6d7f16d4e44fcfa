// The spectrum panes of a data set made ready before the component sheet is drawn: the shown
// component's time, the scan they show with its time, and their bars.
#pragma once

#include "main/display/views/view_records.h"

// Both spectrum panes take the retention time of the master's current component (0 outside the
// stored components) and the scan they show: the master's current scan in scan mode, otherwise
// the scan of the current scan slot in the profile pane's range, with its time. The lower pane
// takes the profile pane's range; both build their traces from the lower pane's own spectrum
// (library_pane_spectrum). Nothing without the three sub-views.
void prepare_component_sheet(PlotView& master);
