// What the two spectrum panes show of the current component: the working spectra scaled to the
// current scan, the panes' abundance ranges, the ion traces re-expressed against a new m/z offset,
// and the refresh of both panes.
#pragma once

#include "main/display/views/view_records.h"

// The lower pane's own spectrum: the manual component in manual mode (fixed slot 0), otherwise
// the library spectrum of the component's hit (fixed slot 2).
const MzSpectrum* library_pane_spectrum(const PlotView& pane);
MzSpectrum* library_pane_spectrum(PlotView& pane);

// Mode 1: the four source spectra are copied into the four working spectra. Mode 0: they are
// copied scaled by one factor that brings the component to the current scan: at the reference
// slot (the pane's model m/z, or else the slot of the largest scan abundance where the scan and
// the certain part, or else the uncertain part, have abundance) the scan's abundance over the
// shown component's, times the model percentage / 100. In manual mode the factor is the scan's
// largest over the shown component's largest while no component is loaded, and the shown
// component's largest while Manual-On is pressed. Each working spectrum's largest follows its
// slots. 0; -1 when a slot is missing.
int build_pane_spectra(int mode, PlotView& pane);

// Rebuilds the pane's working spectra by the single-spectrum switch, then shows 0 up to the larger
// of scan spectrum n's largest abundance and the first working spectrum's.
void fit_scan_spectrum_pane(int n, PlotView& pane);

// Shows 0 up to the larger of the pane's own spectrum's (library_pane_spectrum) and shown
// component spectrum's (source slot 0) largest abundances.
void fit_abundance_range(PlotView& pane);

// The largest abundance at `slot` over the pane's scan spectra 0 .. last (at most 99); a negative
// slot reads slot 0.
float max_abundance_at_mz(int slot, int last, const PlotView& pane);

// With the data loaded, every traced m/z of both ion tables (entries 0-9) that was relative to
// `old_offset` becomes relative to the display state's m/z offset, unless it would fall below it.
void rebase_trace_ions(int old_offset, PlotView& view);

// Refreshes both spectrum panes of the view's set for the current component: their first shown
// slot 0, the picked scan in scan mode, the full m/z window ending one above the highest slot
// with data (current scan, the lower pane's component and shown component spectra) when that lies
// inside the allowed window, the panes' scan, times and bars made ready for drawing
// (prepare_component_sheet), both abundance ranges refitted, and the window repainted.
void update_spectrum_panes(void* window, PlotView& view);

// The pane's two draw flags from its show mode: 0 both spectra (the component beside the pane's
// own), 1 the pane's own spectrum only, 2 the component only.
constexpr int kShowOwnSpectrum = 1;
void apply_spectrum_show_mode(PlotView& pane);
