// The chromatogram's mark strip: target and component marks above the plot, the component range
// bar, the mark legend, which mark a click hits and the marker of the shown scan.
#include "main/display/chromatogram/target_marks.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/chromatogram/ion_legend.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/views/view_pens.h"

namespace {

// Places and draws the marks above a chromatogram and finds the mark under a click. The strip has
// two rows of mark_strip_height pixels each, component marks right above the plot and target marks
// one height further up, while target-only mode uses the lower row for its target marks.
// layout_mark_strip has to set that height from the plot rectangle before marks are hit or drawn.
// Drawing and hit testing both turn times into columns through mark_x, so the view's time mapping
// must be current too. The selected component is drawn last, over the other marks.
constexpr int kComponentColour = 10;  // the TIC and component colour of the pens

// A view without display state counts as not manual; the other switch helpers fall back to off in
// the same way.
bool manual(const PlotView& view) {
  return view.display != nullptr && view.display->manual_mode != 0;
}

bool target_only(const PlotView& view) {
  return view.display != nullptr && view.display->target_only != 0;
}

bool target_switch(const PlotView& view) {
  return view.display != nullptr && view.display->target != 0;
}

// The class the marks are filtered by, 0 for none.
int class_filter(const PlotView& view) {
  return view.display != nullptr ? view.display->class_filter : 0;
}

// Components whose class_mark is 0 would match when no filter is set, so callers test class_filter
// for nonzero first.
bool of_filtered_class(const PlotView& view, int c) {
  return c >= 0 && c < static_cast<int>(view.components.size()) && view.components[c] &&
         view.components[c]->class_mark == class_filter(view);
}

// A loaded component that the display entries and the class filter let through.
bool shown_component(const PlotView& view, int c) {
  return c >= 0 && c < static_cast<int>(view.components.size()) && view.components[c] &&
         component_shown(view, c) >= 0;
}

// The count is the smallest of highest_component + 1, the components and the component times, so
// an index below it is valid in both lists. A highest component of 4 with 3 components and 2 times
// gives 2; a highest component of -1 gives 0.
int loaded_components(const PlotView& view) {
  const int highest =
      std::min(view.highest_component, static_cast<int>(view.components.size()) - 1);
  return std::min(highest + 1, static_cast<int>(view.component_times.size()));
}

int mark_x(const PlotView& view, double time) {
  return static_cast<int>(std::lround(time_to_pixel(time, &view)));
}

// The column just left of the plot still counts as inside, the one right of its right edge does
// not.
bool x_in_plot(const PlotView& view, int x) {
  return x >= view.plot_rect.left - 1 && x <= view.plot_rect.right;
}

// A vertical double line at x and x - 1 from the bottom row up to the top row, topped by a double
// horizontal bar.
void target_mark(QPainter& painter, int x, int top, int bottom) {
  // With top 88 and bottom 100, half is 6 and the bar runs from x - 8 to x + 6. Its second line
  // lies on row top - 1, so the mark takes one row more than the range passed in.
  const int half = (bottom - top + 1) / 2;
  painter.drawLine(x, bottom, x, top);
  painter.drawLine(x - 1, bottom, x - 1, top);
  painter.drawLine(x + half, top, x - half - 2, top);
  painter.drawLine(x + half, top - 1, x - half - 2, top - 1);
}

// A filled triangle pointing down, its apex at x on the bottom row, one pixel wider each side
// per row up.
void component_mark(QPainter& painter, int x, int top, int bottom) {
  for (int y = bottom; y >= top; --y) {
    const int w = bottom - y;
    painter.drawLine(x - w, y, x + w, y);
  }
}

// The width is changed on a copy, so the pen in the view's table keeps its own. The fallback
// serves a view without pens and a slot whose pen draws nothing.
QPen mark_pen(const PlotView& view, int slot, const QColor& fallback) {
  if (view.pens != nullptr && view.pens->pens[slot].style() != Qt::NoPen) {
    QPen pen = view.pens->pens[slot];
    pen.setWidth(1);
    return pen;
  }
  return QPen(fallback, 1);
}

QPen component_pen(const PlotView& view) {
  return mark_pen(view, kPenSolidFirst + kComponentColour, QColor(0, 0, 255));
}
QPen target_pen(const PlotView& view) {
  return mark_pen(view, kPenNavy2, QColor(0, 0, 128));
}
QPen selection_pen(const PlotView& view) {
  return mark_pen(view, kPenRed, QColor(255, 0, 0));
}

// The reach to each side grows with the strip height: with h 12, a click up to 13 pixels from the
// mark's column hits.
bool hit_x(ViewPoint p, int x, int h) {
  return std::abs(p.x - x) <= h + 1;
}

}  // namespace

