// The traces of the profile pane from the scan spectra of the current component, and those of
// the spectrum panes from their spectra.
#pragma once

#include "main/display/views/view_records.h"

// Gives the profile pane the master's component, its scan range and time axis; with `rebuild` 1
// also its traces (the model slot traced when no ion is selected) at zoom level 0.
int share_view_axes(PlotView* profile, const PlotView* master, int rebuild);
// The profile pane's x range and linear time scale from the current component's scan range, at
// most 100 points.
void set_profile_axes(PlotView* profile);
// Trace k point j: the abundance of trace k's m/z in scan spectrum j; trace 0: its total.
void build_profile_traces(PlotView* profile);
// Fills a spectrum pane's traces: 1 its spectrum, 2 and 3 the component's certain and uncertain
// parts, 0 their envelope, and fits the abundance range. -1 without its 32 traces.
int build_pane_traces(PlotView* pane, const MzSpectrum* spectrum);
