// Tests of segment clipping and the logarithmic abundance scale.
#include "main/display/drawing/plot_geometry.h"

#include <gtest/gtest.h>

#include "main/display/chromatogram/chromatogram_traces.h"

namespace {

// Checks the geometry that places data in a plot: cutting segments at the plot's edges, finding
// where two segments cross, and turning abundances into pixel rows and back. set_y_mapping stores
// a slope and an intercept in the view, and plot_to_abundance later reads them to undo the
// mapping. The tests therefore run both directions and expect the starting value again. On the log
// scale this works only when both directions use the same offset.
const ViewRect kPlot{0, 0, 100, 100};

TEST(ClipSegment, KeepsOnlyPartsWithTwoDistinctPoints) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    int visible;
    double cx1, cy1, cx2, cy2;  // clipped ends when visible
  };
  // The corner case runs along x + y = 0 and meets the plot only at (0, 0), a single point, so it
  // counts as invisible. The clipped ends need not keep the order of the input: the segment from
  // (10, 20) to (30, 40) comes back with (30, 40) first.
  const Case cases[] = {
      {"wholly outside", 120, 10, 150, 80, 0, 0, 0, 0, 0},
      {"touches one corner only", -50, 50, 50, -50, 0, 0, 0, 0, 0},
      {"vertical through the plot", 50, -20, 50, 120, 1, 50, 0, 50, 100},
      {"both ends inside", 10, 20, 30, 40, 1, 30, 40, 10, 20},
      {"diagonal across", -10, -10, 110, 110, 1, 0, 0, 100, 100},
  };
  const ClipRect clip = make_clip_rect(kPlot);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineSegment s = make_line(c.x1, c.y1, c.x2, c.y2, 0);
    ASSERT_EQ(clip_segment(clip, s), c.visible);
    // The clipped ends are compared only for a visible segment; the zeros in the other rows are
    // fillers.
    if (!c.visible) continue;
    EXPECT_DOUBLE_EQ(s.clipped_x1, c.cx1);
    EXPECT_DOUBLE_EQ(s.clipped_y1, c.cy1);
    EXPECT_DOUBLE_EQ(s.clipped_x2, c.cx2);
    EXPECT_DOUBLE_EQ(s.clipped_y2, c.cy2);
  }
}

TEST(ClipSegment, HorizontalLineEndingInsideMeetsTheRightEdge) {
  // A horizontal segment is parallel to the top and bottom edges; only the right edge cuts it.
  LineSegment s = make_line(50, 50, 150, 50, 0);
  // The cut at the right edge, 120, comes back as the first end, and the end inside the plot, 50,
  // as the second.
  ASSERT_EQ(clip_segment(make_clip_rect({0, 0, 120, 100}), s), 1);
  EXPECT_DOUBLE_EQ(s.clipped_x1, 120);
  EXPECT_DOUBLE_EQ(s.clipped_x2, 50);
}

TEST(IntersectSegments, ParallelAndVerticalPairsNeverMeet) {
  double x = 0, y = 0;
  EXPECT_FALSE(intersect_segments(make_line(0, 0, 10, 10, 0), make_line(0, 5, 10, 15, 0), x, y));
  EXPECT_FALSE(intersect_segments(make_line(3, 0, 3, 10, 0), make_line(3, 2, 3, 8, 0), x, y));
  ASSERT_TRUE(intersect_segments(make_line(0, 0, 10, 10, 0), make_line(4, 0, 4, 10, 0), x, y));
  EXPECT_DOUBLE_EQ(x, 4);
  EXPECT_DOUBLE_EQ(y, 4);
  // The lines y = x and x = 4 would cross at (4, 4), but the second segment starts at y = 5, so
  // the crossing lies outside it and does not count.
  EXPECT_FALSE(intersect_segments(make_line(0, 0, 10, 10, 0), make_line(4, 5, 4, 10, 0), x, y));
}

TEST(LogTransform, ScalesAbundanceAndReadsBack) {
  EXPECT_DOUBLE_EQ(log_transform(0, 0, 1), 0);
  // The scale is 1000 * ln(1 + abundance) when the offset is 0: 1000 * ln(101) = 4615.1. The added
  // 1 keeps an abundance of 0 at 0.
  EXPECT_NEAR(log_transform(100, 0, 1), 4615.1, 0.05);
  EXPECT_DOUBLE_EQ(log_transform(100, 0, 0), 100);
  EXPECT_DOUBLE_EQ(log_transform(5, 1000, 1), 0);  // below the offset's share
  PlotView view;
  // With slope 1 and intercept 0 a row equals the transformed value, so the read-back exercises
  // only the inverse of the log scale.
  view.y_slopes[1] = 1;
  view.y_intercepts[1] = 0;
  EXPECT_NEAR(plot_to_abundance(view, log_transform(100, 0, 1), 0, 1, 1), 100, 1e-9);
  view.trace_statistics[0][1] = 50;  // the second log offset
  const double y = log_transform(4000, 50, 1);
  EXPECT_NEAR(plot_to_abundance(view, y, 0, 1, 1), 4000, 1e-6);
  EXPECT_DOUBLE_EQ(plot_to_abundance(view, 1e9, 0, 1, 1), 0);  // beyond the largest abundance
}

