// Tests of the abundance axis' ticks on the linear and the logarithmic scale.
#include "main/display/drawing/abundance_axis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// The height of 16 is the least tick distance the log tests expect, and the average width of 7
// gives the least margin of 5 x 7 = 35.
TextMetrics metrics() {
  TextMetrics m;
  m.height = 16;
  m.ascent = 13;
  m.descent = 3;
  m.average_char_width = 7;
  return m;
}

// The view points at the fixture's own ion table, so a copied fixture would still refer to the
// table of the one it was copied from.
struct AxisFixture {
  IonTraceTable ions;
  PlotView view;
  AxisFixture(int plot_height, float low, float high, int log) {
    // One traced ion makes the axis take the view's own abundance range; with none it takes the
    // zoom level's TIC range.
    ions.traced_count = 1;
    view.ion_table = &ions;
    view.pane_kind = kPaneChromatogram;
    view.plot_rect = {50, 0, 400, plot_height};
    view.y_low = low;
    view.y_high = high;
    view.full_scale = 1000;
    view.log_scale = log;
  }
  // Reads the ticks left in the view, so compute_abundance_ticks must have run first. Ticks
  // without a label are skipped.
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (int i = 0; i < view.tick_count; ++i)
      if (view.tick_labelled[i]) out.push_back(abundance_tick_label(view, i));
    return out;
  }
};

