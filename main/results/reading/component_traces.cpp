// The spectra and ion traces of the component read from a result file, prepared for the panes.
#include "main/results/reading/component_traces.h"

#include <algorithm>
#include <array>

#include "main/display/chromatogram/pane_traces.h"
#include "main/display/panels/classifier_dialog.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/spectra/spectrum_panes.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/support/ini_access.h"
#include "main/results/reading/peak_list_reader.h"

namespace {

constexpr int kLastSlot = kMzSpectrumUsedSlots - 1;
constexpr int kScanSpectraShown = 100;  // scan spectra of one component: slots 0 .. 99
constexpr int kDefaultShowMode = 2;

int clamp_int(int value, int low, int high) {
  return std::min(std::max(value, low), high);
}

// The number of scan spectra of the current component after the first: FIRST + LAST.
int scan_spectra_span(const PlotView& view) {
  const ScanHeader& h = view.result.scan_header;
  return clamp_int(h.first + h.last, 0, kScanSpectraShown);
}

int show_mode_setting(const PlotView& view, const char* key) {
  int mode = kDefaultShowMode;
  if (view.context != nullptr)
    read_int_setting(view.context->ini_file, "DA-ZIDO PARMS", key, &mode, kDefaultShowMode);
  // The setting is moved one step on and brought into 0 to 2: 0 gives 1, 1 gives 2 and the default
  // 2 gives 0. The added 3 keeps a negative setting in range, so -5 gives (-4 % 3 + 3) % 3 = 2.
  return ((mode + 1) % 3 + 3) % 3;
}

}  // namespace

int common_last_mz(int count, PlotView& view) {
  const int n = clamp_int(count, 0, kScanSpectraShown);
  const MzSpectrum* hit = view.fixed_spectra[kLibraryHitSlot];
  int last = hit != nullptr ? hit->highest_mz : 0;
  for (int i = 0; i <= n; ++i) {
    MzSpectrum* scan = view.scan_spectra[i];
    if (scan == nullptr) continue;
    // A scan spectrum with no slot above 0 counts as empty. Taking over the hit's range changes
    // the view's own spectrum, and it keeps an old highest m/z from widening the window.
    if (scan->highest_slot <= 0) {
      scan->highest_slot = 0;
      if (hit != nullptr) {
        scan->first_mz = hit->first_mz;
        scan->highest_mz = hit->highest_mz;
        scan->mz_offset = hit->mz_offset;
      }
    }
    last = std::max(last, scan->highest_mz);
  }
  const int offset = view.display != nullptr ? view.display->mz_offset : 0;
  // With an offset of 50, a last m/z of 450 is returned as it is, while 50 or less would leave
  // nothing to show and gives the whole slot range.
  if (last <= 0 || last >= kMzSpectrumUsedSlots || last <= offset) return kLastSlot;
  return last;
}

