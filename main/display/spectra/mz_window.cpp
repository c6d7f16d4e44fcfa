// The m/z window of the spectrum panes.
#include "main/display/spectra/mz_window.h"

#include <algorithm>

#include "main/display/spectra/spectrum_utilities.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"

namespace {

// Keeps the eleven-entry m/z window of a data set's display state and hands its shown part to the
// spectrum panes. init_mz_window or reset_mz_window fills the entries; later changes go through
// set_mz_window_end or a restored zoom. Allowed entries are in m/z, while full, shown, reference
// and saved entries are slots, that is m/z minus the offset. The panes see a new window only once
// apply_mz_window copies it, and the reference pair lets mz_window_changed tell whether the shown
// pair moved since it was last kept.
constexpr int kLastSlot = kMzSpectrumUsedSlots - 1;
constexpr int kHighestMz = 2000;

// A window kept within 0 .. 1999: a first outside 0 .. 1999 becomes 0, a last outside 1 .. 1999
// becomes 1999, and an inverted pair becomes 0 .. 1999.
void clamp_window(int& first, int& last) {
  if (first < 0 || first > kLastSlot) first = 0;
  if (last < 1 || last > kLastSlot) last = kLastSlot;
  if (first > last) {
    first = 0;
    last = kLastSlot;
  }
}

// The lowest m/z the analysis looks at: the data file's lowest with the automatic low m/z, else
// the one the result file names, else the settings' own; no spectrum shows m/z the analysis cut.
int lowest_analysed_mz(const PlotView& view) {
  // A missing header gives 0, which init_mz_window lowers to -1 and clamps back to 0.
  if (view.context->settings.low_mz_auto != 0)
    return view.header != nullptr ? view.header->lowest_mz : 0;
  if (view.display->result_low_mz_found != 0) return view.display->result_low_mz;
  return view.context->settings.low_mz;
}

}  // namespace

int init_mz_window(int highest_mz, PlotView& view) {
  if (view.display == nullptr) return -1;
  DisplayState& d = *view.display;
  int low = 0;
  int high = kHighestMz;
  if (view.context != nullptr) low = lowest_analysed_mz(view);
  const char* ini = engine_context().ini_file;
  read_int_setting(ini, kMainSection, "USEUNCERTAINPEACK", &d.use_uncertain_peaks, 1);
  write_int_setting(ini, kMainSection, "USEUNCERTAINPEACK", d.use_uncertain_peaks);

  // With a lowest m/z of 35 the pair becomes 34 and 2001; 2001 lies outside 1 .. 1999, so the
  // clamp makes it 1999.
  low -= 1;
  high += 1;
  clamp_window(low, high);
  // The clamp is repeated because the offset can push a slot below 0: with 34 .. 1999 and an
  // offset of 100 the slots are -66 .. 1899, kept as 0 .. 1899.
  int first = low - d.mz_offset;
  int last = high - d.mz_offset;
  clamp_window(first, last);
  int shown_last = std::min(highest_mz - d.mz_offset, last);
  // A highest m/z at or below the first slot would leave an empty or inverted window, so the full
  // range is shown instead.
  if (first >= shown_last) shown_last = last;

  int* w = d.mz_window;
  w[kMzWindowHighestSlot] = kLastSlot;
  w[kMzWindowAllowedLowMz] = low;
  w[kMzWindowAllowedHighMz] = high;
  w[kMzWindowFullFirst] = first;
  w[kMzWindowFullLast] = last;
  w[kMzWindowShownFirst] = first;
  w[kMzWindowShownLast] = shown_last;
  mz_window_changed(kMzWindowSave, view);
  return 0;
}

void reset_mz_window(PlotView& view) {
  if (view.display == nullptr) return;
  DisplayState& d = *view.display;
  d.mz_offset = 0;
  int* w = d.mz_window;
  w[kMzWindowHighestSlot] = kLastSlot;
  w[kMzWindowAllowedLowMz] = w[kMzWindowFullFirst] = w[kMzWindowShownFirst] = 0;
  w[kMzWindowAllowedHighMz] = w[kMzWindowFullLast] = w[kMzWindowShownLast] = kLastSlot;
}

int mz_window_changed(int mode, PlotView& view) {
  if (view.display == nullptr) return -1;
  int* w = view.display->mz_window;
  // Both ends must match to count as unchanged; a move of either one is a change.
  if (w[kMzWindowShownFirst] == w[kMzWindowReferenceFirst] &&
      w[kMzWindowShownLast] == w[kMzWindowReferenceLast])
    return -1;
  if (mode != kMzWindowSave) return 1;
  w[kMzWindowReferenceFirst] = w[kMzWindowShownFirst];
  w[kMzWindowReferenceLast] = w[kMzWindowShownLast];
  return 0;
}

int set_mz_window_end(int mz, PlotView& view) {
  if (view.display == nullptr) return -1;
  int* w = view.display->mz_window;
  const int slot = mz - view.display->mz_offset;
  if (slot > w[kMzWindowFullFirst] && slot <= w[kMzWindowFullLast]) w[kMzWindowShownLast] = slot;
  mz_window_changed(kMzWindowSave, view);
  return 0;
}

void apply_mz_window(PlotView& view) {
  PlotView& master = view.master != nullptr ? *view.master : view;
  const DisplayState* d = master.display;
  PlotView* upper = master.upper_view;
  PlotView* lower = master.lower_view;
  if (d == nullptr || upper == nullptr || lower == nullptr) return;
  const int* w = d->mz_window;
  // Both panes take their range from the master's display state, whichever view the call came
  // with.
  for (PlotView* pane : {upper, lower}) {
    pane->first_shown = w[kMzWindowShownFirst];
    pane->last_shown = w[kMzWindowShownLast];
  }
  // This changes the upper pane's copy alone; the stored shown window keeps its first slot.
  if (d->manual_mode != 0 && d->title_mode == kTitleModeManual && master.context != nullptr)
    upper->first_shown = std::clamp(master.context->settings.low_mz - d->mz_offset, 0, kLastSlot);
}

bool union_mz_window(const MzSpectrum* a, const MzSpectrum* b, int& first, int& last) {
  int low = -1;
  int high = -1;
  for (const MzSpectrum* spectrum : {a, b}) {
    const int lowest = lowest_slot_with_data(spectrum);
    // A negative slot means no abundance, or the spectrum would drag the low end down.
    if (lowest < 0) continue;
    low = low < 0 ? lowest : std::min(low, lowest);
    high = std::max(high, highest_slot_with_data(spectrum));
  }
  if (low < 0) return false;
  first = std::max(low - 1, 0);
  last = std::min(high + 1, kLastSlot);
  return true;
}

int save_or_restore_mz_zoom(int mode, PlotView& view) {
  if (view.display == nullptr) return -1;
  int* w = view.display->mz_window;
  if (mode == kMzZoomSave) {
    w[kMzWindowSavedFirst] = w[kMzWindowShownFirst];
    w[kMzWindowSavedLast] = w[kMzWindowShownLast];
    return 0;
  }
  const int first = w[kMzWindowSavedFirst];
  const int last = w[kMzWindowSavedLast];
  // An invalid kept pair leaves the shown window alone and still answers 0. A valid one is not
  // made the reference here, so mz_window_changed can report it afterwards.
  if (first < 0 || last > kLastSlot || last < first) return 0;
  w[kMzWindowShownFirst] = first;
  w[kMzWindowShownLast] = last;
  apply_mz_window(view);
  return 0;
}