TEST(SetYMapping, MapsTheUsesRangeOntoThePlotAndStoresIt) {
  struct Case {
    const char* name;
    int use, index, log;
    double offset;
    float low, high;  // the pane's range; use 3 takes level 2's TIC range 0..5000
    int result;
    double slope;  // pixels per unit of the (transformed) value
  };
  const double log100 = log_transform(100, 0, 1);
  // Rows grow downwards, so slopes are negative. The plot is 100 rows high: a range of 1000 gives
  // -100 / 1000 = -0.1, and the TIC range of 5000 gives -0.02. An empty or inverted range is
  // refused with 0.
  const Case cases[] = {
      {"bars, linear", kMappingBars, 1, 0, 0, 0, 1000, 1, -0.1},
      {"traces from 200", kMappingTraces, 1, 0, 0, 200, 1200, 1, -0.1},
      {"TIC range of the zoom level", kMappingTicRange, 0, 0, 0, 0, 1, 1, -0.02},
      {"log scale", kMappingTraces, 1, 1, 0, 0, 100, 1, -100 / log100},
      {"empty range", kMappingTraces, 1, 0, 0, 500, 500, 0, 0},
      {"inverted range", kMappingBars, 1, 0, 0, 500, 400, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotView view;
    view.plot_rect = {20, 10, 120, 110};
    view.first_shown = 10;
    view.last_shown = 59;
    view.log_scale = c.log;
    view.y_low = c.low;
    view.y_high = c.high;
    view.zoom_level = 2;
    // The TIC case gives the pane's own range as 0 to 1, which would yield a slope of -100, so the
    // expected -0.02 can only come from this zoom level.
    view.zoom[2].tic_y_high = 5000;
    LineSegment points, mapping;
    ASSERT_EQ(set_y_mapping(view, c.use, c.index, c.offset, points, mapping), c.result);
    // There are two places for a stored mapping: index 0 uses the first, and a positive index uses
    // the second.
    const int stored = c.index > 0 ? 1 : 0;
    if (!c.result) {
      // A refused range leaves the slope at its initial 0.
      EXPECT_EQ(view.y_slopes[stored], 0);
      continue;
    }
    EXPECT_NEAR(mapping.slope, c.slope, 1e-12);
    EXPECT_DOUBLE_EQ(view.y_slopes[stored], mapping.slope);
    EXPECT_DOUBLE_EQ(view.y_intercepts[stored], mapping.intercept);
    EXPECT_EQ(view.y_slopes[1 - stored], 0) << "the other mapping stays";
    // The range's ends land on the plot's top and bottom rows.
    const double high = c.use == kMappingTicRange ? 5000 : c.high;
    const double low = c.use == kMappingTicRange ? 0 : c.low;
    EXPECT_NEAR(line_value(mapping, log_transform(high, c.offset, c.log)), 10, 1e-9);
    EXPECT_NEAR(line_value(mapping, log_transform(low, c.offset, c.log)), 110, 1e-9);
    // 50 shown points: point 1 at the plot's left, point 51 at its right.
    EXPECT_NEAR(line_value(points, 1), 20, 1e-12);
    // Points are counted from 1 within the shown range, not by their index in the data. The step
    // is (120 - 20) / 50 = 2 pixels, so the last shown point, 50, falls at 118, one step before
    // the right edge.
    EXPECT_NEAR(line_value(points, 51), 120, 1e-12);
  }
}

// Top and bottom are both 50, so every abundance would fall on one row and no row could be turned
// back into an abundance.
TEST(SetYMapping, FailsWithoutPlotHeight) {
  PlotView view;
  view.plot_rect = {0, 50, 100, 50};
  view.y_high = 100;
  LineSegment points, mapping;
  EXPECT_EQ(set_y_mapping(view, kMappingBars, 0, 0, points, mapping), 0);
}

TEST(SetYMapping, RowsReadBackThroughTheStoredLogMapping) {
  // The read-out and the zoom rows turn rows into abundances through the stored mapping.
  PlotView view;
  view.plot_rect = {0, 10, 100, 110};
  view.log_scale = 1;
  view.y_low = 0;
  view.y_high = 10000;
  // This must equal the offset of 50 passed to set_y_mapping below, because plot_to_abundance
  // takes the offset from the view and not from an argument.
  view.trace_statistics[0][1] = 50;  // the second log offset
  LineSegment points, mapping;
  ASSERT_EQ(set_y_mapping(view, kMappingTraces, 1, 50, points, mapping), 1);
  // Row 10 is the top of the plot and must read back as y_high.
  EXPECT_NEAR(plot_to_abundance(view, 10, 0, 1, 1), 10000, 1e-6);
  const double row = line_value(mapping, log_transform(2500, 50, 1));
  EXPECT_NEAR(plot_to_abundance(view, row, 0, 1, 1), 2500, 1e-6);
}

}  // namespace
