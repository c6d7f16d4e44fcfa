// Presses, moves and releases in a data window's panes.
#include "main/display/panes/pane_mouse.h"

#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

#include "jobs/dialogs/control_ids.h"
#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/chromatogram/ion_legend.h"
#include "main/display/chromatogram/pane_traces.h"
#include "main/display/chromatogram/target_marks.h"
#include "main/display/manual/manual_cursors.h"
#include "main/display/manual/manual_input_dialog.h"
#include "main/display/manual/manual_marks.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panes/mouse_readout.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/panes/zoom_history.h"
#include "main/display/spectra/spectrum_panes.h"
#include "main/display/spectra/spectrum_zoom.h"
#include "main/display/views/view_pens.h"
#include "main/display/views/view_set_table.h"
#include "main/display/views/view_settings.h"
#include "main/display/windows/data_window.h"

namespace {

// Marks that no press is held. drag_trace_pane tests just x for this, so a stored start counts as
// real from column 0 upward.
constexpr ViewPoint kNoPoint{-1, -1};
// The two tic box results are negative so that on_left_button_up can tell them from the values of
// zero and above that it passes on to toggle_ion_at_click.
constexpr int kTicBoxOfProfile = -1;
constexpr int kTicBoxOfChromatogram = -2;
constexpr int kLastSlot = kMzSpectrumUsedSlots - 1;
constexpr int kIonMemoryEntry = 10;  // remembers the m/z a click took off

// The right and bottom edges are outside, so panes that share an edge never both claim a point.
bool inside(const ViewRect& r, ViewPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

PlotView& master_of(PlotView& view) {
  return view.master != nullptr ? *view.master : view;
}

// One drag record serves the whole program, so the band, the pressed pane and the last toggled m/z
// carry over from one data window to the next.
PaneDrag& drag() {
  return display_program().drag;
}

void release_capture(DataWindow* window) {
  // The grab is given up only when this window's pane widget holds it; a grab held by another
  // widget is left alone.
  if (window != nullptr && QWidget::mouseGrabber() == window->panes())
    window->panes()->releaseMouse();
}

void repaint(const PlotView& view) {
  if (view.data_window != nullptr && display_program().repaint != nullptr)
    display_program().repaint(view.data_window);
}

// The chromatogram is shown with its components.
bool analysis_shown(const PlotView& master) {
  return master.display->tic_chart != 0 && master.display->data_loaded != 0;
}

bool manual_on(const PlotView& master) {
  return master.display->manual_mode != 0 && master.display->manual_button != 0;
}

// The point under column x: through the time axis where the chromatogram shows times.
int point_under_column(const PlotView& pane, int x) {
  if (pane.pane_kind == kPaneChromatogram) {
    // A negative index means the time axis gave no point, and the plain column mapping below
    // decides instead, held at 0 or above.
    const int k = time_index_at_column(pane, x);
    if (k >= 0) return k;
  }
  return std::max(static_cast<int>(position_to_point(pane, x)), 0);
}

// A zoom of the chromatogram or profile pane by a drag from column x1 to x2 and row y1 to y2.
void zoom_by_drag(PlotView& pane, int x1, int x2, int y1, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  // With no points the cap is 0, so both ends become 0 and the function returns before it changes
  // the pane.
  const int cap = std::max(pane.point_count - 1, 0);
  int first = std::min(point_under_column(pane, x1), cap);
  int last = std::min(point_under_column(pane, x2), cap);
  const int* side = pane.drag_zoom_switches;
  const int level = std::clamp(pane.zoom_level, 0, kTopZoomLevel);
  // This is a copy, not a reference: at the top level the entry written further down is this same
  // one, and its old values are still needed then.
  const ZoomEntry previous = pane.zoom[level];
  // Press and release beside the same edge of the plot zoom the abundance only. With both left of
  // the plot, side[0] and side[2] are 1; the clamped columns would coincide and the zoom would be
  // dropped, so the points come from the previous level.
  if (side[0] == side[2] && side[0] != 0 && level < kTopZoomLevel) {
    first = previous.first_point;
    last = previous.last_point;
  }
  // A range needs two different points. Nothing in the pane has been changed yet, so a drag within
  // one point leaves view and history as they were.
  if (first >= last) return;
  const ViewRect& p = pane.pane_rect;
  // Rows count only when both ends lie in the pane's height; otherwise the zoom narrows the points
  // and keeps the abundance range.
  const bool rows = y1 >= p.top && y1 < p.bottom && y2 >= p.top && y2 < p.bottom &&
                    pane.plot_rect.bottom > pane.plot_rect.top;
  if (rows) {
    zoom_rows_to_tic_range(pane, y1, y2);
    zoom_rows_to_range(pane, y1, y2);
    if (pane.y_low >= pane.full_scale) pane.y_low = 0;
    pane.y_high = std::min(pane.y_high, pane.full_scale);
  }
  pane.first_shown = first;
  pane.last_shown = last;
  // At kTopZoomLevel the level stops rising and each further zoom overwrites the top entry, which
  // keeps the index within the history.
  pane.zoom_level = std::min(level + 1, kTopZoomLevel);
  ZoomEntry& entry = pane.zoom[pane.zoom_level];
  double from = point_time(&pane, first);
  double to = point_time(&pane, last);
  // A zoom may not reach outside the level it started from. The test skips an entry without a real
  // time span, which would otherwise squeeze both ends onto one time.
  if (previous.time_from < previous.time_to) {
    from = std::clamp(from, previous.time_from, previous.time_to);
    to = std::clamp(to, previous.time_from, previous.time_to);
  }
  store_zoom_entry(&pane, from, to);
  entry.full_scale = pane.full_scale;
  entry.y_low = pane.y_low;
  entry.y_high = pane.y_high;
  entry.tic_full_scale = previous.tic_full_scale;
  // Without usable rows the tic range was not recomputed, so it is carried over from the previous
  // level.
  if (!rows) {
    entry.tic_y_low = previous.tic_y_low;
    entry.tic_y_high = previous.tic_y_high;
  }
  // With no traced ion the ion range has nothing to scale, so the entry takes the tic range for
  // it. This must follow the tic fields being filled in.
  if (count_traced_ions(pane.ion_table) < 1) {
    entry.y_low = entry.tic_y_low;
    entry.y_high = entry.tic_y_high;
    entry.full_scale = entry.tic_full_scale;
  }
  const bool chromatogram = pane.pane_kind == kPaneChromatogram;
  // Press and release both above the plot (-1 and -1) or both below it (1 and 1) also save the new
  // level, and for the chromatogram call the time scale sync with 3 ahead of the usual 1.
  if (side[1] == side[3] && side[1] != 0) {
    save_zoom_level(&pane);
    if (chromatogram) sync_time_scale(&pane, 3);
  }
  set_x_mapping(&pane);
  repaint(pane);
  if (chromatogram) sync_time_scale(&pane, 1);
  if (chromatogram) show_screen_range(pane, 0);
}

// The component whose mark lies under the release becomes the one shown; true when one did.
bool pick_component(DataWindow* window, ViewPoint point, PlotView& master) {
  // A negative index means no mark was hit, and the caller then goes on to treat the release as a
  // drag or click.
  const MarkHit hit = mark_hit(point, master);
  if (hit.index < 0) return false;
  DisplayState& d = *master.display;
  auto* panel = static_cast<ComponentPanel*>(master.panel_window);
  // Without a target the component is shown directly and the panel's list merely follows. With
  // one, the panel makes the selection, so without a panel just the number and scan mode change.
  if (d.target == 0) {
    master.selected_component = hit.index;
    show_result_component(&master, false);
    d.scan_mode = 0;
    if (panel != nullptr) select_result_list_entry(panel, master);
    if (window != nullptr) window->panes()->setFocus();
    release_capture(window);
    return true;
  }
  master.component_number = hit.index;
  d.scan_mode = 0;
  if (panel != nullptr) {
    // The window takes no mouse or key input while the panel works, so a second click cannot start
    // another selection in the middle of this one.
    if (window != nullptr) window->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    select_current_component(panel, master);
    QApplication::restoreOverrideCursor();
    if (window != nullptr) window->setEnabled(true);
  }
  return true;
}

// The press in the chromatogram or the profile makes it the active pane of the pair.
void activate_pane_of_pair(ViewPoint point, PlotView& master) {
  DisplayState& d = *master.display;
  PlotView* profile = master.profile_view;
  if (d.tic_chart == 0 || profile == nullptr) return;
  // Starting from the current choice means a press outside both panes changes nothing and causes
  // no repaint.
  int active = d.pane_pair[0];
  if (inside(master.pane_rect, point)) active = 0;
  if (inside(profile->pane_rect, point)) active = 1;
  if (active == d.pane_pair[0]) return;
  d.pane_pair[0] = active;
  apply_view_colors(1, &master);
  repaint(master);
}

}  // namespace

int pane_id_at_point(ViewPoint point, const PlotView& master) {
  // The first pane that contains the point wins, so this order decides where rectangles overlap:
  // profile, chromatogram, upper spectrum, lower spectrum.
  const PlotView* panes[] = {master.profile_view, &master, master.upper_view, master.lower_view};
  for (const PlotView* pane : panes)
    if (pane != nullptr && inside(pane->pane_rect, point)) return pane->pane_kind;
  return -1;
}

int match_press_release_pane(ViewPoint point, int phase, const PlotView& master) {
  // Phase 0 stores the pane of the press, -1 included; any other phase compares the release with
  // it.
  if (phase == 0) {
    drag().press_pane = pane_id_at_point(point, master);
    return drag().press_pane;
  }
  const int pressed = drag().press_pane;
  // The stored pane is cleared before the comparison, so one press can match one release at most.
  drag().press_pane = -1;
  const int released = pane_id_at_point(point, master);
  return pressed >= 0 && pressed == released ? released : -1;
}

void track_rubber_band(DataWindow* window, ViewPoint point, int mode, PlotView& master) {
  PaneDrag& band = drag();
  PaneWidget* panes = window != nullptr ? window->panes() : nullptr;
  // The old corners are copied before the mode changes them, because the area of the old band has
  // to be refreshed as well as that of the new one.
  const ViewPoint shown_start = band.start;
  const ViewPoint shown_corner = band.corner;
  const bool was_shown = band.press_count == 1;
  if (mode == 1) {
    // The count flips between 0 and 1: a second press without a release in between ends the band
    // instead of starting a new one.
    band.press_count = band.press_count == 0 ? 1 : 0;
    master.display->press_point = point;
    if (band.press_count == 1) band.start = band.corner = point;
  } else if (mode == 0) {
    // Moves without a band, or to the corner already held, return before any refresh.
    if (band.press_count != 1 || (point.x == band.corner.x && point.y == band.corner.y)) return;
    band.corner = point;
  } else {
    // Any other mode ends the band and ignores the point. Since the count is now 0, just the old
    // area is refreshed below.
    band.press_count = 0;
    master.display->press_point = kNoPoint;
    band.corner = band.start;
  }
  if (panes == nullptr) return;
  if (was_shown) panes->update_band(shown_start, shown_corner);
  if (band.press_count == 1) panes->update_band(band.start, band.corner);
}

bool rubber_band_corners(ViewPoint& start, ViewPoint& corner) {
  const PaneDrag& band = drag();
  // When this returns false, both output points keep the caller's values.
  if (band.press_count != 1 || band.dragging == 0) return false;
  start = band.start;
  corner = band.corner;
  return true;
}

int decide_mouse_capture(DataWindow* window, bool left_down, bool over_window,
                         const PlotView& master) {
  // A pointer that left with the button up ends tracking: the panes get a leave event by hand and
  // the grab is dropped. With the button held this is skipped, so a drag goes on outside the
  // window.
  if (!over_window && !left_down) {
    if (window != nullptr) {
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(window->panes(), &leave);
    }
    release_capture(window);
    return 1;
  }
  QWidget* active = QApplication::activeWindow();
  // Qt reports no active window when none of the application's windows has the focus; the move is
  // then ignored.
  if (active == nullptr) return 1;
  QWidget* frame = window != nullptr ? window->window() : nullptr;
  const bool ours = active == frame || active == master.manual_dialog ||
                    (master.library_window != nullptr && active == *master.library_window);
  return ours ? 0 : 1;
}

void on_left_button_down(DataWindow* window, ViewPoint point, PlotView& master) {
  if (window != nullptr && window->mdiArea() != nullptr)
    window->mdiArea()->setActiveSubWindow(window);
  DisplayState& d = *master.display;
  if (window != nullptr) window->panes()->setFocus();
  // A point of a profile drawn for the manual deconvolution takes the whole click.
  if (draw_profile_click(master, point) == 1) {
    // This flag makes the moves and the release that belong to the press be ignored too, since
    // none of the drag state below has been set up for them.
    d.click_consumed = 1;
    return;
  }
  d.mouse_button_down = 1;
  activate_pane_of_pair(point, master);
  drag().dragging = 1;
  track_rubber_band(window, point, 1, master);
  // The spectrum and trace drags both see phase 0 wherever the press fell; each keeps its own
  // start, and the release decides which one applies.
  drag_spectrum_zoom(window, point, 0, master);
  drag_trace_pane(window, point, 0, master);
  if (inside(master.pane_rect, point)) manual_mark_click(point.x, point.y, 0, 0, master);
  match_press_release_pane(point, 0, master);
}

void on_left_button_up(DataWindow* window, ViewPoint point, PlotView& master) {
  DisplayState& d = *master.display;
  if (d.click_consumed != 0) {
    // The release of a consumed click just clears the flags. No band or pressed pane was recorded,
    // so there is nothing else to undo.
    d.click_consumed = 0;
    drag().dragging = 0;
    return;
  }
  d.mouse_button_down = 0;
  // This comes before the drag test, so a picked scan is made current even when the release has no
  // matching press.
  if (d.scan_mode != 0) set_current_component(&master, kPickedScanSlot);
  if (drag().dragging == 0) return;
  drag().dragging = 0;
  // The band has to end before the early returns below, or it would stay on the screen.
  track_rubber_band(window, point, 2, master);
  // A press in one pane and a release in another cancels the gesture. drag_trace_pane does not run
  // for this release, so the starting points it would have cleared are reset here.
  if (match_press_release_pane(point, 1, master) < 0) {
    release_capture(window);
    d.mark_click_pressed = 0;
    for (PlotView* pane : {&master, master.profile_view})
      if (pane != nullptr) pane->drag_start = kNoPoint;
    return;
  }
  const bool shown = analysis_shown(master);
  // Component marks come before drags and clicks: a release on a mark selects the component and is
  // not taken as a scan click.
  if (shown && pick_component(window, point, master)) return;
  if (shown) {
    // A press outside the chromatogram's height left no start, so drag_state stays 0 and the
    // release falls through to the spectrum zoom and the legends. State 2 is a finished drag,
    // state 1 a click.
    drag_trace_pane(window, point, 1, master);
    if (master.drag_state == 2) return;
    if (master.drag_state == 1) {
      const int clicked = master.drag_range[0];
      // A click in the marking band marks the scan under it.
      if (manual_mark_click(point.x, point.y, 1, clicked, master) == -1) return;
      // In manual mode a click on a point ends here without opening the scan; otherwise the scan
      // under it is shown.
      if (manual_on(master)) {
        if (clicked >= 0) return;
      } else if (clicked >= 0) {
        show_picked_scan(window, clicked, master);
        return;
      }
      if (clicked == -2) return;
    }
  }
  if (drag_spectrum_zoom(window, point, 1, master) == 1) return;
  const int picked = pick_trace_at(point, master);
  if (picked == kTicBoxOfProfile) {
    PlotView* profile = master.profile_view;
    profile->show_component = profile->show_component == 0 ? 1 : 0;
    repaint(master);
    return;
  }
  if (picked == kTicBoxOfChromatogram) {
    if (!shown) return;
    master.show_component = master.show_component == 0 ? 1 : 0;
    repaint(master);
    return;
  }
  if (picked < 0) return;
  // The chromatogram's ion table is changed when that pane is the active one of the pair and has
  // its data; in the other cases the profile's table is.
  const bool chromatogram_table = shown && d.pane_pair[0] == 0;
  // The result is 0 when a profile scan was chosen, 1 when the traces should be redrawn, 2 when
  // there is no free entry and -1 when nothing applied.
  const int result = toggle_ion_at_click(window, point, picked, chromatogram_table ? 0 : 1, master);
  if (result == 0) end_spectrum_pick(master);
  if (result != 1) return;
  if (chromatogram_table) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    build_view_traces(d.automatic_rescale, &master);
    QApplication::restoreOverrideCursor();
  } else if (PlotView* profile = master.profile_view) {
    share_view_axes(profile, &master, 1);
  }
  repaint(master);
}

