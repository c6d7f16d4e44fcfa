// Straight-line mappings, segment clipping and the logarithmic abundance scale of the panes.
#include "main/display/drawing/plot_geometry.h"

#include <algorithm>
#include <cmath>

#include "main/display/chromatogram/chromatogram_traces.h"

namespace {

constexpr double kLogScale = 1000.0;         // plot units per natural-log unit
constexpr double kLogOffsetFactor = 0.99;    // share of the offset's logarithm taken off
constexpr double kLargestAbundance = 2.0e9;  // abundances from the log scale stay below this

// The two ends may come in either order and both count as within, so a segment drawn right to left
// is tested the same way.
bool within(double v, double a, double b) {
  return v >= std::min(a, b) && v <= std::max(a, b);
}

// The right and bottom sides are exclusive: a rectangle from 10 to 20 is widened to 9 and 21, so x
// = 9 and x = 20 are inside but 21 is not.
bool inside(const ClipRect& clip, double x, double y) {
  return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
}

}  // namespace

bool intersect_segments(const LineSegment& a, const LineSegment& b, double& x, double& y) {
  if (a.kind == kLineSloped && b.kind == kLineSloped) {
    // Parallel lines never meet here, even when they lie on top of each other; this also keeps the
    // division below away from zero.
    if (a.slope == b.slope) return false;
    x = (b.intercept - a.intercept) / (a.slope - b.slope);
    y = a.slope * x + a.intercept;
    // Testing x alone is enough, since y follows from x on both sloped lines.
    return within(x, a.x1, a.x2) && within(x, b.x1, b.x2);
  }
  if (a.kind == kLineVertical && b.kind == kLineVertical) return false;
  const LineSegment& sloped = a.kind == kLineSloped ? a : b;
  const LineSegment& vertical = a.kind == kLineSloped ? b : a;
  // Leaves only one sloped and one vertical segment; a segment of another kind meets nothing.
  if (sloped.kind != kLineSloped || vertical.kind != kLineVertical) return false;
  x = vertical.x1;
  y = sloped.slope * x + sloped.intercept;
  return within(x, sloped.x1, sloped.x2) && within(y, vertical.y1, vertical.y2);
}

ClipRect make_clip_rect(const ViewRect& r) {
  ClipRect clip;
  clip.edges[0] = make_line(r.left, r.bottom, r.right, r.bottom, 0);
  clip.edges[1] = make_line(r.left, r.top, r.right, r.top, 0);
  clip.edges[2] = make_line(r.left, r.top, r.left, r.bottom, 0);
  clip.edges[3] = make_line(r.right, r.top, r.right, r.bottom, 0);
  clip.left = r.left - 1.0;
  clip.top = r.top - 1.0;
  clip.right = r.right + 1.0;
  clip.bottom = r.bottom + 1.0;
  return clip;
}

// Collects up to two points, first the ends that lie inside, then crossings with the edges. With
// both ends inside, the edges are not tested at all.
int clip_segment(const ClipRect& clip, LineSegment& segment) {
  double xs[2] = {};
  double ys[2] = {};
  int found = 0;
  if (inside(clip, segment.x1, segment.y1)) {
    xs[found] = segment.x1;
    ys[found++] = segment.y1;
  }
  if (inside(clip, segment.x2, segment.y2)) {
    xs[found] = segment.x2;
    ys[found++] = segment.y2;
  }
  for (int e = 0; e < 4 && found < 2; ++e) {
    double x = 0;
    double y = 0;
    if (!intersect_segments(segment, clip.edges[e], x, y)) continue;
    // An end lying exactly on an edge is found again as a crossing; counting it twice would give a
    // clipped segment of no length and hide the real second crossing.
    if (found == 1 && x == xs[0] && y == ys[0]) continue;
    xs[found] = x;
    ys[found++] = y;
  }
  segment.clipped = found == 2 ? 1 : 0;
  if (!segment.clipped) return 0;
  // The ends are stored in reverse order of finding: with both ends inside, the first clipped end
  // is the segment's second end.
  segment.clipped_x1 = xs[1];
  segment.clipped_y1 = ys[1];
  segment.clipped_x2 = xs[0];
  segment.clipped_y2 = ys[0];
  return 1;
}

double log_transform(double abundance, double log_offset, int log_flag) {
  if (!log_flag) return abundance;
  // With an offset of 9 the amount taken off is 990 ln 10, about 2280, so an abundance of 9 lands
  // near 23 and one of 99 near 2326. Adding 1 keeps the logarithm of 0 defined.
  const double r = std::max(log_offset, 0.0);
  const double v = kLogScale * std::log(std::max(abundance, 0.0) + 1.0) -
                   kLogOffsetFactor * kLogScale * std::log(r + 1.0);
  return v > 0 ? v : 0.0;
}

int set_y_mapping(PlotView& view, int use, int index, double log_offset, LineSegment& points,
                  LineSegment& y_mapping) {
  y_mapping.bars = view.bars;
  double low = view.y_low;
  double high = view.y_high;
  if (use == kMappingTicRange) {
    const ZoomEntry& level = view.zoom[std::clamp(view.zoom_level, 0, kTopZoomLevel)];
    low = level.tic_y_low;
    high = level.tic_y_high;
  }
  low = log_transform(low, log_offset, view.log_scale);
  high = log_transform(high, log_offset, view.log_scale);
  const ViewRect& plot = view.plot_rect;
  // Tested after the transform because a log range lying wholly below the offset collapses to 0.
  // The view then keeps its earlier slope and intercept.
  if (plot.top >= plot.bottom || high - low <= 0) return 0;
  // Rows grow downwards, so the slope is negative: 0 to 1000 over rows 0 to 400 gives slope -0.4
  // and intercept 400.
  y_mapping = make_line(high, plot.top, low, plot.bottom, view.bars);
  const int stored = index > 0 ? 1 : 0;
  view.y_slopes[stored] = y_mapping.slope;
  view.y_intercepts[stored] = y_mapping.intercept;
  const int shown = view.last_shown - view.first_shown + 1;
  // Ending at n + 1 gives the last point a full step of its own before the plot's right edge.
  points = make_line(1, plot.left, shown + 1, plot.right, view.bars);
  set_x_mapping(&view);
  return 1;
}

double plot_to_abundance(const PlotView& view, double y, double linear_value, int log_flag,
                         int index) {
  const int i = index > 0 ? 1 : 0;
  double v = linear_value;
  if (view.y_slopes[i] != 0) v = (y - view.y_intercepts[i]) / view.y_slopes[i];
  if (!log_flag) return v;
  // The inverse holds only if the mapping was built with this same statistic as its log offset.
  const double r = std::max(static_cast<double>(view.trace_statistics[0][i]), 0.0);
  v = std::max(v, 0.0) + kLogOffsetFactor * kLogScale * std::log(r + 1.0);
  const double x = std::exp(v / kLogScale) - 1.0;
  // A result out of range becomes 0 and is not cut to the limit; this also catches an exponential
  // that overflowed.
  return x > 0 && x < kLargestAbundance ? x : 0.0;
}