void snap_targets(PlotView& view) {
  if (view.pane_kind != kPaneChromatogram) return;
  if (view.display != nullptr && view.display->target_only) return;
  const int named = view.named_count;
  const int targets = view.target_count;
  // The counts are limited before they serve as loop bounds, and at least one named component is
  // needed because named_times[0] is the first candidate.
  if (named <= 0 || named > kMostNamedComponents || targets < 0 || targets > kMostTargets) return;
  if (static_cast<int>(view.named_times.size()) < named ||
      static_cast<int>(view.target_times.size()) < targets)
    return;
  for (int t = 0; t < targets; ++t) {
    double& time = view.target_times[t];
    int nearest = 0;
    // The strict comparison keeps the earlier component on a tie: named times 2.0 and 4.0 move a
    // target at 3.0 to 2.0. The target's own time is overwritten, so a later call starts from the
    // snapped time.
    for (int c = 1; c < named; ++c)
      if (std::abs(view.named_times[c] - time) < std::abs(view.named_times[nearest] - time))
        nearest = c;
    time = view.named_times[nearest];
  }
}

void layout_mark_strip(PlotView& view, const TextMetrics& m) {
  view.mark_strip_height = std::max(4, m.internal_leading + m.external_leading + 2);
  view.mark_strip_bottom = view.plot_rect.top;
  // This is the top of the lower row; the target row reaches one more strip height above it.
  view.mark_strip_top = view.plot_rect.top - view.mark_strip_height;
}

MarkHit mark_hit(ViewPoint p, PlotView& view) {
  MarkHit hit;
  if (view.pane_kind != kPaneChromatogram || manual(view)) return hit;
  const int h = view.mark_strip_height;
  const int top = view.plot_rect.top;
  // The two bands overlap by three rows. With the plot top at 100 and h 12, component marks take
  // rows 87 to 101 and target marks 75 to 89, so a click on rows 87 to 89 can hit either.
  const bool in_components = p.y >= top - h - 1 && p.y <= top + 1;
  const bool in_targets = p.y >= top - 2 * h - 1 && p.y <= top - h + 1;
  if (target_only(view)) {
    if (!in_components) return hit;
    for (int c = 0; c < loaded_components(view); ++c) {
      if (target_switch(view) && !shown_component(view, c)) continue;
      if (!hit_x(p, mark_x(view, view.component_times[c]), h)) continue;
      view.selected_component = c;
      return {c, kMarkTarget};
    }
    return hit;
  }
  const int named = std::min(view.named_count, static_cast<int>(view.named_times.size()));
  // The loop stops at its first hit, so of neighbouring marks within reach the lowest index is
  // taken.
  for (int c = 0; c < named && in_components && hit.index < 0; ++c)
    if (hit_x(p, mark_x(view, view.named_times[c]), h)) hit = {c, kMarkComponent};
  if (class_filter(view) != 0) {
    // The target marks stand for the components of the filtered class.
    for (int c = 0; c < loaded_components(view) && in_targets; ++c)
      if (of_filtered_class(view, c) && hit_x(p, mark_x(view, view.component_times[c]), h)) {
        // This replaces a component hit found above, which is how the target wins in the
        // overlapping rows.
        hit = {c, kMarkTarget};
        break;
      }
    if (hit.index >= 0) {
      const int mode = hit.kind == kMarkTarget ? 1 : 0;
      // display is not null here, since class_filter returned nonzero. Comparing first avoids
      // reloading the list on repeated clicks in the same row.
      if (mode != view.display->class_filter_mode) {
        view.display->class_filter_mode = mode;
        show_all_components(view);
        reload_rt_list(view, false);
      }
    }
    return hit;
  }
  const int targets = std::min(view.target_count, static_cast<int>(view.target_times.size()));
  // Returning from the loop drops an earlier component hit in favour of the target; without a
  // target the component hit is returned below.
  for (int t = 0; t < targets && in_targets; ++t)
    if (hit_x(p, mark_x(view, view.target_times[t]), h)) return {t, kMarkTarget};
  return hit;
}