void on_mouse_move(DataWindow* window, bool left_down, bool over_window, ViewPoint point,
                   PlotView& master) {
  if (master.display->click_consumed != 0) return;
  // Returning here also stops the band from following a pointer that belongs to another window.
  if (decide_mouse_capture(window, left_down, over_window, master) == 1) return;
  // Keys typed after the pointer came back over the panes are the window's, not the toolbar's.
  auto* toolbar = static_cast<QWidget*>(master.display->toolbar_window);
  if (toolbar != nullptr && window != nullptr && window->mdiArea() != nullptr &&
      toolbar->isAncestorOf(QApplication::focusWidget()))
    window->mdiArea()->setFocus();
  if (master.display->manual_mode != 0) drag_with_cursor(window, point, kCursorFollowMouse, master);
  if (left_down) track_rubber_band(window, point, 0, master);
}

void cancel_pane_drag(DataWindow* window, PlotView& master) {
  // Mode 2 does not use the point, so any value would do. The band is ended while dragging is
  // still set, and the flags are cleared afterwards.
  if (drag().dragging != 0) track_rubber_band(window, master.display->press_point, 2, master);
  drag().dragging = 0;
  drag().press_pane = -1;
  master.display->mouse_button_down = 0;
  master.display->mark_click_pressed = 0;
  for (PlotView* pane : {&master, master.profile_view, master.upper_view, master.lower_view})
    if (pane != nullptr) {
      pane->drag_start = kNoPoint;
      pane->drag_state = 0;
    }
  release_capture(window);
}

