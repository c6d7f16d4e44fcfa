// The spectrum panes' zoom and unzoom, and the picked scan.
#include "main/display/spectra/spectrum_zoom.h"

#include <algorithm>
#include <cstdlib>

#include "main/display/panels/component_scan_spectra.h"
#include "main/display/panes/pane_mouse.h"
#include "main/display/panes/zoom_history.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/spectra/spectrum_panes.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"

namespace {

// Changes which m/z points and abundances the two spectrum panes show. A press stores its start
// point and side in each pane, and the matching release turns both points into an m/z range, an
// abundance range or an axis click. Unzooming first compares a pane with its full window and range
// and does nothing if they agree. The shown m/z window lies in the master's display state and is
// common to both panes, while each pane keeps its own abundance range. Picking a scan switches
// scan mode on and refills the panes; ending the pick switches it off.
constexpr ViewPoint kNoPoint{-1, -1};
constexpr int kLastSlot = kMzSpectrumUsedSlots - 1;

bool inside(const ViewRect& r, ViewPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void repaint(const PlotView& view) {
  if (view.data_window != nullptr && display_program().repaint != nullptr)
    display_program().repaint(view.data_window);
}

bool window_is_full(const DisplayState& d) {
  return d.mz_window[kMzWindowShownFirst] == d.mz_window[kMzWindowFullFirst] &&
         d.mz_window[kMzWindowShownLast] == d.mz_window[kMzWindowFullLast];
}

float largest_of(const MzSpectrum* spectrum) {
  return spectrum != nullptr ? spectrum->largest : 0;
}

bool pane_zoomed(const PlotView& pane, float largest) {
  // The comparison with the largest value is exact, so y_high must have been set from that same
  // value for a pane to count as unzoomed.
  return !window_is_full(*pane.display) || pane.y_low != 0 || pane.y_high != largest;
}

// What the unzoomed pane shows: the full window, then its range saved as the pane's own.
void unzoom_pane(DataWindow* window, PlotView& pane, PlotView& master) {
  update_spectrum_panes(window, master);
  save_or_restore_axis_range(pane, 0);
  if (master.display->mz_interval != 0) save_or_restore_mz_zoom(kMzZoomSave, master);
}

// A release over a spectrum pane whose press lay in the same pane's band. True when used.
bool release_in_spectrum_pane(ViewPoint start, ViewPoint end, PlotView& pane, PlotView& master) {
  const ViewRect& plot = pane.plot_rect;
  // Each switch is 1 left of the plot, -1 right of it and 0 within. The product is 1 when press
  // and release lie on the same side, -1 on opposite sides and 0 if either was within.
  const int side_product = pane.drag_zoom_switches[0] * pane.drag_zoom_switches[2];
  const bool rows = plot.bottom > plot.top;
  const bool drag = std::abs(end.x - start.x) > kDragThreshold ||
                    std::abs(end.y - start.y) > kDragThreshold;
  // A press and release without movement counts as used beside the plot, not inside it.
  if (!drag) return side_product == 1;
  const int x1 = std::min(start.x, end.x);
  const int x2 = std::max(start.x, end.x);
  // Both points beside the same edge were clamped to one column, which gives no m/z range. Such a
  // drag along the axis zooms the abundance alone.
  if (zoom_mz_range(x1, x2, pane, 0) != 0) {
    if (side_product != 1 || !rows) return false;
    zoom_abundance_range(pane, start.y, end.y);
    save_or_restore_axis_range(pane, 0);
    repaint(master);
    return true;
  }
  // Tested after the zoom has stored its new window, so a drag that covers the whole m/z range
  // saves nothing.
  if (!window_is_full(*master.display)) save_or_restore_mz_zoom(kMzZoomSave, master);
  if (rows) {
    zoom_abundance_range(pane, start.y, end.y);
    save_or_restore_axis_range(pane, 0);
  }
  repaint(master);
  return true;
}

}  // namespace

int drag_spectrum_zoom(DataWindow* window, ViewPoint point, int phase, PlotView& master) {
  if (phase == 2) {
    unzoom_spectra(window, master);
    unzoom_library_pane(window, master);
    return 0;
  }
  int used = 0;
  for (PlotView* pane : {master.upper_view, master.lower_view}) {
    if (pane == nullptr) continue;
    const ViewRect& plot = pane->plot_rect;
    // The columns of the plot over the full height of the pane, so a drag may begin or end above
    // or below the plot.
    const ViewRect band{plot.left, pane->pane_rect.top, plot.right, pane->pane_rect.bottom};
    ViewPoint at = point;
    // Moves a point beside the plot onto its nearest column, so it passes the band test below. The
    // side is still taken from the unclamped point.
    if (inside(pane->pane_rect, at) && plot.right > plot.left)
      at.x = std::clamp(at.x, plot.left, plot.right - 1);
    pane->drag_zoom_switches[phase == 0 ? 0 : 2] =
        point.x < plot.left ? 1 : point.x >= plot.right ? -1 : 0;
    if (phase == 0) {
      pane->drag_start = inside(band, at) ? at : kNoPoint;
      continue;
    }
    const ViewPoint start = pane->drag_start;
    // Forgotten before the tests, so a release that is rejected cannot leave its press for a later
    // one.
    pane->drag_start = kNoPoint;
    if (start.x < 0 || !inside(band, at) || plot.right <= plot.left) continue;
    if (release_in_spectrum_pane(start, at, *pane, master)) used = 1;
  }
  if (PlotView* profile = master.profile_view) {
    drag_trace_pane(window, point, phase, *profile);
    // Read after drag_trace_pane has handled the same release.
    if (phase == 1 && profile->drag_state == 2) used = 1;
  }
  return used;
}

int zoom_mz_range(int x1, int x2, PlotView& pane, int keep) {
  const int n = pane.last_shown - pane.first_shown + 1;
  const int w = pane.plot_rect.right - pane.plot_rect.left;
  if (n <= 0 || w <= 0) return -1;
  auto point = [&](int x) {
    // With left 10, width 200 and 100 points from 50, column 60 gives 50 * 100 / 200 + 50 = 75.
    // The plot's last column, 209, gives 149, the last point shown.
    return static_cast<int>(static_cast<double>(x - pane.plot_rect.left) * n / w) +
           pane.first_shown;
  };
  const int first = point(x1);
  const int last = std::min(point(x2), kLastSlot);
  // A range of one point is refused, and nothing has been changed yet.
  if (first >= last) return -1;
  if (keep == 0 && pane.display != nullptr) {
    pane.display->mz_window[kMzWindowShownFirst] = first;
    pane.display->mz_window[kMzWindowShownLast] = last;
  }
  pane.first_shown = first;
  pane.last_shown = last;
  return 0;
}

int zoom_abundance_range(PlotView& pane, int y1, int y2) {
  const int height = pane.plot_rect.bottom - pane.plot_rect.top;
  if (height <= 0) return 0;
  const double step = (static_cast<double>(pane.y_high) - pane.y_low) / height;
  // Rows grow downward from y_high at the top. For 0 to 1000 over 200 rows a step is 5, so 40 rows
  // below the top is 800.
  auto value = [&](int y) { return pane.y_high + step * (pane.plot_rect.top - y); };
  const double low = std::max(std::min(value(y1), value(y2)), 0.0);
  // Both ends are held at 0 or more; a drag wholly below the zero line leaves them equal and is
  // refused next.
  const double high = std::max(std::max(value(y1), value(y2)), 0.0);
  if (low >= high) return 0;
  // Compared as float, the type stored, since the double values could differ by rounding alone.
  if (static_cast<float>(low) == pane.y_low && static_cast<float>(high) == pane.y_high) return 0;
  pane.y_low = static_cast<float>(low);
  pane.y_high = static_cast<float>(high);
  return 1;
}

bool scan_pane_zoomed(const PlotView& master) {
  const PlotView* pane = master.upper_view;
  if (pane == nullptr || master.display == nullptr) return false;
  const float own = largest_of(pane->scan_spectra[std::clamp(pane->current_scan_slot, 0,
                                                             kPickedScanSlot)]);
  const float component = largest_of(pane->working_spectra[0]);
  // The full height depends on what the pane shows: the scan alone, the component alone, or the
  // larger of the two when both are shown.
  const float largest = pane->spectrum_show_mode == 1   ? own
                        : pane->spectrum_show_mode == 2 ? component
                                                        : std::max(own, component);
  return pane_zoomed(*pane, largest);
}

bool library_pane_zoomed(const PlotView& master) {
  const PlotView* pane = master.lower_view;
  if (pane == nullptr || master.display == nullptr) return false;
  return pane_zoomed(*pane, largest_of(library_pane_spectrum(*pane)));
}

void unzoom_spectra(DataWindow* window, PlotView& master) {
  // The test also returns false without an upper pane or display state, which makes the
  // dereference valid.
  if (scan_pane_zoomed(master)) unzoom_pane(window, *master.upper_view, master);
}

void unzoom_library_pane(DataWindow* window, PlotView& master) {
  if (!library_pane_zoomed(master)) return;
  // The picked scan is made the current component before the panes are updated from it.
  if (master.display->scan_mode != 0) set_current_component(&master, kPickedScanSlot);
  unzoom_pane(window, *master.lower_view, master);
}

void show_picked_scan(DataWindow* window, int scan, PlotView& master) {
  DisplayState& d = *master.display;
  d.scan_mode = 1;
  d.scan_mode_left = 0;
  set_current_component(&master, kPickedScanSlot);
  // If the scan cannot be shown, the panes are not updated here, but scan mode and the current
  // component have already changed.
  if (show_scan_in_pane(master, scan) != 0) return;
  // The lower pane's own spectrum reaches the data's highest m/z.
  if (master.lower_view != nullptr && master.header != nullptr)
    if (MzSpectrum* own = library_pane_spectrum(*master.lower_view))
      own->highest_slot = std::clamp(master.header->highest_mz - d.mz_offset, 0, kLastSlot);
  update_spectrum_panes(window, master);
  // The upper pane shows the scan from 0 to its largest abundance.
  if (PlotView* upper = master.upper_view) {
    const MzSpectrum* picked = upper->scan_spectra[kPickedScanSlot];
    upper->y_low = 0;
    upper->y_high = upper->full_scale = picked->largest;
  }
  repaint(master);
}

void end_spectrum_pick(PlotView& master) {
  DisplayState& d = *master.display;
  // Returning early means scan_mode_left is raised when scan mode really ends, not on repeated
  // calls.
  if (d.scan_mode == 0) return;
  d.scan_mode_left = 1;
  d.scan_mode = 0;
}
