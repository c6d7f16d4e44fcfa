// Small spectrum utilities of the display: the largest abundance of a slot range, scaling, and the
// shown component spectrum combined from its certain and uncertain parts.
#pragma once

#include "main/display/views/view_records.h"

// The largest of `start` and the abundances of slots first .. last (through 1999 when last is
// 2000); `start` alone unless 0 <= first <= last <= 2000.
float max_abundance_in_range(float start, const MzSpectrum& spectrum, int first, int last);

// The lowest and the highest slot of 0 .. 1999 with a positive abundance; -1 when none or without
// a spectrum.
int lowest_slot_with_data(const MzSpectrum* spectrum);
int highest_slot_with_data(const MzSpectrum* spectrum);

// Multiplies every slot and the largest abundance by new_largest / current_largest (nothing when
// current_largest is not positive); a slot holding current_largest becomes new_largest exactly.
void scale_spectrum(float current_largest, MzSpectrum& spectrum, float new_largest);

// Copies the saved certain and uncertain parts of the component spectrum (fixed slots 5 and 6)
// into source slots 1 and 2. With the single-spectrum switch off, source slot 0 becomes, m/z by
// m/z, the larger of the two; with it on, slot 1 is scaled to a largest abundance of 1000 and
// copied to slot 0, and slot 2 is cleared. The largest abundances follow the slots. 0; -1 when a
// slot or the display state is missing.
int combine_view_spectra(PlotView& view);