void drag_trace_pane(DataWindow* window, ViewPoint p, int phase, PlotView& pane) {
  // The state is reset on both press and release, so the caller never reads the result of an
  // earlier gesture.
  pane.drag_state = 0;
  const ViewRect& frame = pane.frame_rect;
  const ViewRect& plot = pane.plot_rect;
  const ViewRect band{frame.left, pane.pane_rect.top, frame.right, pane.pane_rect.bottom};
  // The sides are those of the point itself: the frame is the plot's width.
  int* side = pane.drag_zoom_switches + (phase == 0 ? 0 : 2);
  // The press fills switches 0 and 1, the release 2 and 3. For a plot from column 50 to 450,
  // column 40 gives 1, column 200 gives 0 and column 450 gives -1.
  side[0] = p.x < plot.left ? 1 : p.x >= plot.right ? -1 : 0;
  side[1] = p.y < plot.top ? -1 : p.y >= plot.bottom ? 1 : 0;
  // The clamp follows the side tests on purpose: done first, it could hide that the point was
  // beside the plot.
  if (inside(pane.pane_rect, p)) p.x = std::clamp(p.x, frame.left, frame.right - 1);
  pane.mouse_point = p;
  const bool chromatogram = pane.pane_kind == kPaneChromatogram;
  if (phase == 0) {
    // The band spans the pane's full height, so a press above or below the plot can still start a
    // drag.
    pane.drag_start = inside(band, p) ? p : kNoPoint;
    if (chromatogram) manual_mark_drag(0, p.x, p.y, 0, 0, pane);
    return;
  }
  const ViewPoint start = pane.drag_start;
  pane.drag_start = kNoPoint;
  release_capture(window);
  // Three columns are the least that work: with a plot from 0 to 3 both clamp limits are 1, while
  // a narrower plot would put the lower limit above the upper, which std::clamp does not allow.
  if (start.x >= 0 && plot.right - plot.left > 2) {
    pane.drag_end = p;
    const int x1 = std::clamp(start.x, plot.left + 1, plot.right - 2);
    const int x2 = std::clamp(p.x, plot.left + 1, plot.right - 2);
    // The threshold uses the unclamped distance, so a vertical drag beside the plot counts as a
    // drag although its clamped columns are equal.
    if (std::abs(p.x - start.x) > kDragThreshold || std::abs(p.y - start.y) > kDragThreshold) {
      bool marked = false;
      if (chromatogram) {
        manual_mark_drag(1, p.x, p.y, 0, 0, pane);
        // Manual marks get the range first, lower point before higher. A result of 1 means the
        // drag became a mark and must not zoom as well; state 2 is reported either way.
        marked = manual_mark_drag(3, 0, 0, point_under_column(pane, std::min(x1, x2)),
                                  point_under_column(pane, std::max(x1, x2)), pane) == 1;
      }
      if (!marked) zoom_by_drag(pane, x1, x2, start.y, p.y);
      pane.drag_state = 2;
    } else {
      // Negative results of click_point are passed on as they are, since the caller tests for -2.
      // Others are replaced by the point found through the time axis for the chromatogram and
      // capped at the last point.
      int clicked = click_point(pane, p);
      if (clicked >= 0 && chromatogram) clicked = point_under_column(pane, x2);
      pane.drag_range[0] = std::min(clicked, pane.point_count - 1);
      pane.drag_state = 1;
    }
  }
  update_range_scrollbar(master_of(pane));
}

