// Chromatogram and profile traces, time axes, x mappings, zoom ranges and the shared time scale.
#include "main/display/chromatogram/chromatogram_traces.h"

#include <algorithm>
#include <cmath>

#include "main/display/chromatogram/pane_traces.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/index/data_view.h"
#include "platform/user_interface.h"

namespace {

// Turns a view's chosen ions into traces and keeps the scales with which they are drawn.
// build_view_traces is the centre: it packs the ion table, fills the traces from the index or from
// a profile, derives the abundance scales and stores them in the zoom entries. The x mapping is
// then made from the times of the current zoom entry and converts between minutes and pixel
// columns both ways. Abundances exist twice throughout, once for the ions and once for the TIC,
// and the TIC set is used when no ion is traced. sync_time_scale carries times and zoom over to
// the other view sets.
constexpr float kDefaultScale = 100.0f;  // full scale of a view without signal

bool is_time_pane(const PlotView* view) {
  return view->pane_kind == kPaneChromatogram || view->pane_kind == kPaneProfile;
}

int traced_ions(const PlotView* view) {
  return view->ion_table != nullptr ? view->ion_table->traced_count : 0;
}

// Null covers a missing trace set, an index out of range and an empty place in the table, so
// callers need just one check.
const IonTrace* trace_at(const PlotView* view, int t) {
  const TraceSet* set = view->traces;
  if (set == nullptr || set->traces == nullptr || t < 0 || t >= kViewTraceCount) return nullptr;
  return set->traces[t];
}

// Largest value of trace t over points first..last.
float largest_of(const PlotView* view, int t, int first, int last) {
  const IonTrace* trace = trace_at(view, t);
  if (trace == nullptr || trace->values == nullptr) return 0;
  float largest = 0;
  // Callers may pass a range wider than the trace; it is cut to the existing points. As the search
  // starts from 0, negative values never become the largest.
  const int end = std::min(last, trace->point_count - 1);
  for (int p = std::max(first, 0); p <= end; ++p) largest = std::max(largest, trace->values[p]);
  return largest;
}

// Trace 0, the TIC, is left out. A result of 0 therefore means no ion signal, which callers take
// as the cue to fall back on the TIC.
float largest_ion_value(const PlotView* view, int first, int last) {
  float largest = 0;
  const int in_use = view->traces != nullptr ? view->traces->traces_in_use : 0;
  for (int t = 1; t < in_use; ++t) largest = std::max(largest, largest_of(view, t, first, last));
  return largest;
}

// Entries 1-9 with a selected m/z become traces 1, 2, ...; the TIC is trace 0.
int compact_ion_table(PlotView& view) {
  IonTraceTable& table = *view.ion_table;
  const int offset = view.display != nullptr ? view.display->mz_offset : 0;
  table.entries[0].trace_mz = 0;
  for (int e = 1; e <= kSelectableIons; ++e) table.entries[e].trace_mz = -1;
  int k = 0;
  // Closes the gaps between selections: with offset 0 and only entries 1 and 4 set to 57 and 71,
  // trace 1 gets 57 and trace 2 gets 71 with source entry 4. Unused places keep -1. Since k never
  // passes e, and selected_mz is not written, the packing cannot disturb entries still to be read.
  for (int e = 1; e <= kSelectableIons; ++e) {
    if (table.entries[e].selected_mz == 0) continue;
    ++k;
    table.entries[k].trace_mz = table.entries[e].selected_mz + offset;
    table.entries[k].source_entry = e;
  }
  return k;
}

void clear_traces(PlotView& view, int count) {
  for (int t = 0; t < count && t < kViewTraceCount; ++t) {
    IonTrace* trace = view.traces->traces[t];
    if (trace == nullptr) continue;
    trace->mz = 0;
    if (trace->values != nullptr)
      std::fill(trace->values, trace->values + trace->point_count, 0.0f);
  }
}

int axis_length(const PlotView* view) {
  return view->traces != nullptr && view->traces->time_axis != nullptr ? view->traces->point_count
                                                                       : 0;
}

PlotView* master_of(PlotView* view) {
  return view->master != nullptr ? view->master : view;
}

}  // namespace