bool component_range_span(const PlotView& view, int& left, int& right) {
  const int c = view.current_component;
  if (!shown_component(view, c) || view.traces == nullptr || view.traces->time_axis == nullptr)
    return false;
  const ComponentEntry& entry = *view.components[c];
  const int last_point = std::min(view.last_shown, view.traces->point_count - 1);
  // The component's scans are cut to the shown points: scans 20 to 24 with 22 as the first shown
  // point leave 22 to 24. A component wholly outside the shown range ends with to below from and
  // has no bar.
  const int from = std::max(entry.first_scan, view.first_shown);
  const int to = std::min(entry.last_scan, last_point);
  if (from < 0 || to < from) return false;
  left = mark_x(view, view.traces->time_axis[from]);
  right = mark_x(view, view.traces->time_axis[to]);
  // Both ends are already written when a narrow span returns false, so the result decides whether
  // they may be used.
  return right - left > 8;
}

void draw_mark_strip(QPainter& painter, const PlotView& view) {
  if (view.pane_kind != kPaneChromatogram || manual(view) || view.last_shown < view.first_shown)
    return;
  const int h = view.mark_strip_height;
  const int top = view.plot_rect.top;
  int left = 0, right = 0;
  if (component_range_span(view, left, right)) {
    const QColor colour = component_pen(view).color();
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRect(left, view.mark_strip_top - 2, right - left, 2), 2, 2);
    // The fill is switched off again so that it does not carry over to shapes drawn later with
    // this painter.
    painter.setBrush(Qt::NoBrush);
  }
  const int current = view.current_component;
  const bool show_current =
      shown_component(view, current) && current < static_cast<int>(view.component_times.size());
  // The 0 is a filler; each use of current_x comes after a test of show_current.
  const int current_x = show_current ? mark_x(view, view.component_times[current]) : 0;
  if (target_only(view)) {
    painter.setPen(target_pen(view));
    for (int c = 0; c < loaded_components(view); ++c) {
      const int x = mark_x(view, view.component_times[c]);
      if (shown_component(view, c) && x_in_plot(view, x)) target_mark(painter, x, top - h, top);
    }
    if (!show_current || !x_in_plot(view, current_x)) return;
    painter.setPen(selection_pen(view));
    // The selection shows as a triangle with the target switch on and otherwise repaints the
    // target mark in the selection colour.
    if (target_switch(view)) {
      component_mark(painter, current_x, top - h + 1, top);
    } else {
      target_mark(painter, current_x, top - h, top);
    }
    return;
  }
  const bool filtered = class_filter(view) != 0;
  painter.setPen(target_pen(view));
  if (filtered) {
    for (int c = 0; c < loaded_components(view); ++c) {
      const int x = mark_x(view, view.component_times[c]);
      // Ending at top - h - 1 keeps the target row clear of the component row, which starts at top
      // - h + 1. With top 100 and h 12 the rows are 76 to 87 and 89 to 100.
      if (of_filtered_class(view, c) && x_in_plot(view, x))
        target_mark(painter, x, top - 2 * h, top - h - 1);
    }
  } else {
    const int targets = std::min(view.target_count, static_cast<int>(view.target_times.size()));
    for (int t = 0; t < targets; ++t) {
      const int x = mark_x(view, view.target_times[t]);
      if (x_in_plot(view, x)) target_mark(painter, x, top - 2 * h, top - h - 1);
    }
  }
  painter.setPen(component_pen(view));
  const int named = std::min(view.named_count, static_cast<int>(view.named_times.size()));
  for (int c = 0; c < named; ++c) {
    const int x = mark_x(view, view.named_times[c]);
    if (x_in_plot(view, x)) component_mark(painter, x, top - h + 1, top);
  }
  if (!show_current || view.highest_component < 0 || !x_in_plot(view, current_x)) return;
  painter.setPen(selection_pen(view));
  // With the target switch off, the selection goes to the target row and is left out under a class
  // filter. The later branches may read class_filter_mode because a set target switch implies a
  // display state.
  if (!target_switch(view)) {
    if (!filtered) target_mark(painter, current_x, top - 2 * h, top - h - 1);
  } else if (!filtered || view.display->class_filter_mode == 0) {
    component_mark(painter, current_x, top - h + 1, top);
  } else if (of_filtered_class(view, current)) {
    target_mark(painter, current_x, top - 2 * h, top - h - 1);
  }
}

