// The abundance ranges of a pane's zoom levels, stepping back and scrolling through them, and
// the pixel-to-point conversions of a click.
#include "main/display/panes/zoom_history.h"

#include <algorithm>
#include <cmath>

#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/drawing/plot_geometry.h"
#include "main/display/manual/manual_input_dialog.h"
#include "main/display/views/view_set_table.h"

namespace {

constexpr int kScrollParts = 16;  // a scroll step is this share of the window

// Decides whether the pane's full scale is the ions' or the TIC's; a missing table and a table
// with no traced ion count alike.
bool traces_ions(const PlotView& view) {
  return view.ion_table != nullptr && view.ion_table->traced_count > 0;
}

// The repaint hook and the window are both optional, so the functions here also work on a view
// that is not on screen.
void invalidate(const PlotView& view) {
  if (display_program().repaint != nullptr && view.data_window != nullptr)
    display_program().repaint(view.data_window);
}

// The abundances of two rows over the range low..high of mapping `index`.
void rows_to_values(const PlotView& view, int row1, int row2, double low, double high, int index,
                    double& a, double& b) {
  const double top = view.plot_rect.top;
  const double bottom = view.plot_rect.bottom;
  auto value = [&](int y) {
    // Interpolates between high at the top row and low at the bottom: with 0 to 1000 over rows 10
    // to 110, row 60 gives 500. Rows outside the plot extrapolate, so callers clamp the result;
    // they also rule out top == bottom, which would divide by zero.
    const double linear = high + (low - high) * (top - y) / (top - bottom);
    return plot_to_abundance(view, y, linear, view.log_scale, index);
  };
  a = value(row1);
  b = value(row2);
  // The rows may come in either order, as a drag can go up or down; callers rely on a <= b.
  if (a > b) std::swap(a, b);
}

}  // namespace

double position_to_point(const PlotView& view, int x) {
  const int width = view.plot_rect.right - view.plot_rect.left;
  if (width < 1) return -1;
  const int shown = view.last_shown - view.first_shown + 1;
  // Not limited to the shown points: a column left of the plot gives a position before
  // first_shown. With points 0 to 999 over 100 columns, column 50 gives 500.
  return view.first_shown + static_cast<double>(shown) * (x - view.plot_rect.left) / width;
}

int position_to_index(const PlotView& view, int x) {
  const double point = position_to_point(view, x);
  if (view.pane_kind == kPaneChromatogram) return static_cast<int>(std::lround(point));
  if (view.pane_kind == kPaneProfile)
    return static_cast<int>(std::lround(point)) + view.range_first_scan;
  return 0;
}

void zoom_rows_to_range(PlotView& view, int row1, int row2) {
  if (view.plot_rect.top == view.plot_rect.bottom) return;
  double low = 0;
  double high = 0;
  rows_to_values(view, row1, row2, view.y_low, view.y_high, 1, low, high);
  // Rows below the plot give negative abundances, which are raised to 0; if both end there, the
  // range is empty and the next check keeps the old one.
  low = std::max(low, 0.0);
  high = std::max(high, 0.0);
  if (low == high) return;
  if (static_cast<float>(low) == view.y_low && static_cast<float>(high) == view.y_high) return;
  view.y_low = static_cast<float>(low);
  view.y_high = static_cast<float>(high);
}

void zoom_rows_to_tic_range(PlotView& view, int row1, int row2) {
  if (view.plot_rect.top == view.plot_rect.bottom) return;
  const int level = std::clamp(view.zoom_level, 0, kTopZoomLevel);
  const ZoomEntry& current = view.zoom[level];
  // Level 0 holds the whole run's TIC range, so its high limits the zoomed levels.
  const double ceiling = view.zoom[0].tic_y_high;
  double low = 0;
  double high = 0;
  rows_to_values(view, row1, row2, current.tic_y_low, current.tic_y_high, 0, low, high);
  // A low beyond the ceiling drops to 0, not to the ceiling; with a ceiling of 5000, a drag wholly
  // above it gives 0 to 5000 instead of an empty range.
  if (low > ceiling) low = 0;
  high = std::min(high, ceiling);
  low = std::max(low, 0.0);
  high = std::max(high, 0.0);
  // The zoom level itself is not changed here. At the top level the target is the current entry,
  // which is then overwritten; its old range has already been read above.
  const int target = std::min(level + 1, kTopZoomLevel);
  ZoomEntry& next = view.zoom[target];
  if (low != high) {
    next.tic_y_low = static_cast<float>(low);
    next.tic_y_high = static_cast<float>(high);
  } else {
    next.tic_y_low = view.zoom[target - 1].tic_y_low;
    next.tic_y_high = view.zoom[target - 1].tic_y_high;
  }
}

// y_high comes from full_scale, so a caller that changes the scale must do so first, as
// unzoom_one_level does.
void reset_full_range(PlotView& view) {
  view.first_shown = 0;
  view.last_shown = view.point_count - 1;
  view.y_low = 0;
  view.y_high = view.full_scale;
}

