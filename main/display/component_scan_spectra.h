// The scans of a component's range read from the view's data file into its scan-spectrum slots.
#pragma once

#include "jobs/services/mz_spectrum.h"
#include "main/display/view_records.h"

// Reads scan `scan` of the view's data file into `target` with slot 0 at the display's m/z
// offset and sets the display's shown m/z extent. 0, -1 without data header, scan buffer, display
// state or target, or the reader's negative code.
int read_scan_into_spectrum(int scan, MzSpectrum* target, PlotView& view);

// Reads the scans of component `index` (its first to last scan) into scan-spectrum slots 0 .. 99,
// stopping at the first failure. The last read's result; -1 for a component the view does not
// hold.
int load_component_scan_spectra(int index, PlotView& view);