int distinct_named_times(const PlotView& view) {
  const int named = std::min(view.named_count, static_cast<int>(view.named_times.size()));
  int count = 0;
  // Only neighbours are compared, so equal times must stand together to count once: 2, 2, 5, 2
  // gives 3.
  for (int c = 0; c < named; ++c) count += c == 0 || view.named_times[c] != view.named_times[c - 1];
  return count;
}

void draw_mark_legend(QPainter& painter, int& x, int top, const TextMetrics& m,
                      const PlotView& view) {
  if (manual(view)) return;
  char targets[48];
  std::snprintf(targets, sizeof targets, " %d targets (", view.target_count);
  char components[48];
  std::snprintf(components, sizeof components, "  ), %d components (", distinct_named_times(view));
  const bool only = target_only(view);
  const std::string text = std::string(targets) + (only ? "  )" : std::string(components) + "  )");
  // The text takes the pen and font the painter arrives with, and the font must be the one the
  // metrics describe, or the sample marks miss their parentheses.
  painter.drawText(x, top + m.ascent, QString::fromLatin1(text.c_str()));
  const int h = std::max(4, view.mark_strip_height);
  const int mark_top = top + (m.height - h) / 2;
  const int pair = m.text_width("  ");
  // The mark is centred in the two blanks after the opening parenthesis, found from the width of
  // the text before them.
  const int target_x = x + m.text_width(targets) + pair / 2;
  painter.setPen(target_pen(view));
  // Starting one row lower makes up for the bar's extra row above the mark, so both samples begin
  // at mark_top.
  target_mark(painter, target_x, mark_top + 1, mark_top + h);
  if (!only) {
    const int component_x = x + m.text_width(targets) + m.text_width(components) + pair / 2;
    painter.setPen(component_pen(view));
    component_mark(painter, component_x, mark_top, mark_top + h);
  }
  painter.setPen(QPen(Qt::black, 1));
  x += m.text_width(text);
}

namespace {

// A marker in the legend strip under `point` of the pane's data, in `pen`.
void point_marker(QPainter& painter, const PlotView& view, int point, const QPen& pen) {
  const TraceSet* set = view.traces;
  // A slot outside the trace set, such as -1, draws no marker.
  if (set == nullptr || set->time_axis == nullptr || point < 0 || point >= set->point_count) return;
  const int x = mark_x(view, set->time_axis[point]);
  if (x < view.plot_rect.left || x > view.plot_rect.right) return;
  painter.setPen(pen);
  draw_strip_marker(painter, view.legend_strip, x);
}

}  // namespace

void draw_scan_marker(QPainter& painter, const PlotView& view) {
  const bool scan_mode = view.display != nullptr && view.display->scan_mode;
  if (view.pane_kind == kPaneProfile) {
    point_marker(painter, view, view.apex_slot, mark_pen(view, kPenFrame, Qt::black));
    // Drawn second, the marked slot lies over the apex marker when both are the same point.
    if (!scan_mode) point_marker(painter, view, view.marked_slot, selection_pen(view));
    return;
  }
  if (manual(view)) {
    point_marker(painter, view, view.shown_scan, mark_pen(view, kPenFrame, Qt::black));
  } else if (scan_mode) {
    point_marker(painter, view, view.shown_scan, selection_pen(view));
  } else {
    point_marker(painter, view, view.shown_scan, target_pen(view));
  }
}