bool unzoom_one_level(PlotView& view) {
  if (view.zoom_level <= 0) return false;
  // A level above the top is first brought down to it, so the step lands on an existing entry.
  view.zoom_level = std::min(view.zoom_level, kTopZoomLevel) - 1;
  const ZoomEntry& entry = view.zoom[view.zoom_level];
  view.full_scale = traces_ions(view) ? entry.full_scale : entry.tic_full_scale;
  if (view.zoom_level == 0) {
    reset_full_range(view);
  } else {
    view.first_shown = entry.first_point;
    view.last_shown = entry.last_point;
    view.y_low = entry.y_low;
    view.y_high = entry.y_high;
  }
  // Set after the range fields and before the repaint, so that the pane is drawn with the new
  // range.
  set_x_mapping(&view);
  invalidate(view);
  if (view.pane_kind == kPaneChromatogram) show_screen_range(view, 0);
  return true;
}

void after_unzoom(PlotView& view) {
  if (!unzoom_one_level(view)) return;
  if (display_program().same_time_scale) sync_time_scale(&view, 1);
}

void unzoom_all(PlotView& view) {
  if (view.zoom_level <= 0) return;
  // Pretending to be at level 1 makes the single step below land on level 0, whatever the level
  // was.
  view.zoom_level = 1;
  after_unzoom(view);
}

void save_or_restore_axis_range(PlotView& pane, int mode) {
  if (mode == 0) {
    pane.saved_y[0] = pane.y_low;
    pane.saved_y[1] = pane.y_high;
  } else {
    pane.y_low = pane.saved_y[0];
    pane.y_high = pane.saved_y[1];
  }
}

int click_point(const PlotView& view, ViewPoint p) {
  const ViewRect& pane = view.pane_rect;
  const ViewRect& plot = view.plot_rect;
  if (p.x < pane.left || p.x >= pane.right || p.y < pane.top || p.y >= pane.bottom) return -1;
  // Columns left of the plot count as the mark strip too, since only the right side is checked.
  if (p.y < plot.top && p.x < plot.right) return -2;
  // A click in the left margin is read as the plot's first column.
  const int x = std::max(p.x, plot.left);
  if (x >= plot.right || p.y < plot.top) return -1;
  // Rounding can pass the last point: 10 points over 100 columns put column 99 at 9.9, which
  // rounds to 10 and is cut to 9.
  return std::min(position_to_index(view, x), view.point_count - 1);
}

void scroll_zoom_window(int direction, int component, PlotView& view) {
  if (view.zoom_level <= 0 || view.zoom_level > kTopZoomLevel) return;
  ZoomEntry& entry = view.zoom[view.zoom_level];
  const ZoomEntry& full = view.zoom[0];
  const int width = entry.last_point - entry.first_point + 1;
  int first = entry.first_point;
  const ComponentEntry* c = nullptr;
  if (direction == 0 && component >= 0 && component < static_cast<int>(view.components.size()))
    c = view.components[component].get();
  if (direction == 1 || direction == -1) {
    // The added 1 keeps narrow windows moving: a width of 10 gives 10 / 16 = 0, yet the step is
    // one point.
    first -= direction * (width / kScrollParts + 1);
  } else if (c != nullptr) {
    const int centre = c->first_scan + (c->last_scan - c->first_scan) / 2;
    if (centre < entry.first_point || centre > entry.last_point) first = centre - (width / 2 + 1);
  }
  if (first < 0) first = 0;
  // The window stops one point before the run's last: with last point 999 and a width of 100,
  // first becomes 899 and the window ends at 998.
  if (first + width - 1 >= full.last_point) first = full.last_point - 1 - (width - 1);
  const bool moved = first != entry.first_point;
  if (moved) {
    // The level's entry and the view change together, so coming back to this level later restores
    // the scrolled window.
    entry.first_point = view.first_shown = first;
    entry.last_point = view.last_shown = first + width - 1;
  }

  // The times are moved and limited separately from the points, with their own span, so one can
  // reach its limit while the other still moves.
  const double span = entry.time_to - entry.time_from;
  double from = entry.time_from;
  if (direction == 1 || direction == -1) {
    from -= direction * span / kScrollParts;
  } else if (c != nullptr && component < static_cast<int>(view.component_times.size())) {
    const double rt = view.component_times[component];
    const double margin = span / kScrollParts;
    // A component within a sixteenth of either edge is centred as well: in a window from 1.0 to
    // 2.0, a time of 1.95 already moves it.
    if (rt < entry.time_from + margin || rt > entry.time_to - margin) from = rt - span / 2;
  }
  if (from < full.time_from) from = full.time_from;
  if (from + span > full.time_to) from = full.time_to - span;
  // Exact comparison works because `from` still holds the entry's own value unless a step or a
  // limit changed it.
  const bool shifted = from != entry.time_from;
  if (shifted) {
    entry.time_from = from;
    entry.time_to = from + span;
    set_x_mapping(&view);
    if (display_program().same_time_scale) sync_time_scale(&view, 1);
  }
  if (moved || shifted) invalidate(view);
  if (moved && view.pane_kind == kPaneChromatogram) show_screen_range(view, 0);
}
