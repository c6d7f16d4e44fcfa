// Tests of the ion legend's placement and its hit test.
#include "main/display/ion_legend.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaceIonLegend, EqualValuesStackFromTheTop) {
  const int m = 10;
  const std::vector<int> rows = place_ion_legend(std::vector<int>(9, 0), 0, 400, m);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], m);
  for (int k = 1; k < 9; ++k) EXPECT_EQ(rows[k] - rows[k - 1], 2 * m + 1) << k;
}

TEST(PlaceIonLegend, LabelsMoveTowardTheirTracesWithoutOverlapping) {
  const int m = 5;
  // Traces end at rows 150, 40 and 152: the lowest label reaches its row, the one above stops
  // a box height (11 pixels) above it.
  const std::vector<int> rows = place_ion_legend({150, 40, 152}, 0, 200, m);
  EXPECT_EQ(rows[1], 40);
  EXPECT_EQ(rows[2], 152);
  EXPECT_EQ(rows[0], 141);
  // No room: a 30-pixel plot takes one label of three.
  const std::vector<int> few = place_ion_legend({5, 10, 15}, 0, 30, m);
  EXPECT_EQ(few, (std::vector<int>{5, -1, -1}));
}

TEST(LegendHit, ColumnTicBoxAndIonBoxes) {
  PlotView view;
  view.plot_rect = {40, 20, 300, 200};
  view.pane_rect = {0, 0, 360, 220};
  IonTraceTable table;
  table.traced_count = 2;
  table.entries[0].legend_box = {310, 2, 340, 20};
  table.entries[1] = {};
  table.entries[1].selected_mz = 73;
  table.entries[1].legend_box = {310, 40, 340, 60};
  table.entries[2].selected_mz = 147;
  table.entries[2].legend_box = {310, 61, 340, 81};
  struct Case {
    ViewPoint p;
    int answer;
  };
  const Case cases[] = {
      {{320, 10}, -2}, {{320, 50}, 73}, {{320, 70}, 147}, {{320, 150}, -3}, {{100, 100}, 0}};
  for (const Case& c : cases) EXPECT_EQ(legend_hit(c.p, view, table), c.answer) << c.p.y;
  table.traced_count = 0;
  EXPECT_EQ(legend_hit({320, 50}, view, table), 0);
  table.traced_count = 10;
  EXPECT_EQ(legend_hit({320, 50}, view, table), 0);
}

}  // namespace