int select_profile_scan(DataWindow* window, ViewPoint point, PlotView& profile, PlotView& master) {
  const int n = profile.last_shown - profile.first_shown + 1;
  const int w = profile.plot_rect.right - profile.plot_rect.left;
  if (n <= 0 || w <= 0) return 0;
  // Half a point's width is added so the click rounds to the nearest point. With 10 points on 200
  // columns, column 95 gives 105 * 10 / 200 = 5.25, so index 5; without the half step it would be
  // 4.
  const double offset = point.x - profile.plot_rect.left + static_cast<double>(w) / (2 * n);
  // The index counts from the first shown point, the scan-spectrum slots from 0.
  int index = std::clamp(static_cast<int>(offset * n / w), 0, n - 1) + profile.first_shown;
  index = std::clamp(index, 0, kScanSpectrumSlots - 1);
  DisplayState& d = *master.display;
  // A repeated click on the same scan does no work, unless scan_mode_left says the scan display
  // was left in the meantime.
  if (index == d.last_profile_index && d.scan_mode_left == 0) return 0;
  d.scan_mode_left = 0;
  d.last_profile_index = index;
  set_current_component(&master, index);
  update_spectrum_panes(window, master);
  repaint(master);
  return 1;
}

int toggle_ion_at_click(DataWindow* window, ViewPoint point, int slot, int table_choice,
                        PlotView& master) {
  DisplayState& d = *master.display;
  PlotView* profile = master.profile_view;
  if (profile == nullptr) return -1;
  int candidate = slot;
  // Slot 0 means no traced ion was hit in a legend, so the point itself decides: a scan in the
  // profile, an m/z in a spectrum pane. Any other slot is used directly as the m/z index.
  if (slot == 0) {
    if (inside(profile->pane_rect, point)) {
      end_spectrum_pick(master);
      select_profile_scan(window, point, *profile, master);
      return 0;
    }
    PlotView* pane = nullptr;
    for (PlotView* spectrum : {master.upper_view, master.lower_view})
      if (spectrum != nullptr && inside(spectrum->pane_rect, point)) pane = spectrum;
    if (pane == nullptr) return -1;
    const int x = std::clamp(point.x, pane->plot_rect.left, pane->plot_rect.right - 1);
    const int mz = mz_at_position(x, *pane);
    // Table entries hold the m/z less the offset: with an offset of 30, m/z 150 becomes 120. An
    // m/z below the offset turns negative and is refused.
    candidate = mz < 0 ? -1 : mz - d.mz_offset;
    if (candidate < 0) return -1;
  }
  candidate = std::min(candidate, kLastSlot);
  // For the profile's table an m/z without abundance there is not added. The check is skipped when
  // the same m/z is toggled twice running.
  if (candidate != drag().last_toggled_mz) {
    if (table_choice != 0 && max_abundance_at_mz(candidate, profile->point_count, *profile) <= 0)
      return 1;
    drag().last_toggled_mz = candidate;
  }
  IonTraceTable* table = table_choice == 0 ? master.ion_table : profile->ion_table;
  if (table == nullptr) return -1;
  auto& entries = table->entries;
  // The search covers entries 1 to kSelectableIons; entry 0 is left out.
  const auto traced =
      std::find_if(entries.begin() + 1, entries.begin() + 1 + kSelectableIons,
                   [&](const IonTableEntry& e) { return e.selected_mz == candidate; });
  if (traced != entries.begin() + 1 + kSelectableIons) {
    // A zero frees the entry, and the m/z taken off is kept in the memory entry. Adding an ion
    // clears that memory again.
    traced->selected_mz = 0;
    entries[kIonMemoryEntry].selected_mz = candidate;
  } else {
    const auto free = std::find_if(entries.begin() + 1, entries.begin() + 1 + kSelectableIons,
                                   [](const IonTableEntry& e) { return e.selected_mz == 0; });
    // With no free entry the table stays as it is, and the caller does not redraw.
    if (free == entries.begin() + 1 + kSelectableIons) return 2;
    free->selected_mz = candidate;
    entries[kIonMemoryEntry].selected_mz = 0;
  }
  // An m/z picked in a spectrum pane becomes the ion of the manual model being edited.
  if (slot == 0) show_screen_range(master, 1, candidate + d.mz_offset);
  align_ion_order(1, &master, profile);
  // The profile returns to its full abundance range, since the set of ions it was zoomed for has
  // changed.
  profile->y_low = 0;
  profile->y_high = profile->full_scale;
  repaint(master);
  return 1;
}

