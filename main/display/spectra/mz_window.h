// The m/z window of a data set's spectrum panes: the allowed range, the slots shown and the
// reference copy that tells when the shown window changed.
#pragma once

#include "main/display/views/view_records.h"

// The entries of DisplayState::mz_window.
enum MzWindowEntry : int {
  kMzWindowHighestSlot = 0,  // always 1999
  kMzWindowAllowedLowMz = 1,
  kMzWindowAllowedHighMz = 2,
  kMzWindowShownFirst = 3,
  kMzWindowShownLast = 4,
  kMzWindowFullFirst = 5,  // the allowed window in slots
  kMzWindowFullLast = 6,
  kMzWindowReferenceFirst = 7,
  kMzWindowReferenceLast = 8,
  kMzWindowSavedFirst = 9,
  kMzWindowSavedLast = 10,
};

// Sets the data set's m/z window for spectra whose highest m/z is `highest_mz`: allowed m/z 0 (the
// data file's lowest m/z when the settings take the low m/z automatically) to 2000, widened by one
// and kept within 0 .. 1999, in slots against the m/z offset; shown from the allowed first slot to
// `highest_mz`'s slot (the allowed last slot when that is not above the first), also kept as the
// reference. USEUNCERTAINPEACK of the program's INI (default 1) is read into the display state and
// written back. 0; -1 without display state.
int init_mz_window(int highest_mz, PlotView& view);

// The full slot range: m/z offset 0, the allowed window (in m/z and in slots) and the shown window
// 0 .. 1999. The reference is left as it is, so a later ask sees the change.
void reset_mz_window(PlotView& view);

constexpr int kMzWindowSave = 0;  // mz_window_changed: keep a changed shown window as reference
constexpr int kMzWindowAsk = 1;   // mz_window_changed: only tell whether it changed
// Whether the shown window differs from the reference: -1 when it does not (or without display
// state); otherwise kMzWindowSave makes it the reference and answers 0, kMzWindowAsk answers 1.
int mz_window_changed(int mode, PlotView& view);

// The shown window ends at `mz`'s slot when that lies above the allowed first slot and not above
// the allowed last slot; the shown window is then kept as the reference either way. 0; -1 without
// display state.
int set_mz_window_end(int mz, PlotView& view);

// Both spectrum panes show the shown window; in manual mode under the manual title the scan pane
// starts at the low m/z of the analysis settings instead.
void apply_mz_window(PlotView& view);

// One m/z window over two spectra, in slots: from one below the lowest slot where either has
// abundance to one above the highest, kept within 0 .. 1999. False, the window left as it is,
// when neither has abundance.
bool union_mz_window(const MzSpectrum* a, const MzSpectrum* b, int& first, int& last);

constexpr int kMzZoomSave = 0;     // save_or_restore_mz_zoom: keep the shown window
constexpr int kMzZoomRestore = 1;  // save_or_restore_mz_zoom: show the kept window again
// kMzZoomSave keeps the shown m/z window as the zoomed one; kMzZoomRestore shows a kept window
// again in both spectrum panes, when it is a valid one (first >= 0, last < 2000, last >= first).
// 0; -1 without display state.
int save_or_restore_mz_zoom(int mode, PlotView& view);
