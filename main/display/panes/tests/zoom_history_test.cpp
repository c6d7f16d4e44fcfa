// Tests of the zoom levels' abundance ranges, unzooming, scrolling and click positions.
#include "main/display/panes/zoom_history.h"

#include <gtest/gtest.h>

#include "main/display/views/view_set_table.h"

namespace {

// A chromatogram of 1000 points with a 100-pixel-high plot at rows 10-110 and columns 0-100;
// the trace mapping runs from 1000 at the top to 0 at the bottom.
struct ZoomFixture {
  // The view points at this member, so a copied fixture would still refer to the original's table;
  // the tests construct theirs in place.
  IonTraceTable ions;
  PlotView view;
  ZoomFixture() {
    view.pane_kind = kPaneChromatogram;
    view.ion_table = &ions;
    // One traced ion makes unzooming take the ions' full scale; the test that wants the TIC's sets
    // this to 0.
    ions.traced_count = 1;
    view.pane_rect = {0, 0, 150, 130};
    view.plot_rect = {0, 10, 100, 110};
    view.frame_rect = view.plot_rect;
    view.point_count = 1000;
    view.last_shown = 999;
    view.y_high = 1000;
    view.full_scale = 1000;
    // Row = 110 - 0.1 * abundance, so 1000 lands on row 10, 0 on row 110, and one row is worth 10
    // units.
    view.y_slopes[1] = -0.1;
    view.y_intercepts[1] = 110;
    // The order is first and last point, start and end time, then full scale, low and high for the
    // ions and the same three for the TIC.
    view.zoom[0] = {0, 999, 0.0, 10.0, 1000, 0, 1000, 5000, 0, 5000};
  }
};

// With 10 units per row, rows 60 and 35 give (110 - 60) * 10 = 500 and (110 - 35) * 10 = 750. Row
// 130 would give -200, which is raised to 0.
TEST(ZoomRowsToRange, SetsTheRangeBetweenTwoRows) {
  struct Case {
    const char* name;
    int row1, row2;
    float low, high;
  };
  const Case cases[] = {
      {"top to bottom keeps the range", 10, 110, 0, 1000},
      {"rows in either order", 60, 35, 500, 750},
      {"equal rows change nothing", 50, 50, 0, 1000},
      {"below the plot stops at 0", 100, 130, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per case, because the call writes its result into the view and the next case
    // must start from 0 to 1000 again.
    ZoomFixture f;
    zoom_rows_to_range(f.view, c.row1, c.row2);
    EXPECT_FLOAT_EQ(f.view.y_low, c.low);
    EXPECT_FLOAT_EQ(f.view.y_high, c.high);
  }
}

TEST(ZoomRowsToTicRange, CapsAtTheFullTicAndFillsTheNextLevel) {
  ZoomFixture f;
  // Mapping 0 is the TIC's: 0.02 rows per unit, so row 60 stands for 2500 and row 0 for 5500,
  // which the cap brings down to 5000.
  f.view.y_slopes[0] = -100.0 / 5000;
  f.view.y_intercepts[0] = 110;
  zoom_rows_to_tic_range(f.view, 0, 60);  // row 0 lies above the plot: beyond the full TIC
  EXPECT_FLOAT_EQ(f.view.zoom[1].tic_y_low, 2500);
  EXPECT_FLOAT_EQ(f.view.zoom[1].tic_y_high, 5000);
  // A value that no range here produces, so the check below shows that the entry was really
  // overwritten.
  f.view.zoom[2].tic_y_high = 77;
  f.view.zoom_level = 1;
  zoom_rows_to_tic_range(f.view, 40, 40);  // one value: the level below is taken
  EXPECT_FLOAT_EQ(f.view.zoom[2].tic_y_low, 2500);
  EXPECT_FLOAT_EQ(f.view.zoom[2].tic_y_high, 5000);
}

TEST(ZoomRowsToTicRange, EmptyFullTicRangeKeepsTheLevelBelowsRange) {
  // Level 0's TIC range is empty: every dragged value is capped to it, so the zoomed level takes
  // the range of the level below instead of the drag's.
  struct Case {
    int level;
    float below_low, below_high;
  };
  // Level 0 covers the case where the level below is itself the empty one; level 2 shows that the
  // range comes from the current level and not from level 0.
  const Case cases[] = {{0, 0, 0}, {2, 100, 400}};
  for (const Case& c : cases) {
    ZoomFixture f;
    f.view.zoom[0].tic_y_high = 0;
    f.view.zoom[c.level].tic_y_low = c.below_low;
    f.view.zoom[c.level].tic_y_high = c.below_high;
    // 7 and 9 occur in neither case, so leaving the next level unwritten would fail the checks.
    f.view.zoom[c.level + 1].tic_y_low = 7;
    f.view.zoom[c.level + 1].tic_y_high = 9;
    f.view.zoom_level = c.level;
    f.view.y_slopes[0] = -100.0 / 5000;
    f.view.y_intercepts[0] = 110;
    zoom_rows_to_tic_range(f.view, 30, 80);
    EXPECT_FLOAT_EQ(f.view.zoom[c.level + 1].tic_y_low, c.below_low) << c.level;
    EXPECT_FLOAT_EQ(f.view.zoom[c.level + 1].tic_y_high, c.below_high) << c.level;
    EXPECT_FLOAT_EQ(f.view.zoom[0].tic_y_high, 0) << "level 0 stays";
  }
}

// Level 2 falls back to level 1's stored numbers, then to the full run; the third call finds level
// 0 and reports false.
TEST(UnzoomOneLevel, StepsBackToStoredRanges) {
  ZoomFixture f;
  f.view.zoom[1] = {100, 299, 1.0, 3.0, 800, 50, 600, 4000, 0, 4000};
  f.view.zoom[2] = {150, 199, 1.5, 2.0, 300, 10, 200, 900, 0, 900};
  f.view.zoom_level = 2;
  f.view.first_shown = 150;
  f.view.last_shown = 199;
  ASSERT_TRUE(unzoom_one_level(f.view));
  EXPECT_EQ(f.view.zoom_level, 1);
  EXPECT_EQ(f.view.first_shown, 100);
  EXPECT_EQ(f.view.last_shown, 299);
  EXPECT_FLOAT_EQ(f.view.y_low, 50);
  EXPECT_FLOAT_EQ(f.view.y_high, 600);
  EXPECT_FLOAT_EQ(f.view.full_scale, 800);
  ASSERT_TRUE(unzoom_one_level(f.view));  // from level 1: the full run and its full scale
  EXPECT_EQ(f.view.first_shown, 0);
  EXPECT_EQ(f.view.last_shown, 999);
  EXPECT_FLOAT_EQ(f.view.y_low, 0);
  EXPECT_FLOAT_EQ(f.view.y_high, 1000);
  EXPECT_FALSE(unzoom_one_level(f.view));
}

// Level 0 takes its high from the chosen full scale, so with no traced ion both values become the
// TIC's 5000 instead of 1000.
TEST(UnzoomOneLevel, WithoutIonsTakesTheTicFullScale) {
  ZoomFixture f;
  f.ions.traced_count = 0;
  f.view.zoom_level = 1;
  unzoom_one_level(f.view);
  EXPECT_FLOAT_EQ(f.view.full_scale, 5000);
  EXPECT_FLOAT_EQ(f.view.y_high, 5000);
}

TEST(UnzoomAll, ReturnsToTheFullRunOnlyWhenZoomed) {
  ZoomFixture f;
  // A first point of 5 is out of place at level 0, so it reveals whether the call resets anything
  // there.
  f.view.first_shown = 5;
  unzoom_all(f.view);  // level 0: nothing
  EXPECT_EQ(f.view.first_shown, 5);
  // No entry is filled for levels 1 to 3, so passing through them would not matter here; the
  // result must come from the run itself.
  f.view.zoom_level = 4;
  unzoom_all(f.view);
  EXPECT_EQ(f.view.zoom_level, 0);
  EXPECT_EQ(f.view.first_shown, 0);
  EXPECT_EQ(f.view.last_shown, 999);
}

// 1000 points over 100 columns make 10 points per column, so column 50 gives 500 and column 25
// gives 250. The right edge itself, column 100, no longer belongs to the plot.
TEST(ClickPoint, AnswersMarkStripRightSideOrThePoint) {
  struct Case {
    const char* name;
    ViewPoint p;
    int answer;
  };
  const Case cases[] = {
      {"above the plot", {50, 5}, -2},
      {"right of the plot", {120, 50}, -1},
      {"at the plot's right edge", {100, 50}, -1},
      {"outside the pane", {200, 50}, -1},
      {"left edge", {0, 50}, 0},
      {"middle", {50, 60}, 500},
      {"below the plot, inside the pane", {25, 120}, 250},
  };
  ZoomFixture f;
  f.view.plot_rect.left = 10;
  f.view.plot_rect = {0, 10, 100, 110};
  for (const Case& c : cases) EXPECT_EQ(click_point(f.view, c.p), c.answer) << c.name;
}

// 100 scans over 100 columns put column 50 at position 50, and the range's first scan 400 makes
// that 450.
TEST(PositionToIndex, ProfileCountsFromItsRangesFirstScan) {
  ZoomFixture f;
  f.view.pane_kind = kPaneProfile;
  f.view.first_shown = 0;
  f.view.last_shown = 99;
  f.view.range_first_scan = 400;
  EXPECT_EQ(position_to_index(f.view, 50), 450);
  f.view.pane_kind = kPaneUpperSpectrum;
  EXPECT_EQ(position_to_index(f.view, 50), 0);
  // A plot without width has no columns to divide by, hence the -1.
  f.view.plot_rect.right = f.view.plot_rect.left;
  EXPECT_EQ(position_to_point(f.view, 50), -1);
}

TEST(ScrollZoomWindow, MovesBySixteenthsAndKeepsTheWidth) {
  ZoomFixture f;
  f.view.zoom_level = 1;
  f.view.zoom[1] = {500, 599, 5.0, 6.0, 1000, 0, 1000, 5000, 0, 5000};
  // The window is 100 points wide, so a step is 100 / 16 + 1 = 7 points: 500 becomes 507 and 599
  // becomes 606. The time moves by 1.0 / 16 = 0.0625.
  scroll_zoom_window(-1, 0, f.view);
  EXPECT_EQ(f.view.zoom[1].first_point, 507);
  EXPECT_EQ(f.view.last_shown, 606);
  EXPECT_NEAR(f.view.zoom[1].time_from, 5.0625, 1e-9);
  scroll_zoom_window(1, 0, f.view);
  EXPECT_EQ(f.view.first_shown, 500);
  // More steps than needed: the points reach their limit after 58 and the times after 64, so the
  // rest check that the window stays put at the end.
  for (int i = 0; i < 100; ++i) scroll_zoom_window(-1, 0, f.view);
  EXPECT_EQ(f.view.last_shown, 998);  // one point before the run's last
  EXPECT_EQ(f.view.first_shown, 899);
  EXPECT_NEAR(f.view.zoom[1].time_to, 10.0, 1e-9);
  // The way back takes 129 steps for the points and 144 for the times, so 200 are enough for both.
  for (int i = 0; i < 200; ++i) scroll_zoom_window(1, 0, f.view);
  EXPECT_EQ(f.view.first_shown, 0);
  EXPECT_NEAR(f.view.zoom[1].time_from, 0.0, 1e-9);
}

TEST(ScrollZoomWindow, CentresOnAComponentOutsideTheWindow) {
  ZoomFixture f;
  f.view.zoom_level = 1;
  f.view.zoom[1] = {100, 199, 1.0, 2.0, 1000, 0, 1000, 5000, 0, 5000};
  auto c = std::make_unique<ComponentEntry>();
  c->first_scan = 690;
  c->last_scan = 710;
  f.view.components.push_back(std::move(c));
  f.view.component_times = {7.0};
  scroll_zoom_window(0, 0, f.view);
  // The centre is scan 700, and the first point lies 100 / 2 + 1 = 51 before it; the width of 100
  // puts the last at 748.
  EXPECT_EQ(f.view.first_shown, 700 - 51);
  EXPECT_EQ(f.view.last_shown, 700 - 51 + 99);
  // The time window is centred by itself: 7.0 minus half the span of 1.0.
  EXPECT_NEAR(f.view.zoom[1].time_from, 6.5, 1e-9);
  scroll_zoom_window(0, 0, f.view);  // now inside: nothing moves
  EXPECT_EQ(f.view.first_shown, 649);
}

// Level 0's entry is the limit that the other levels are held to, so scrolling must leave it
// alone.
TEST(ScrollZoomWindow, LevelZeroDoesNothing) {
  ZoomFixture f;
  scroll_zoom_window(-1, 0, f.view);
  EXPECT_EQ(f.view.first_shown, 0);
  EXPECT_EQ(f.view.zoom[0].first_point, 0);
}

}  // namespace
