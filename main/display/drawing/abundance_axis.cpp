// The ticks and labels of a pane's abundance axis, on the linear or the logarithmic scale.
#include "main/display/drawing/abundance_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "main/display/drawing/axis_labels.h"
#include "main/display/drawing/plot_geometry.h"

namespace {

// Works out which abundance ticks fit on a pane, how they are labelled and how much left margin
// the labels need. The range is taken from the view, candidate ticks are offered in order of
// importance, and those that fit are stored in the view's tick arrays. The label and margin
// functions read those arrays, so a label is valid only for the latest tick computation. Two panes
// can be given one common margin so that their axes line up.
constexpr double kPercentBase = 100.0;  // abundances are shown in percent of the full scale
constexpr int kMostTicks = 100;
constexpr int kMinorFactors[] = {2, 3, 4, 6, 7, 8, 9};
constexpr int kLeastMarginChars = 5;  // least left margin of a pane with a data set

struct AxisRange {
  double low = 0, high = 0, full = 100, offset = 0;
  int log = 0;
  double top = 0, bottom = 0;

  // Puts high at the top row and low at the bottom. With transformed bounds 0 and 200, top 10 and
  // bottom 110, a transformed 50 lands on row 85. The bounds must differ, which
  // compute_abundance_ticks checks first.
  double row(double abundance) const {
    const double lo = log_transform(low, offset, log);
    const double hi = log_transform(high, offset, log);
    const double v = log_transform(abundance, offset, log);
    return top + (hi - v) * (bottom - top) / (hi - lo);
  }
};

AxisRange range_of(const PlotView& view) {
  AxisRange r;
  r.low = view.y_low;
  r.high = view.y_high;
  r.full = view.full_scale > 0 ? view.full_scale : kPercentBase;
  r.log = view.log_scale;
  r.top = view.plot_rect.top;
  r.bottom = view.plot_rect.bottom;
  r.offset = view.trace_statistics[0][1];
  if (view.bars) {
    if (r.log) r.full = view.full_scale_copy > 0 ? view.full_scale_copy : kPercentBase;
  } else if (view.pane_kind == kPaneChromatogram &&
             (view.ion_table == nullptr || view.ion_table->traced_count <= 0)) {
    const ZoomEntry& level = view.zoom[std::clamp(view.zoom_level, 0, kTopZoomLevel)];
    r.low = level.tic_y_low;
    r.high = level.tic_y_high;
    r.offset = view.trace_statistics[0][0];
  }
  return r;
}

// Ticks are first come, first served: one taken early keeps its place and blocks later ones
// nearby, so callers offer the important ones first.
class TickList {
 public:
  TickList(PlotView& view, double height) : view_(view), height_(height) { view_.tick_count = 0; }
  // Takes a tick unless one already taken lies closer than the text height.
  bool take(double percent, double row) {
    if (view_.tick_count >= kMostTicks) return false;
    for (int i = 0; i < view_.tick_count; ++i)
      if (std::abs(view_.tick_positions[i] - row) < height_) return false;
    const int i = view_.tick_count++;
    view_.tick_positions[i] = static_cast<int>(std::lround(row));
    view_.tick_values[i] = percent;
    view_.tick_labelled[i] = 1;
    return true;
  }

 private:
  PlotView& view_;
  double height_;
};

}  // namespace

