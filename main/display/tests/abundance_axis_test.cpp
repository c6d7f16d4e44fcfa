// Tests of the abundance axis' ticks on the linear and the logarithmic scale.
#include "main/display/abundance_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The height of 16 (ascent 13 plus descent 3) is the least distance between ticks that the tests
// below expect.
TextMetrics metrics() {
  TextMetrics m;
  m.height = 16;
  m.ascent = 13;
  m.descent = 3;
  m.average_char_width = 7;
  return m;
}

// The view keeps the address of the ion table beside it, so a copied fixture would still point
// into the old one. The plot starts at row 0, which makes a tick's row its distance from the top:
// the high end is at 0 and the low end at plot_height.
struct AxisFixture {
  IonTraceTable ions;
  PlotView view;
  AxisFixture(int plot_height, float low, float high, int log) {
    ions.traced_count = 1;
    view.ion_table = &ions;
    view.pane_kind = kPaneChromatogram;
    view.plot_rect = {50, 0, 400, plot_height};
    view.y_low = low;
    view.y_high = high;
    view.full_scale = 1000;
    view.log_scale = log;
  }
  // Ticks without a label are skipped, so the list can be shorter than tick_count.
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
  // The labels are percent of the full scale of 1000, not of the visible range: a zoom to 50 has 5
  // at its top, and its quarters 3.75 and 1.25 are rounded to one decimal. On 40 rows five ticks
  // would stand 10 apart, less than the text height of 16, so every second one goes and the rest
  // stand 20 apart.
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
    EXPECT_EQ(f.view.last_major_tick, -1);
  }
}

// With no traced ion the range comes from the zoom level and not from y_high: 500 of 1000 puts 50
// at the top where y_high would have given 100.
TEST(AbundanceTicks, TicTakesTheZoomLevelsTicRangeWithoutIons) {
  AxisFixture f(400, 0, 1000, 0);
  f.ions.traced_count = 0;
  f.view.zoom[0].tic_y_high = 500;
  compute_abundance_ticks(f.view, metrics());
  EXPECT_EQ(f.labels(), (std::vector<std::string>{"50", "37.5", "25", "12.5", "0"}));
}

// The tolerance is relative to the value, so 0.1 is held to the same precision as 100 in spite of
// floating-point rounding.
bool has_tick(const PlotView& view, double percent) {
  for (int i = 0; i < view.tick_count; ++i)
    if (std::abs(view.tick_values[i] - percent) < percent * 1e-9) return true;
  return false;
}

TEST(AbundanceTicks, LogAxisHasDecadesAndMinorsApartByATextHeight) {
  AxisFixture f(2000, 0, 1000, 1);
  compute_abundance_ticks(f.view, metrics());
  for (double decade : {100.0, 10.0, 1.0, 0.1}) {
    EXPECT_TRUE(has_tick(f.view, decade)) << decade;
    // The minors are 2 to 9 times a decade; the decade 100 has none because it is the top of the
    // axis.
    for (int factor = 2; factor <= 9 && decade < 100; ++factor)
      EXPECT_TRUE(has_tick(f.view, factor * decade)) << factor << " x " << decade;
  }
  EXPECT_EQ(f.view.last_major_tick, 4);
  EXPECT_EQ(f.labels(), (std::vector<std::string>{"100", "10", "1", "0.1"}));
  for (int i = 0; i < f.view.tick_count; ++i)
    for (int j = i + 1; j < f.view.tick_count; ++j)
      EXPECT_GE(std::abs(f.view.tick_positions[i] - f.view.tick_positions[j]), 16) << i << "," << j;
}

// All minors of the tall plot would make at least 28 ticks, 4 decades and 3 times 8 minors. Ticks
// 16 rows apart cannot fit that often in 200 rows, so minors have to go while the end decades
// stay.
TEST(AbundanceTicks, LogAxisOnALowPlotKeepsItsSpacing) {
  AxisFixture f(200, 0, 1000, 1);
  compute_abundance_ticks(f.view, metrics());
  EXPECT_TRUE(has_tick(f.view, 100));
  EXPECT_TRUE(has_tick(f.view, 0.1));
  EXPECT_LT(f.view.tick_count, 20);
  for (int i = 0; i < f.view.tick_count; ++i)
    for (int j = i + 1; j < f.view.tick_count; ++j)
      EXPECT_GE(std::abs(f.view.tick_positions[i] - f.view.tick_positions[j]), 16);
}

// A range with equal ends and a plot of height 0 would both leave nothing to divide by when values
// are turned into rows; each must return a count of 0.
TEST(AbundanceTicks, EmptyRangeOrPlotHasNoTicks) {
  AxisFixture empty(400, 500, 500, 0);
  EXPECT_EQ(compute_abundance_ticks(empty.view, metrics()), 0);
  AxisFixture flat(0, 0, 1000, 0);
  EXPECT_EQ(compute_abundance_ticks(flat.view, metrics()), 0);
}

}  // namespace