PlotView* choose_component_traces(int count, const MzSpectrum& spectrum, PlotView& view) {
  PlotView* trace_view = view.profile_view;
  if (trace_view == nullptr || trace_view->ion_table == nullptr) return nullptr;
  auto& entries = trace_view->ion_table->entries;
  // The ion table's selected_mz holds slots, not m/z: a model m/z of 73 in a spectrum that starts
  // at 50 is traced as slot 23.
  const int offset = static_cast<int>(spectrum.mz_offset);
  const ComponentEntry* entry =
      view.current_component >= 0 &&
              view.current_component < static_cast<int>(view.components.size())
          ? view.components[view.current_component].get()
          : nullptr;
  float scale = 0;
  // The scale grows to the largest abundance that the component's scans hold at the chosen slots,
  // so the traces share one scale.
  auto set_trace = [&](int k, int slot) {
    entries[k].selected_mz = slot;
    scale = std::max(scale, max_abundance_at_mz(slot, scan_spectra_span(view), view));
  };
  if (entry != nullptr) {
    const int model = entry->model_mz[0] - offset;
    // Slot 0 is left out because a selected_mz of 0 means that the entry traces nothing.
    if (model >= 1 && model <= kLastSlot) set_trace(1, model);
    // The loop starts at model 0, so entry 1 is set again to the same slot and the further models
    // go to entries 2 and 3.
    const bool models = view.display != nullptr && view.display->model_ions != 0;
    for (int m = 0; models && m < std::min(entry->model_count, 3); ++m) {
      const int slot = entry->model_mz[m] - offset;
      if (slot >= 1 && slot <= kLastSlot) set_trace(1 + m, slot);
    }
  }
  if (count >= 2 && count <= kSelectableIons) {
    std::array<bool, kMzSpectrumUsedSlots> candidate{};
    int candidates = 0;
    for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) {
      candidate[slot] = spectrum.abundance[slot] > 0;
      candidates += candidate[slot];
    }
    int used = 0;
    // Entries that already trace an ion use up part of `count`, and their slots leave the
    // candidates so that no ion is picked twice.
    for (int k = 1; k <= kSelectableIons; ++k) {
      const int slot = entries[k].selected_mz;
      if (slot <= 0) continue;
      ++used;
      if (slot < kMzSpectrumUsedSlots && candidate[slot]) {
        candidate[slot] = false;
        --candidates;
      }
    }
    int next = used + 1;
    // With a count of 5, entries 1 and 2 in use and plenty of peaks left, three more are chosen
    // into entries 3, 4 and 5.
    for (int k = std::min(count, candidates) - used; k > 0 && next <= kSelectableIons; --k) {
      int best = -1;
      for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot)
        if (candidate[slot] && (best < 0 || spectrum.abundance[slot] > spectrum.abundance[best]))
          best = slot;
      if (best < 0) break;
      candidate[best] = false;
      set_trace(next++, best);
    }
  }
  trace_view->component_traces.scale = scale;
  trace_view->component_traces.changed = 1;
  return trace_view;
}

void split_print_spectrum(MzSpectrum& extracted, const PeakFlags& flags, MzSpectrum& plain,
                          MzSpectrum& marked) {
  scale_spectrum(max_abundance_in_range(0, extracted, 0, kLastSlot), extracted, kMzSpectrumScale);
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot)
    if (flags[slot] > kPeakFlagMarked) extracted.abundance[slot] = 0;
  update_spectrum_range(extracted.mz_offset, extracted);
  copy_spectrum(&extracted, &plain);
  copy_spectrum(&extracted, &marked);
  // An abundance stays in at most one of the copies, and a slot whose flag is neither plain nor
  // marked ends up empty in both. The flags are indexed by slot, so they must come from the read
  // that filled the extracted spectrum.
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) {
    if (flags[slot] != kPeakFlagPlain) plain.abundance[slot] = 0;
    if (flags[slot] != kPeakFlagMarked) marked.abundance[slot] = 0;
  }
  update_spectrum_range(extracted.mz_offset, plain);
  update_spectrum_range(extracted.mz_offset, marked);
}