int pick_trace_at(ViewPoint point, const PlotView& master) {
  // The chromatogram's legend is tried first and answers for every point in its pane while its
  // chart is shown, so the profile is not asked then.
  if (master.ion_table != nullptr && inside(master.pane_rect, point) &&
      master.display->tic_chart != 0) {
    const int hit = legend_hit(point, master, *master.ion_table);
    return hit == -2 ? kTicBoxOfChromatogram : hit;
  }
  const PlotView* profile = master.profile_view;
  if (profile != nullptr && profile->ion_table != nullptr && inside(profile->pane_rect, point)) {
    const int hit = legend_hit(point, *profile, *profile->ion_table);
    return hit == -2 ? kTicBoxOfProfile : hit;
  }
  // Zero sends the click on to the profile and spectrum handling in toggle_ion_at_click.
  return 0;
}

void update_range_scrollbar(PlotView& master) {
  if (master.display == nullptr || master.display->toolbar_window == nullptr) return;
  auto* toolbar = static_cast<QWidget*>(master.display->toolbar_window);
  // The toolbar may lack the bar, in which case there is no state to set.
  QWidget* bar = find_control(toolbar, kToolbarRangeBar);
  if (bar == nullptr) return;
  const int level = std::clamp(master.zoom_level, 0, kTopZoomLevel);
  const ZoomEntry& entry = master.zoom[level];
  const ZoomEntry& full = master.zoom[0];
  // The bar is enabled only when the points shown differ from those of level 0. A zoom in
  // abundance alone, say points 0 to 500 at both levels, leaves it disabled because there is
  // nothing to scroll to.
  bar->setEnabled(level > 0 &&
                  (entry.first_point != full.first_point || entry.last_point != full.last_point));
}
