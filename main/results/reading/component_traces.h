// The spectra and ion traces of the component read from a result file, prepared for the panes.
#pragma once

#include "main/display/panels/component_read_state.h"
#include "main/display/spectra/spectrum_utilities.h"
#include "main/display/views/view_records.h"

// The last m/z to show for the component's scan spectra 0 .. count and its hit; an empty scan
// spectrum takes the hit's range. 1999 when that is not above the view's m/z of slot 0 or lies
// outside 1 .. 1999.
int common_last_mz(int count, PlotView& view);

// Chooses the component's ion traces into the trace view: its model m/z, its further models when
// the view traces model ions, then for `count` 2 .. 9 the largest remaining peaks of `spectrum`
// (lowest m/z on equal abundance). Answers the trace view (null when the view has none).
PlotView* choose_component_traces(int count, const MzSpectrum& spectrum, PlotView& view);

using PeakFlags = decltype(ComponentReadState::peak_flags);

// Scales the extracted spectrum to a largest abundance of 1000 (the largest of its slots), clears
// the slots whose peak flag is above marked and copies it twice: `plain` keeps only its plain
// peaks, `marked` only its marked ones. The highest slots and m/z follow what is left.
void split_print_spectrum(MzSpectrum& extracted, const PeakFlags& flags, MzSpectrum& plain,
                          MzSpectrum& marked);

// Prepares the panes after a component was read: the m/z offset `mz_offset` and the m/z window,
// the extracted spectrum split into its plain and marked copies (split_print_spectrum), the trace
// view's scan window, the current scan spectrum and the view's selected m/z, the pane spectra and
// their abundance ranges, the show modes (unless `keep_modes`), the traced m/z re-expressed against
// the new offset, the ion traces, and both spectrum panes refreshed.
void show_component_spectra(PlotView& view, int mz_offset, int keep_modes);
