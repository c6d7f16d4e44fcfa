// The spectrum panes made ready for drawing the component sheet.
#include "main/display/panels/component_sheet.h"

#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/chromatogram/pane_traces.h"
#include "main/display/panels/elu_file.h"
#include "main/display/spectra/spectrum_panes.h"

// Brings the upper and lower spectrum panes into step with the master view before the sheet is
// drawn. One component time and one shown scan are worked out first, then both panes receive the
// same values and build their traces from the lower pane's spectrum. The traces come last, once
// the pane's times and scan are set.
void prepare_component_sheet(PlotView& master) {
  PlotView* profile = master.profile_view;
  PlotView* upper = master.upper_view;
  PlotView* lower = master.lower_view;
  if (profile == nullptr || upper == nullptr || lower == nullptr) return;
  const int c = master.current_component;
  // The index is tested against the vector's size as well, since fewer times than
  // kStoredComponents may be held.
  const double component_time =
      c >= 0 && c < kStoredComponents && c < static_cast<int>(master.component_times.size())
          ? master.component_times[c]
          : 0.0;
  lower->range_first_scan = profile->range_first_scan;
  // Slot k of the scan spectra holds scan range first + k - 1, counted from 0.
  const bool scan_mode = master.display != nullptr && master.display->scan_mode != 0;
  // Outside scan mode, slot 4 of a range starting at 50 means scan 53.
  const int scan =
      scan_mode ? master.current_scan : lower->current_scan_slot + profile->range_first_scan - 1;
  const double scan_time = point_time(&master, scan);
  for (PlotView* pane : {upper, lower}) {
    pane->component_time = component_time;
    pane->manual_time = master.manual_time;
    pane->current_scan = scan;
    pane->current_scan_time = scan_time;
    build_pane_traces(pane, library_pane_spectrum(*lower));
  }
}