int compute_abundance_ticks(PlotView& view, const TextMetrics& m) {
  const AxisRange r = range_of(view);
  view.tick_count = 0;
  view.last_major_tick = -1;
  if (r.high - r.low <= 0 || r.bottom <= r.top) return 0;
  TickList ticks(view, m.height);
  int decimals = axis_label_decimals(r.high, r.low, r.full);
  if (!r.log) {
    // Five candidates from top to bottom at quarters of the range. With text height 12 on rows 0
    // to 40 they fall 10 apart, so only those at rows 0, 20 and 40 are kept.
    for (int k = 0; k <= 4; ++k) {
      const double v = r.low + (r.high - r.low) * (1.0 - k / 4.0);
      ticks.take(v / r.full * kPercentBase, r.row(v));
    }
  } else {
    const double low_pct = r.low / r.full * kPercentBase;
    const double high_pct = r.high / r.full * kPercentBase;
    // The cast drops the fraction: a span of 99.5 percent gives k = 1 and a base of 10, a span of
    // 100 gives a base of 100.
    const int k = static_cast<int>(std::log10(high_pct - low_pct));
    const double base = std::pow(10.0, k);
    const int decades = std::max(k - 2, 0) + static_cast<int>(log_transform(r.full, r.offset, 1) /
                                                              (1000.0 * std::log(10.0)));
    auto offer = [&](double pct) {
      const double abundance = pct * r.full / kPercentBase;
      if (abundance >= r.low && abundance <= r.high) ticks.take(pct, r.row(abundance));
    };
    // Powers of ten go first, then the fives, then the other factors, so the rounder values win
    // the space. With base 100 and three decades the first pass offers 100, 10, 1 and 0.1.
    for (int d = 0; d <= decades; ++d) offer(base / std::pow(10.0, d));
    // Ticks with an index below this count are powers of ten, and only those get labels.
    view.last_major_tick = view.tick_count;
    for (int d = 0; d <= decades + 1; ++d) offer(5 * base / std::pow(10.0, d));
    for (int f : kMinorFactors)
      for (int d = 0; d <= decades + 1; ++d) offer(f * base / std::pow(10.0, d));
    // A narrow range may hold no such value. From 41 to 48 percent the base is 1, and steps of 1
    // from 41 up are offered, then finer ones where room is left.
    if (view.tick_count <= 1) {
      for (int d = 0; d < 3; ++d) {
        const double step = base / std::pow(10.0, d);
        for (double pct = std::ceil(low_pct / step) * step; pct <= high_pct; pct += step)
          offer(pct);
      }
    }
    for (int i = 0; i < view.tick_count; ++i) view.tick_labelled[i] = i < view.last_major_tick;
    double smallest = 0;
    for (int i = 0; i < view.tick_count; ++i)
      if (view.tick_values[i] > 0 && (smallest == 0 || view.tick_values[i] < smallest))
        smallest = view.tick_values[i];
    // Values below 1 percent need more decimals: 0.05 has a logarithm of about -1.3, which gives
    // 2.
    if (smallest > 0 && std::log10(smallest) < 0)
      decimals = std::max(decimals, static_cast<int>(std::abs(std::log10(smallest))) + 1);
  }
  view.tick_decimals = distinct_tick_decimals(decimals, view.tick_count, view.tick_values);
  return view.tick_count;
}

std::string abundance_tick_label(const PlotView& view, int i) {
  std::string text = format_decimals(view.tick_values[i], view.tick_decimals);
  strip_trailing_zeros(text);
  return text;
}

// Recomputes the view's ticks as a side effect; two average characters are added as padding even
// if no tick is labelled.
int abundance_label_width(PlotView& view, const TextMetrics& m) {
  compute_abundance_ticks(view, m);
  int widest = 0;
  for (int i = 0; i < view.tick_count; ++i)
    if (view.tick_labelled[i])
      widest = std::max(widest, m.text_width(abundance_tick_label(view, i)));
  return widest + 2 * m.average_char_width;
}

int popup_axis_margin(PlotView& view, const TextMetrics& m) {
  if (view.plot_rect.bottom <= view.plot_rect.top) return 0;
  // With points_only the left margin is at least as wide as the one on the right.
  const int least = view.points_only ? view.pane_rect.right - view.frame_rect.right
                                     : kLeastMarginChars * m.average_char_width;
  const int margin = std::max(least, abundance_label_width(view, m));
  view.plot_rect.left = view.frame_rect.left = view.pane_rect.left + margin;
  return margin;
}

int align_spectrum_axes(const TextMetrics& m, PlotView& upper, PlotView& lower) {
  // A pane without height reports 0, so it does not affect the common margin, and the loop below
  // leaves its rectangles alone.
  const int margin = std::max(popup_axis_margin(upper, m), popup_axis_margin(lower, m));
  for (PlotView* pane : {&upper, &lower}) {
    if (pane->plot_rect.bottom <= pane->plot_rect.top) continue;
    pane->plot_rect.left = pane->frame_rect.left = pane->pane_rect.left + margin;
  }
  if (upper.display != nullptr) upper.display->extra_label_width = margin;
  return margin;
}
