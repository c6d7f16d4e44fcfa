// The m/z and abundance zoom of the two spectrum panes by a drag, their unzoom, and the scan
// picked by a click in the chromatogram.
#pragma once

#include "main/display/views/view_records.h"

class DataWindow;

// The spectrum panes' drag: phase 0 press, 1 release, 2 unzoom both panes; the profile pane takes
// the same press and release. 1 when a release was used (a zoom, an axis click or the profile's
// zoom).
int drag_spectrum_zoom(DataWindow* window, ViewPoint point, int phase, PlotView& master);

// The pane's shown points from two pixel columns; unless `keep`, also the display's shown m/z
// window. 0, or -1 when they give no range.
int zoom_mz_range(int x1, int x2, PlotView& pane, int keep);
// The pane's y low and y high from two pixel rows of the plot. 1, or 0 when unchanged or empty.
int zoom_abundance_range(PlotView& pane, int y1, int y2);

// The pane shows less than its full m/z window or abundance range.
bool scan_pane_zoomed(const PlotView& master);
bool library_pane_zoomed(const PlotView& master);
// The upper or lower pane back to its full window and range.
void unzoom_spectra(DataWindow* window, PlotView& master);
void unzoom_library_pane(DataWindow* window, PlotView& master);

// The scan read into the picked-scan slot and shown in the upper pane, scan mode on.
void show_picked_scan(DataWindow* window, int scan, PlotView& master);
// In scan mode: scan mode off, and the next profile click selects even the same scan.
void end_spectrum_pick(PlotView& master);