TEST(AbundanceTicks, LinearAxisReadsPercentOfFullScale) {
  struct Case {
    const char* name;
    int plot_height;
    float low, high;
    std::vector<std::string> labels;
    std::vector<int> rows;
  };
  // On 40 rows the quarters would be 10 pixels apart, less than the text height of 16, so only the
  // halves at 20 pixels stay. For 0 to 50 the top is 5 percent of the full scale of 1000, and the
  // quarters 3.75 and 1.25 read 3.8 and 1.2.
  const Case cases[] = {
      {"full range", 400, 0, 1000, {"100", "75", "50", "25", "0"}, {0, 100, 200, 300, 400}},
      {"too low for every tick", 40, 0, 1000, {"100", "50", "0"}, {0, 20, 40}},
      {"zoomed to 0-50", 400, 0, 50, {"5", "3.8", "2.5", "1.2", "0"}, {0, 100, 200, 300, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AxisFixture f(c.plot_height, c.low, c.high, 0);
    compute_abundance_ticks(f.view, metrics());
    EXPECT_EQ(f.labels(), c.labels);
    std::vector<int> rows(f.view.tick_positions, f.view.tick_positions + f.view.tick_count);
    EXPECT_EQ(rows, c.rows);
    // A linear axis has no decades, which -1 marks.
    EXPECT_EQ(f.view.last_major_tick, -1);
  }
}

TEST(AbundanceTicks, TicTakesTheZoomLevelsTicRangeWithoutIons) {
  AxisFixture f(400, 0, 1000, 0);
  f.ions.traced_count = 0;
  // The view's own range still ends at 1000, so a top label of 50 shows that the TIC range was
  // used.
  f.view.zoom[0].tic_y_high = 500;
  compute_abundance_ticks(f.view, metrics());
  EXPECT_EQ(f.labels(), (std::vector<std::string>{"50", "37.5", "25", "12.5", "0"}));
}

// The tolerance is relative and the comparison strict, so a percent of 0 would never be found.
bool has_tick(const PlotView& view, double percent) {
  for (int i = 0; i < view.tick_count; ++i)
    if (std::abs(view.tick_values[i] - percent) < percent * 1e-9) return true;
  return false;
}

TEST(AbundanceTicks, LogAxisHasDecadesAndMinorsApartByATextHeight) {
  // On 2000 rows the step from 90 to 100 percent still takes about 30 pixels, so every minor tick
  // has room.
  AxisFixture f(2000, 0, 1000, 1);
  compute_abundance_ticks(f.view, metrics());
  for (double decade : {100.0, 10.0, 1.0, 0.1}) {
    EXPECT_TRUE(has_tick(f.view, decade)) << decade;
    // Minor ticks are expected only below 100 percent, where the axis ends.
    for (int factor = 2; factor <= 9 && decade < 100; ++factor)
      EXPECT_TRUE(has_tick(f.view, factor * decade)) << factor << " x " << decade;
  }
  EXPECT_EQ(f.view.last_major_tick, 4);
  EXPECT_EQ(f.labels(), (std::vector<std::string>{"100", "10", "1", "0.1"}));
  for (int i = 0; i < f.view.tick_count; ++i)
    for (int j = i + 1; j < f.view.tick_count; ++j)
      EXPECT_GE(std::abs(f.view.tick_positions[i] - f.view.tick_positions[j]), 16) << i << "," << j;
}

TEST(AbundanceTicks, LogAxisOnALowPlotKeepsItsSpacing) {
  AxisFixture f(200, 0, 1000, 1);
  compute_abundance_ticks(f.view, metrics());
  EXPECT_TRUE(has_tick(f.view, 100));
  EXPECT_TRUE(has_tick(f.view, 0.1));
  // The tall plot's decades and minors make 28 ticks; at a distance of 16 pixels, 200 rows hold at
  // most 13, so minors must have been dropped.
  EXPECT_LT(f.view.tick_count, 20);
  for (int i = 0; i < f.view.tick_count; ++i)
    for (int j = i + 1; j < f.view.tick_count; ++j)
      EXPECT_GE(std::abs(f.view.tick_positions[i] - f.view.tick_positions[j]), 16);
}

TEST(AbundanceTicks, EmptyRangeOrPlotHasNoTicks) {
  // The first fixture has equal range ends, the second a plot whose top and bottom are both row 0.
  AxisFixture empty(400, 500, 500, 0);
  EXPECT_EQ(compute_abundance_ticks(empty.view, metrics()), 0);
  AxisFixture flat(0, 0, 1000, 0);
  EXPECT_EQ(compute_abundance_ticks(flat.view, metrics()), 0);
}

}  // namespace

// Metrics whose characters are narrower than their average: 4 pixels each.
TextMetrics narrow_metrics() {
  TextMetrics m = metrics();
  m.width = [](std::string_view text) { return 4 * static_cast<int>(text.size()); };
  return m;
}

// The width the labels of the fixture's range need: the widest and two average characters.
int label_width(AxisFixture& f, const TextMetrics& m) {
  // Fills the ticks that labels() reads. With "100" as the widest label the result is 4 x 3 + 14 =
  // 26, below the least margin of 35.
  compute_abundance_ticks(f.view, m);
  std::size_t widest = 0;
  for (const std::string& label : f.labels()) widest = std::max(widest, label.size());
  return 4 * static_cast<int>(widest) + 2 * m.average_char_width;
}

// The left margin: the labels' width, at least 5 average characters (35 pixels), or for the
// popup, which draws points only, at least its right margin; the plot and the frame move with
// it. A plot without height keeps its edges and answers 0.
TEST(AbundanceMargin, LabelsOrTheLeastMarginMoveThePlotsLeftEdge) {
  struct Case {
    const char* name;
    int points_only;
    int plot_height;
    float low;
    int pane_right;  // the frame ends at 400
    bool labels_wider;
    int least;
  };
  // For points only, the least margin is the pane's right edge less 400: 60 or 20 pixels. A range
  // of 999.9 to 1000 needs more decimals and so gives the wide labels.
  const Case cases[] = {
      {"short labels", 0, 400, 0, 460, false, 35},
      {"wide labels", 0, 400, 999.9f, 460, true, 35},
      {"points only, wide right margin", 1, 400, 0, 460, false, 60},
      {"points only, wide labels", 1, 400, 999.9f, 420, true, 20},
      {"no plot height", 1, 0, 0, 460, false, 0},
  };
  const TextMetrics m = narrow_metrics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AxisFixture f(c.plot_height, c.low, 1000, 0);
    f.view.pane_kind = kPaneUpperSpectrum;
    f.view.bars = 1;
    f.view.points_only = c.points_only;
    f.view.pane_rect = {10, 0, c.pane_right, c.plot_height + 30};
    // The frame starts on the plot's edges, so both left edges can be checked against one value.
    f.view.frame_rect = f.view.plot_rect;
    const int labels = c.plot_height > 0 ? label_width(f, m) : 0;
    // Checks that the case really exercises the side it is named for, labels or least margin,
    // before the result is compared.
    EXPECT_EQ(labels > c.least, c.labels_wider) << labels;
    const int margin = c.plot_height > 0 ? std::max(labels, c.least) : 0;
    EXPECT_EQ(popup_axis_margin(f.view, m), margin);
    // The margin counts from the pane's left edge at 10, so 35 puts the plot at 45; without a
    // margin the fixture's 50 stays.
    const int left = margin > 0 ? 10 + margin : 50;
    EXPECT_EQ(f.view.plot_rect.left, left);
    EXPECT_EQ(f.view.frame_rect.left, left);
  }
}

// Two spectrum panes take the wider margin; the display state keeps it.
TEST(AbundanceMargin, SpectrumPanesShareTheWiderMargin) {
  const TextMetrics m = narrow_metrics();
  DisplayState display;
  // Only the upper pane has wide labels; the lower one's need 26 pixels, so its edge can reach the
  // wide margin only by taking over the upper pane's.
  AxisFixture upper(400, 999.9f, 1000, 0);
  AxisFixture lower(400, 0, 1000, 0);
  for (AxisFixture* f : {&upper, &lower}) {
    f->view.bars = 1;
    f->view.display = &display;
    f->view.pane_rect = {10, 0, 420, 430};
    f->view.frame_rect = f->view.plot_rect;
  }
  const int wide = label_width(upper, m);
  // If the labels fitted the least margin, both panes would get 35 anyway and the checks below
  // would show nothing about sharing.
  ASSERT_GT(wide, 35);
  EXPECT_EQ(align_spectrum_axes(m, upper.view, lower.view), wide);
  EXPECT_EQ(upper.view.plot_rect.left, 10 + wide);
  EXPECT_EQ(lower.view.plot_rect.left, 10 + wide);
  EXPECT_EQ(lower.view.frame_rect.left, 10 + wide);
  EXPECT_EQ(display.extra_label_width, wide);
}
