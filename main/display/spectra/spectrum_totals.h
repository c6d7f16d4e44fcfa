// The header fields of a spectrum from its abundances, and one scan read from a data file turned
// into a spectrum.
#pragma once

#include "jobs/services/mz_spectrum.h"
#include "main/engine/index/view_traces.h"

// Highest slot with an abundance above 0 (into the highest slot and highest m/z fields), largest
// and total over slots 0-1999; an empty spectrum reads 1999, 1999, 1000 and 1000.
void update_spectrum_totals(MzSpectrum* spectrum);
// Some slot 0-1999 holds an abundance above 0.
bool has_peak(const MzSpectrum* spectrum);

// Clears the spectrum's reserved fields, largest, total and slots 0-1999, then adds every point
// of the buffer whose slot (m/z - offset) lies in 0-1999; highest slot = highest m/z - offset,
// highest m/z and m/z offset as given.
void scan_to_spectrum(const ScanBuffer* buffer, int mz_offset, int highest_mz,
                      MzSpectrum* spectrum);