void set_scan_time_scale(PlotView* view) {
  if (view == nullptr || view->header == nullptr) return;
  const ViewDataHeader& h = *view->header;
  view->x_start = h.first_scan_time;
  // Intervals number one less than scans: 101 scans from 3 to 13 minutes give a step of 0.1. A
  // single scan has no interval, so the step stays as it was and no division by zero arises.
  if (h.scan_count > 1)
    view->x_step = (static_cast<double>(h.last_scan_time) - h.first_scan_time) / (h.scan_count - 1);
}

int read_view_times(PlotView* view) {
  if (view == nullptr || view->header == nullptr || view->traces == nullptr ||
      view->traces->time_axis == nullptr)
    return -1;
  const int count = view->traces->point_count;
  int code = read_index_times(view->header, view->traces->time_axis, count);
  // When the index gives no times, evenly spaced ones replace them, which needs
  // set_scan_time_scale to have run. The index's code is still returned, so a nonzero result other
  // than for missing data comes with a usable axis.
  if (code != 0) {
    for (int k = 0; k < count; ++k)
      view->traces->time_axis[k] = static_cast<float>(scan_to_minutes(k, view));
  }
  return code;
}

double scan_to_minutes(double x, const PlotView* view) {
  return x * view->x_step + view->x_start;
}

// Time panes use the stored scan times, which may be unevenly spaced. Other panes, and points
// outside the axis, get the linear estimate, with the view's x offset added first.
double point_time(const PlotView* view, int point) {
  if (is_time_pane(view) && point >= 0 && point < axis_length(view))
    return view->traces->time_axis[point];
  return scan_to_minutes(point + view->x_offset, view);
}

