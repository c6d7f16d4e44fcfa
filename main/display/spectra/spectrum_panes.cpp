// Spectrum pane contents and their abundance ranges.
#include "main/display/spectra/spectrum_panes.h"

#include <algorithm>

#include "main/display/panels/component_sheet.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/spectra/spectrum_utilities.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_set_table.h"

namespace {

// Scales the current component's source spectra into working copies and derives from them what the
// scan pane and the library pane show. update_spectrum_panes drives a refresh: it settles the scan
// slot and the m/z window, fits the scan pane, which rebuilds the working spectra, has the
// component sheet prepared and last fits the library pane. The source spectra are only read here,
// so a refresh can be repeated without the scaling piling up. A view without a master counts as
// its own master.
constexpr int kLastSlot = kMzSpectrumUsedSlots - 1;
constexpr int kIonTraceEntries = 10;     // entries 0-9 of an ion table follow the m/z offset
constexpr int kManualComponentSlot = 0;  // fixed slot of the manual component spectrum

const MzSpectrum* scan_spectrum(const PlotView& pane, int n) {
  // An index past the picked scan reads the picked scan; the entry itself may be null.
  return pane.scan_spectra[std::clamp(n, 0, kPickedScanSlot)];
}

// The slot with the largest scan abundance among those where `component` has abundance too.
int largest_shared_slot(const MzSpectrum& scan, const MzSpectrum* component) {
  if (component == nullptr) return -1;
  int best = -1;
  // The strict comparison keeps the lowest slot on a tie, and best stays -1 when no slot has
  // abundance in both.
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot)
    if (scan.abundance[slot] > 0 && component->abundance[slot] > 0 &&
        (best < 0 || scan.abundance[slot] > scan.abundance[best]))
      best = slot;
  return best;
}

int library_pane_slot(const PlotView& pane) {
  // Without a display state the pane counts as not manual.
  const bool manual = pane.display != nullptr && pane.display->manual_mode != 0;
  return manual ? kManualComponentSlot : kLibraryHitSlot;
}

// The factor that brings the component spectra to the current scan.
double scan_factor(const PlotView& pane) {
  const MzSpectrum* scan = scan_spectrum(pane, pane.current_scan_slot);
  const MzSpectrum* shown = pane.source_spectra[0];
  if (scan == nullptr || shown == nullptr) return 1.0;
  const DisplayState* d = pane.display;
  const PlotView& owner = pane.master != nullptr ? *pane.master : pane;
  if (d != nullptr && d->manual_mode != 0) {
    if (d->manual_button != 0) return shown->largest;
    if (owner.components_loaded == 0)
      return shown->largest > 0 ? static_cast<double>(scan->largest) / shown->largest : 1.0;
  }
  // With offset 40, model m/z 73 reads slot 33. An m/z outside the slots lands on the first or
  // last one, and the test below decides whether that slot is usable.
  int slot = std::clamp(pane.model_mz - static_cast<int>(scan->mz_offset), 0, kLastSlot);
  if (scan->abundance[slot] <= 0 || shown->abundance[slot] <= 0) {
    // The fallback slot is searched in source spectra 1 and 2, but the ratio still divides by
    // spectrum 0, hence the second test for a zero there.
    slot = largest_shared_slot(*scan, pane.source_spectra[1]);
    if (slot < 0) slot = largest_shared_slot(*scan, pane.source_spectra[2]);
    if (slot < 0 || shown->abundance[slot] <= 0) return 1.0;
  }
  // Labels not read yet count as the cleared labels' 100 %.
  const double percent = pane.model_percent > 0 ? pane.model_percent : 100.0;
  // Scan 600 over component 1000 at 80 % gives 0.6 * 0.8 = 0.48.
  return static_cast<double>(scan->abundance[slot]) / shown->abundance[slot] * (percent / 100.0);
}

}  // namespace

const MzSpectrum* library_pane_spectrum(const PlotView& pane) {
  return pane.fixed_spectra[library_pane_slot(pane)];
}

MzSpectrum* library_pane_spectrum(PlotView& pane) {
  return pane.fixed_spectra[library_pane_slot(pane)];
}

int build_pane_spectra(int mode, PlotView& pane) {
  // Every slot is checked before the first copy, so a result of -1 leaves the working spectra as
  // they were.
  for (int k = 0; k < kSourceSpectrumSlots; ++k)
    if (pane.source_spectra[k] == nullptr || pane.working_spectra[k] == nullptr) return -1;
  const double factor = mode == 1 ? 1.0 : scan_factor(pane);
  for (int k = 0; k < kSourceSpectrumSlots; ++k) {
    MzSpectrum& working = *pane.working_spectra[k];
    copy_spectrum(pane.source_spectra[k], &working);
    if (factor != 1.0)
      for (float& value : working.abundance) value = static_cast<float>(value * factor);
    // Taken after the scaling, because the scan pane's fit reads largest from the working
    // spectrum.
    working.largest = max_abundance_in_range(0, working, 0, kLastSlot);
  }
  return 0;
}

