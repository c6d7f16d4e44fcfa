// The components' elution profiles drawn over the chromatogram and the profile pane.
#include "main/display/chromatogram/component_profiles.h"

#include <QPainter>
#include <algorithm>

#include "main/display/drawing/pane_painter.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/views/view_pens.h"

namespace {

// The profile pane shows the master's components; a pane holding its own shows those.
PlotView& component_owner(PlotView& view) {
  if (view.pane_kind == kPaneProfile && view.components.empty() && view.master != nullptr)
    return *view.master;
  return view;
}

// Returns null for a negative index, for one past the owner's highest component or the end of its
// list, and for a slot that holds no entry, so callers test the pointer before use. The two upper
// limits are checked separately because they are stored separately.
ComponentEntry* component_at(const PlotView& owner, int c) {
  if (c < 0 || c > owner.highest_component || c >= static_cast<int>(owner.components.size()))
    return nullptr;
  return owner.components[c].get();
}

// The pane point of the component's first profile value.
int profile_origin(const PlotView& view, const ComponentEntry& c) {
  return view.pane_kind == kPaneChromatogram ? c.first_scan : 0;
}

// The solid pen of the TIC and component colour; in manual mode the drawn profiles of components
// 5-9 take the pens of the traces 1-5.
QPen profile_pen(const PlotView& view, int component) {
  // Component 5 takes the pen of trace 1 and component 9 that of trace 5; other components go on
  // to the common pen below.
  const bool manual = view.display != nullptr && view.display->manual_mode != 0;
  if (manual && component >= kManualTracePenFirst && component <= kManualTracePenLast)
    return ion_pen(view, component - kManualTracePenFirst + 1);
  // A pen of style NoPen counts as not set, and the fixed blue pen steps in so the profile stays
  // visible.
  if (view.pens != nullptr && view.pens->pens[kPenTicWide].style() != Qt::NoPen)
    return view.pens->pens[kPenTicWide];
  return QPen(QColor(0, 0, 255), 1);
}

// The frame must have a positive width and height and may touch the pane's edges but not cross
// them.
bool frame_inside_pane(const PlotView& view) {
  const ViewRect& f = view.frame_rect;
  const ViewRect& p = view.pane_rect;
  return f.left < f.right && f.top < f.bottom && f.left >= p.left && f.right <= p.right &&
         f.top >= p.top && f.bottom <= p.bottom;
}

}  // namespace

// Both ends are pane points and inclusive. A profile of 30 values from scan 40, with points 50 to
// 200 shown, gives from 50 and to 69, provided the traces reach that far. The two values are set
// even when the result is false.
bool component_profile_span(const PlotView& view, const ComponentEntry& c, int& from, int& to) {
  const int origin = profile_origin(view, c);
  const int count = static_cast<int>(c.profile.size());
  from = std::max(origin, view.first_shown);
  to = std::min(origin + count - 1, view.last_shown);
  if (view.traces != nullptr) to = std::min(to, view.traces->point_count - 1);
  return from <= to && to - from + 1 < kMostProfilePoints;
}

// The component comes from the owner, which may be the master, while the time axis, the shown
// range and the x mapping come from the pane being drawn.
bool draw_component_profile(QPainter& painter, PlotView& view, int component, double y_slope,
                            double y_intercept, double log_offset) {
  ComponentEntry* c = component_at(component_owner(view), component);
  const TraceSet* set = view.traces;
  if (c == nullptr || set == nullptr || set->time_axis == nullptr || c->profile.empty())
    return false;
  int from = 0, to = 0;
  if (!component_profile_span(view, *c, from, to)) return false;
  const int origin = profile_origin(view, *c);
  const int count = static_cast<int>(c->profile.size());
  // The times live in the component entry, which a profile pane can borrow from its master. They
  // are refilled on each draw that gets this far, so they follow the pane drawn last.
  std::vector<float>& times = c->scan_times;
  times.resize(count);
  for (int j = 0; j < count; ++j) {
    // Profile values that lie outside the pane's axis take the time of its nearest end, which
    // keeps the index valid.
    const int point = std::clamp(origin + j, 0, set->point_count - 1);
    times[j] = set->time_axis[point];
  }
  // The point after the shown part is drawn too, so the profile reaches the frame's edge.
  const int last = std::min(to - origin + 1, count - 1);
  // The trace is indexed by profile value, not by pane point. With origin 40, 30 values and points
  // 50 to 60 shown, it runs from index 10 to 21, one past the shown part.
  const LineSegment end = draw_trace(painter, view.frame_rect, c->profile.data(), times.data(),
                                     from - origin, last, view.x_mapping, view.x_start, view.x_step,
                                     y_slope, y_intercept, log_offset, view.log_scale, false);
  return end.kind != kLineNotSet;
}

int draw_component_profiles(QPainter& painter, PlotView& view, bool all, double y_slope,
                            double y_intercept, double log_offset) {
  PlotView& owner = component_owner(view);
  if (!frame_inside_pane(view) || owner.highest_component < 0) return 0;
  int drawn = 0;
  if (all) {
    double previous = -1;
    // The loop reads the component times by index, so their count limits it as well as the highest
    // component.
    const int highest =
        std::min(owner.highest_component, static_cast<int>(owner.component_times.size()) - 1);
    for (int c = 0; c <= highest; ++c) {
      if (component_shown(owner, c) < 0 || owner.component_times[c] == previous) continue;
      painter.setPen(profile_pen(view, c));
      drawn += draw_component_profile(painter, view, c, y_slope, y_intercept, log_offset);
      previous = owner.component_times[c];
    }
  }
  // The current component comes last so that it lies on top. With all components on it may already
  // have been drawn in the loop, and then it counts twice in the result.
  const int current = view.current_component;
  painter.setPen(profile_pen(view, current));
  if (component_shown(owner, current) >= 0)
    drawn += draw_component_profile(painter, view, current, y_slope, y_intercept, log_offset);
  return drawn;
}

void draw_pane_component_profiles(QPainter& painter, PlotView& view, double y_slope,
                                  double y_intercept, double log_offset) {
  const DisplayState* d = view.display;
  if (d == nullptr) return;
  if (d->manual_mode) {
    // The manual deconvolution's computed and drawn profiles over the chromatogram.
    const PlotView& owner = component_owner(view);
    const PlotView& master = owner.master != nullptr ? *owner.master : owner;
    if (view.pane_kind == kPaneChromatogram && master.manual_dialog != nullptr)
      draw_component_profiles(painter, view, true, y_slope, y_intercept, log_offset);
    // Manual mode ends here whether or not something was drawn, so the component line and "Show
    // Component" settings below have no effect in it.
    return;
  }
  if (view.pane_kind == kPaneChromatogram && d->component_lines) {
    draw_component_profiles(painter, view, d->all_components != 0, y_slope, y_intercept,
                            log_offset);
  } else if (view.pane_kind == kPaneProfile && view.show_component) {
    draw_component_profiles(painter, view, false, y_slope, y_intercept, log_offset);
  }
}