LineSegment make_line(double x1, double y1, double x2, double y2, int bars) {
  LineSegment line;
  // Puts the ends in ascending x, then y, so that the same two points give the same line whichever
  // comes first. The points (2, 100) and (12, 600) give slope 50 and intercept 0.
  if (x2 < x1 || (x2 == x1 && y2 < y1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  line.x1 = x1;
  line.y1 = y1;
  line.x2 = x2;
  line.y2 = y2;
  line.bars = bars;
  if (x1 != x2) {
    line.kind = kLineSloped;
    line.slope = (y2 - y1) / (x2 - x1);
    line.intercept = y1 - line.slope * x1;
  } else {
    line.kind = kLineVertical;
  }
  return line;
}

// The 0.0 for a vertical or unset line looks like a real result, so check the line's kind first
// where the difference matters.
double line_value(const LineSegment& line, double value) {
  return line.kind == kLineSloped ? line.slope * value + line.intercept : 0.0;
}

double line_inverse(const LineSegment& line, double value) {
  return line.kind == kLineSloped && line.slope != 0 ? (value - line.intercept) / line.slope : 0.0;
}

double time_to_pixel(double time, const PlotView* view) {
  return line_value(view->x_mapping, time);
}

void set_x_mapping(PlotView* view) {
  if (view == nullptr) return;
  // Cleared before the early returns, so a view without a valid time range is left with no mapping
  // rather than an outdated one.
  view->x_mapping.kind = kLineNotSet;
  if (!is_time_pane(view)) return;
  const int level = std::clamp(view->zoom_level, 0, kZoomEntries - 1);
  const ZoomEntry& entry = view->zoom[level];
  // Equal times would make a vertical line, which cannot convert a time into a column.
  if (entry.time_from == entry.time_to) return;
  view->x_mapping = make_line(entry.time_from, view->frame_rect.left, entry.time_to,
                              view->frame_rect.right, view->bars);
}

// Takes the points lying inside the range, not the nearest ones: on an axis of 1, 2, 3, 4 minutes,
// 1.5 to 3.5 shows points 1 to 2. Needs a mapping from set_x_mapping. An end for which no point
// qualifies keeps its former value.
void set_range_from_times(PlotView* view, double time_from, double time_to) {
  if (view == nullptr || view->x_mapping.kind != kLineSloped) return;
  const int count = axis_length(view);
  int first = -1, last = -1;
  for (int k = 0; k < count; ++k) {
    const float t = view->traces->time_axis[k];
    if (first < 0 && t >= time_from) first = k;
    if (t <= time_to) last = k;
  }
  if (first >= 0) view->first_shown = first;
  if (last >= 0) view->last_shown = last;
}

// The points come from the view and the times from the caller, so first_shown and last_shown must
// already match those times when this is called.
void store_zoom_entry(PlotView* view, double time_from, double time_to) {
  if (view == nullptr || view->zoom_level < 0 || view->zoom_level >= kZoomEntries) return;
  ZoomEntry& entry = view->zoom[view->zoom_level];
  entry.first_point = view->first_shown;
  entry.last_point = view->last_shown;
  entry.time_from = time_from;
  entry.time_to = time_to;
}

// The result is one less than the number of selected entries: three selections give 2, and none
// gives -1, the same as a null table. It is not interchangeable with the traced_count that
// build_view_traces sets.
int count_traced_ions(const IonTraceTable* table) {
  if (table == nullptr) return -1;
  int count = 0;
  for (int e = 1; e <= kSelectableIons; ++e)
    if (table->entries[e].selected_mz != 0) ++count;
  return count - 1;
}

void init_zoom_base(PlotView* view) {
  ZoomEntry& base = view->zoom[0];
  base.first_point = 0;
  base.last_point = view->point_count;
  // Fills in the base times: the view's own, or the span common to the open view sets when the
  // time scale is shared.
  sync_time_scale(view, 1);
  base.y_low = 0;
  base.y_high = view->full_scale;
  base.tic_y_low = 0;
  base.tic_y_high = view->tic_maximum;
  base.full_scale = view->full_scale;
  base.tic_full_scale = view->tic_maximum;
  // A zoomed view keeps its shown points when its traces are rebuilt.
  if (view->zoom_level == 0) {
    view->first_shown = 0;
    view->last_shown = view->point_count - 1;
  }
}

// Works as a pair around a rebuild: mode 0 saves the abundance range and any other mode puts it
// back. Both do nothing while automatic rescaling is on or no ion is traced.
void keep_abundance_range(PlotView* view, int mode) {
  const int level = view->zoom_level;
  if (level < 0 || level > kTopZoomLevel || view->display == nullptr ||
      view->display->automatic_rescale != 0 || traced_ions(view) < 1)
    return;
  if (mode == 0) {
    float low = view->y_low < 0 ? 0 : view->y_low;
    float high = view->y_high <= 0 ? kDefaultScale : view->y_high;
    // An empty or reversed range, such as 50 to 50, is saved as 0 to 100 so that the later restore
    // gives a drawable axis.
    if (low >= high) {
      low = 0;
      high = kDefaultScale;
    }
    view->saved_y[0] = low;
    view->saved_y[1] = high;
    view->saved_y[2] = view->full_scale <= 0 ? kDefaultScale : view->full_scale;
    return;
  }
  view->y_low = view->saved_y[0];
  view->y_high = view->saved_y[1];
  view->full_scale = view->saved_y[2];
  view->zoom[level].full_scale = view->saved_y[2];
}

void save_zoom_level(PlotView* view) {
  if (view == nullptr || view->zoom_level < 0 || view->zoom_level > kTopZoomLevel) return;
  ZoomEntry& entry = view->zoom[view->zoom_level];
  float tic = largest_of(view, 0, view->first_shown, view->last_shown);
  float ions = largest_ion_value(view, view->first_shown, view->last_shown);
  // Looks for a usable maximum in turn: the ions over the shown points, the TIC over the same
  // points, then the TIC maximum of the unzoomed level.
  if (ions <= 0) ions = tic;
  if (ions <= 0) ions = tic = view->zoom[0].tic_y_high;
  entry.full_scale = entry.y_high = ions;
  entry.tic_y_high = tic;
  entry.tic_full_scale = tic > 0 ? tic : kDefaultScale;
  entry.y_low = entry.tic_y_low = 0;
  const bool tic_only = traced_ions(view) == 0;
  view->y_low = tic_only ? entry.tic_y_low : entry.y_low;
  view->y_high = tic_only ? entry.tic_y_high : entry.y_high;
  view->full_scale = tic_only ? entry.tic_full_scale : entry.full_scale;
}

int build_view_traces(int automatic_rescale, PlotView* view) {
  if (check_view_data(view) != 0 || view->ion_table == nullptr) return -1;
  link_view_contexts(view);
  // Has to come before the rebuild, which overwrites the view's abundance range further down.
  keep_abundance_range(view, 0);

  TraceSet& set = *view->traces;
  const int traced = compact_ion_table(*view);
  clear_traces(*view, kSelectableIons + 1);
  // The m/z values are set before reading because the trace set and the header are all the index
  // reader receives.
  for (int k = 0; k <= traced; ++k) set.traces[k]->mz = view->ion_table->entries[k].trace_mz;
  view->ion_table->traced_count = traced;
  set.traces_in_use = traced + 1;
  set.first_point = 0;
  set.last_point = set.traces[0]->point_count - 1;

  const bool chromatogram = view->pane_kind == kPaneChromatogram;
  if (chromatogram) {
    // A failed read is reported but does not end the build; the scales are still set and the
    // function returns 0.
    if (read_ion_chromatograms(view->header, &set) == -1)
      platform::user_interface().show_message(view->data_window, "Error",
                                              "Failed to read profile from *.IDX file.",
                                              platform::MessageIcon::Error);
    view->point_count = set.traces[0]->point_count;
    view->zoom[0].time_from = view->header->first_scan_time;
    view->zoom[0].time_to = view->header->last_scan_time;
    if (view->first_shown < 0) view->first_shown = 0;
    // An empty or reversed range is opened up from its first point: 0 to 0 with 500 points becomes
    // 0 to 499.
    if (view->first_shown >= view->last_shown)
      view->last_shown = view->first_shown + view->point_count - 1;
  } else {
    build_profile_traces(view);
  }

  // A chromatogram is scaled over the whole run even when zoomed, since these values also become
  // the base zoom entry.
  const int last = chromatogram ? set.last_point : view->last_shown;
  view->full_scale = largest_ion_value(view, 0, last);
  view->tic_maximum = largest_of(view, 0, 0, last);
  if (view->tic_maximum <= 0) view->tic_maximum = kDefaultScale;
  if (view->full_scale == 0 || traced == 0) view->full_scale = view->tic_maximum;
  view->y_high = view->full_scale;
  view->y_low = 0;

  if (chromatogram) init_zoom_base(view);
  const int level = std::clamp(view->zoom_level, 0, kZoomEntries - 1);
  view->zoom[level].y_low = view->y_low;
  view->zoom[level].y_high = view->y_high;
  // The shown range sets the scale when a rescale is asked for in a zoomed view, or when none is
  // asked for and exactly one ion is traced. The other view sets follow through type 3.
  if ((automatic_rescale == 1 && view->zoom_level > 0) || (automatic_rescale == 0 && traced == 1)) {
    save_zoom_level(view);
    sync_time_scale(view, 3);
  }
  if (traced == 0) {
    ZoomEntry& entry = view->zoom[level];
    entry.y_low = entry.tic_y_low;
    entry.y_high = entry.tic_y_high;
    entry.full_scale = entry.tic_full_scale;
    view->full_scale = entry.tic_full_scale;
  }
  // A single ion keeps the newly computed range; otherwise the one saved at the start returns.
  if (traced != 1) keep_abundance_range(view, 1);
  return 0;
}

int nearest_time_index(const PlotView* view, double time) {
  const int count = axis_length(view);
  int best = -1;
  double best_distance = 0;
  for (int k = 0; k < count; ++k) {
    const double distance = std::fabs(view->traces->time_axis[k] - time);
    // The strict comparison gives a tie to the earlier point: 1.5 between 1 and 2 minutes finds
    // the first. Without an axis the result is -1.
    if (best < 0 || distance < best_distance) {
      best = k;
      best_distance = distance;
    }
  }
  return best;
}

int time_index_at_column(const PlotView& view, int x) {
  if (view.x_mapping.kind != kLineSloped) return -1;
  // With 2 to 12 minutes drawn over columns 100 to 600, column 350 is minute 7, and the point
  // nearest to that is returned.
  return nearest_time_index(&view, line_inverse(view.x_mapping, x));
}

// Gives the target the source's relative abundance zoom while keeping the target's own full scale:
// if the source shows 0 to 250 of 1000, a target with full scale 2000 shows 0 to 500. Views on the
// same level are left alone unless both are at the top level, whose entry can change without the
// level changing.
void match_zoom_scales(const PlotView* source, PlotView* target) {
  const int a = std::clamp(source->zoom_level, 0, kTopZoomLevel);
  const int d = std::clamp(target->zoom_level, 0, kTopZoomLevel);
  const bool both_top = a == kTopZoomLevel && d == kTopZoomLevel;
  if (a == d && !both_top) return;
  ZoomEntry& entry = target->zoom[a];
  // A target on a lower level has no matching entry yet, so its current one is the starting point.
  // A target on a higher level goes back to the entry it already holds for the source's level.
  if (d < a || both_top) {
    const ZoomEntry& own = target->zoom[d];
    entry.full_scale = own.full_scale;
    entry.y_low = own.y_low;
    entry.y_high = own.y_high;
    entry.tic_full_scale = own.tic_full_scale;
    entry.tic_y_low = own.tic_y_low;
    entry.tic_y_high = own.tic_y_high;
    const ZoomEntry& from = source->zoom[a];
    const float f = both_top ? source->full_scale : from.full_scale;
    if (f > 0) {
      entry.y_low = entry.full_scale * (from.y_low / f);
      entry.y_high = entry.full_scale * (from.y_high / f);
    }
    if (from.tic_full_scale > 0) {
      entry.tic_y_low = entry.tic_full_scale * (from.tic_y_low / from.tic_full_scale);
      entry.tic_y_high = entry.tic_full_scale * (from.tic_y_high / from.tic_full_scale);
    }
  }
  // Without traced ions the TIC values become the visible scale.
  if (traced_ions(target) == 0) {
    target->y_low = entry.tic_y_low;
    target->y_high = entry.tic_y_high;
    target->full_scale = entry.full_scale = entry.tic_full_scale;
    return;
  }
  target->y_low = entry.y_low;
  target->y_high = entry.y_high;
  target->full_scale = entry.full_scale;
}

// Type 0 only flips the shared setting and applies nothing; type 1 must follow for the views to
// change. Type 3 rescales the other view sets to their shown points if sharing is on, and repaints
// either way, as type 2 does.
void sync_time_scale(PlotView* view, int type) {
  if (view == nullptr || view->pane_kind != kPaneChromatogram) return;
  DisplayProgram& program = display_program();
  const PlotView* self = master_of(view);
  auto others = [&](auto visit) {
    for_each_view_set([&](PlotView& master) {
      if (&master != self) visit(master);
    });
  };
  switch (type) {
    case 0:
      program.same_time_scale = program.same_time_scale != 0 ? 0 : 1;
      return;
    case 1: {
      if (view->header == nullptr) return;
      double from = view->header->first_scan_time;
      double to = view->header->last_scan_time;
      // Widens to the union of the runs: 2 to 30 and 1 to 25 minutes give 1 to 30.
      others([&](PlotView& other) {
        if (other.header == nullptr) return;
        from = std::min<double>(from, other.header->first_scan_time);
        to = std::max<double>(to, other.header->last_scan_time);
      });
      const int on = program.same_time_scale != 0 ? 1 : 0;
      auto align = [&](PlotView& v) {
        if (v.header == nullptr) return;
        v.zoom[0].time_from = on != 0 ? from : v.header->first_scan_time;
        v.zoom[0].time_to = on != 0 ? to : v.header->last_scan_time;
        v.same_time_scale = on;
      };
      // Runs with sharing off as well, which is how each view set gets its own run's times back.
      align(*view);
      others(align);
      if (on == 0) return;
      const int level = std::clamp(view->zoom_level, 0, kTopZoomLevel);
      others([&](PlotView& other) {
        if (other.header == nullptr) return;
        // Must precede the level change below, because it reads the other view's old level to find
        // the scale to start from.
        match_zoom_scales(view, &other);
        other.zoom_level = level;
        ZoomEntry& entry = other.zoom[level];
        const ZoomEntry& mine = view->zoom[level];
        entry.time_from = mine.time_from;
        entry.time_to = mine.time_to;
        // Points are looked up on the other view's own axis, since the same time can fall on a
        // different scan number in another run.
        entry.first_point = nearest_time_index(&other, mine.time_from);
        entry.last_point = nearest_time_index(&other, mine.time_to);
      });
      repaint_data_windows();
      return;
    }
    case 3:
      if (program.same_time_scale != 0) others([](PlotView& other) { save_zoom_level(&other); });
      repaint_data_windows();
      return;
    case 2:
      repaint_data_windows();
      return;
    default:
      return;
  }
}