void show_component_spectra(PlotView& view, int mz_offset, int keep_modes) {
  PlotView* trace_view = view.profile_view;
  PlotView* scan_pane = view.upper_view;
  PlotView* library_pane = view.lower_view;
  MzSpectrum* extracted = view.fixed_spectra[1];
  MzSpectrum* plain = view.fixed_spectra[5];
  MzSpectrum* marked = view.fixed_spectra[6];
  if (trace_view == nullptr || scan_pane == nullptr || library_pane == nullptr ||
      view.display == nullptr || extracted == nullptr || plain == nullptr || marked == nullptr)
    return;
  ComponentReadState& state = component_read_state();
  // The profile traces the ions of this component only.
  if (trace_view->ion_table != nullptr)
    for (int k = 0; k < kTraceEntries; ++k) trace_view->ion_table->entries[k].selected_mz = 0;
  const int n = scan_spectra_span(view);
  // The old offset is kept for rebase_trace_ions further down. The new one must be set before
  // common_last_mz runs, which compares the last m/z with it.
  const int old_offset = view.display->mz_offset;
  view.display->mz_offset = mz_offset;
  const int last_mz = common_last_mz(n, view);

  // A model_mz of 1 asks for a choice: the largest peak not flagged uncertain takes its place, the
  // lower slot winning a tie. Without such a peak it stays 1.
  if (scan_pane->model_mz == 1) {
    int best = -1;
    for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot)
      if (state.peak_flags[slot] != kPeakFlagUncertain && extracted->abundance[slot] > 0 &&
          (best < 0 || extracted->abundance[slot] > extracted->abundance[best]))
        best = slot;
    if (best >= 0) scan_pane->model_mz = best + static_cast<int>(extracted->mz_offset);
  }

  split_print_spectrum(*extracted, state.peak_flags, *plain, *marked);

  // The spectrum panes show slots 0 to the last m/z; the view's own shown points are the
  // chromatogram's, which a component never changes.
  for (PlotView* pane : {library_pane, scan_pane}) {
    pane->first_shown = 0;
    pane->last_shown = last_mz - mz_offset;
  }
  fit_abundance_range(*library_pane);
  init_mz_window(last_mz, view);

  // The profile pane shows the component's scans: the range counts scans from 1, slot k of the
  // scan spectra holds scan range first + k - 1 counted from 0.
  const ScanHeader& header = view.result.scan_header;
  // With center 120, FIRST 5 and LAST 6 the range runs from 115 to 126. A center below FIRST
  // starts the range at 0, and the end is kept within kScanSpectraShown scans of the start and not
  // before it.
  const int first_scan = std::max(header.center - header.first, 0);
  trace_view->range_first_scan = first_scan;
  trace_view->range_last_scan =
      std::max(std::max(std::min(header.center + header.last, first_scan + kScanSpectraShown), 0),
               first_scan);

  // The centre scan lies in slot FIRST: with the range starting at 115, slot 5 is scan 115 + 5 - 1
  // = 119 counted from 0, which is scan 120 counted from 1.
  const int current = header.first < 1 ? 0 : std::min(header.first, kScanSpectraShown);
  set_current_component(&view, current);
  scan_pane->model_mz = std::min(scan_pane->model_mz, kLastSlot);
  library_pane->model_mz = scan_pane->model_mz;
  const MzSpectrum* scan = view.scan_spectra[current];
  const int scan_offset = scan != nullptr ? static_cast<int>(scan->mz_offset) : 0;
  // The selected m/z becomes a slot of the current scan spectrum, 0 when it lies below the start.
  // It goes to entry 0 of the ion table; the component's chosen traces use the entries from 1 on.
  const int reference = std::max(scan_pane->model_mz - scan_offset, 0);
  if (trace_view->ion_table != nullptr) trace_view->ion_table->entries[0].selected_mz = reference;
  view.model_slot = std::min(reference, kLastSlot);

  build_pane_spectra(0, *scan_pane);
  fit_scan_spectrum_pane(current, *scan_pane);

  if (!keep_modes) {
    library_pane->spectrum_show_mode = show_mode_setting(view, "SHOWLIBELU");
    scan_pane->spectrum_show_mode = show_mode_setting(view, "SHOWSCANELU");
    apply_spectrum_show_mode(*library_pane);
    apply_spectrum_show_mode(*scan_pane);
    if (display_program().repaint != nullptr && view.data_window != nullptr)
      display_program().repaint(view.data_window);
  }

  rebase_trace_ions(old_offset, view);
  // The traces are chosen after the rebase, which would otherwise move the slots picked here. The
  // added peaks come from the plain copy, so marked and uncertain ones are not among them.
  choose_component_traces(view.display->selected_ion_count, *plain, view);
  // Both source spectra are filled before the view's spectra are combined and the panes refreshed.
  copy_spectrum(plain, view.source_spectra[1]);
  copy_spectrum(marked, view.source_spectra[2]);
  combine_view_spectra(view);
  update_spectrum_panes(view.data_window, view);
  if (view.classifier_dialog != nullptr)
    fill_classifier_list(static_cast<QWidget*>(view.classifier_dialog), &view, 1);
  share_view_axes(trace_view, &view, 1);
}