void fit_scan_spectrum_pane(int n, PlotView& pane) {
  // Has to run before working_spectra[0] is read below. Without a display state the component is
  // scaled to the scan.
  build_pane_spectra(pane.display != nullptr ? pane.display->single_spectrum : 0, pane);
  float high = 0;
  if (const MzSpectrum* scan = scan_spectrum(pane, n)) high = scan->largest;
  if (const MzSpectrum* working = pane.working_spectra[0]) high = std::max(high, working->largest);
  pane.y_low = 0;
  pane.y_high = high;
}

void fit_abundance_range(PlotView& pane) {
  float high = 0;
  // Neither height comes from a working copy, so this range does not depend on the scan factor.
  if (const MzSpectrum* own = library_pane_spectrum(pane)) high = own->largest;
  if (const MzSpectrum* shown = pane.source_spectra[0]) high = std::max(high, shown->largest);
  pane.y_low = 0;
  pane.y_high = high;
}

float max_abundance_at_mz(int slot, int last, const PlotView& pane) {
  float largest = 0;
  if (slot >= kMzSpectrumUsedSlots) return largest;
  slot = std::max(slot, 0);
  // Stops before the picked scan's slot, so the picked scan does not count even when last reaches
  // it.
  for (int i = 0; i <= std::min(last, kPickedScanSlot - 1); ++i)
    if (const MzSpectrum* s = pane.scan_spectra[i]) largest = std::max(largest, s->abundance[slot]);
  return largest;
}

void rebase_trace_ions(int old_offset, PlotView& view) {
  PlotView& master = view.master != nullptr ? *view.master : view;
  if (master.display == nullptr || master.display->data_loaded == 0) return;
  const int offset = master.display->mz_offset;
  IonTraceTable* tables[] = {master.ion_table, nullptr};
  // The profile view may share the master's table; taking it twice would shift its entries twice.
  if (master.profile_view != nullptr && master.profile_view->ion_table != master.ion_table)
    tables[1] = master.profile_view->ion_table;
  for (IonTraceTable* table : tables) {
    if (table == nullptr) continue;
    for (int e = 0; e < kIonTraceEntries; ++e) {
      std::int32_t& mz = table->entries[e].selected_mz;
      // A stored 33 with old offset 40 is m/z 73 and becomes 23 for offset 50, but stays 33 for
      // offset 80. A value that lands on 0 is passed over by later calls.
      if (mz > 0 && old_offset + mz >= offset) mz = old_offset + mz - offset;
    }
  }
}

void update_spectrum_panes(void* window, PlotView& view) {
  PlotView& master = view.master != nullptr ? *view.master : view;
  PlotView* upper = master.upper_view;
  PlotView* lower = master.lower_view;
  DisplayState* d = master.display;
  if (upper == nullptr || lower == nullptr || d == nullptr) return;
  // Both panes start at the window's lowest allowed slot: nothing below the analysed m/z shows.
  upper->first_shown = lower->first_shown = d->mz_window[kMzWindowFullFirst];
  // Comes before the search for the highest slot and the scan pane's fit, as both read
  // current_scan_slot.
  if (d->scan_mode != 0)
    for (PlotView* pane : {&master, master.profile_view, upper, lower})
      if (pane != nullptr) pane->current_scan_slot = kPickedScanSlot;

  const int highest =
      std::max({highest_slot_with_data(scan_spectrum(*upper, upper->current_scan_slot)),
                highest_slot_with_data(library_pane_spectrum(*lower)),
                highest_slot_with_data(lower->source_spectra[0])});
  int* w = d->mz_window;
  const int end = highest + 1;
  const int allowed_first = std::clamp(w[kMzWindowAllowedLowMz] - d->mz_offset, 0, kLastSlot);
  const int allowed_last = std::clamp(w[kMzWindowAllowedHighMz] - d->mz_offset, 0, kLastSlot);
  // With offset 40 and m/z 40 to 440 allowed, the slots run from 0 to 400, and data up to slot 210
  // ends the window at 211. When the test fails, the previous window stays.
  if (highest >= 0 && end > allowed_first && end <= allowed_last) {
    w[kMzWindowFullLast] = end;
    w[kMzWindowShownFirst] = w[kMzWindowFullFirst];
    w[kMzWindowShownLast] = end;
  }
  fit_scan_spectrum_pane(upper->current_scan_slot, *upper);
  // The traces are built after the scan pane's fit: the abundance range they take from what the
  // pane draws is the one its bars are drawn against.
  prepare_component_sheet(master);
  fit_abundance_range(*lower);
  if (window != nullptr && display_program().repaint != nullptr) display_program().repaint(window);
}

void apply_spectrum_show_mode(PlotView& pane) {
  // Mode 1, like any value but 0 and 2, clears both flags.
  pane.component_only = pane.spectrum_show_mode == 2 ? 1 : 0;
  pane.show_component = pane.spectrum_show_mode == 0 ? 1 : 0;
}
