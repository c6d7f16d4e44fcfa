// The scans of a component's range, or one picked scan, read from the view's data file into its
// scan-spectrum slots.
#pragma once

#include <functional>
#include <vector>

#include "jobs/services/mz_spectrum.h"
#include "main/display/views/view_records.h"

// Reads scan `scan` of the view's data file into `target` with slot 0 at the display's m/z
// offset and sets the display's shown m/z extent. 0, -1 without data header, scan buffer, display
// state or target, or the reader's negative code.
int read_scan_into_spectrum(int scan, MzSpectrum* target, PlotView& view);
// Reads the scans one after another through one open of the data file, each into `target` as
// read_scan_into_spectrum does, calling `each` with the scan's index in `scans` after each; `each`
// answers false to stop. 0, or the negative code of the failed read.
int read_scans_into_spectrum(const std::vector<int>& scans, MzSpectrum* target, PlotView& view,
                             const std::function<bool(int index)>& each);

// Reads the scans of component `index` (its first to last scan) into scan-spectrum slots 0 .. 99,
// stopping at the first failure; the shell is busy meanwhile. The view's scan header then
// describes the slots: centre the component's scan, FIRST and LAST the scans before and after it.
// The last read's result; -1 for a component the view does not hold.
int load_component_scan_spectra(int index, PlotView& view);

// The scan halfway through the current zoom level's selected interval; 0 when that is not above 0
// or not below the data file's scan count.
int selected_peak_center_scan(const PlotView& view);

// Reads scan `scan` into the picked-scan slot (100), gives the scan pane a range of 0 to its
// largest abundance and makes it the view's current scan. 0, or the read's negative result.
int show_scan_in_pane(PlotView& view, int scan);
