// Tests of segment clipping and the logarithmic abundance scale.
#include "main/display/plot_geometry.h"

#include <gtest/gtest.h>

#include "main/display/chromatogram_traces.h"

namespace {

// Checks three pieces of plot geometry against hand-worked numbers: cutting a segment to a
// rectangle, finding where two segments cross, and the logarithmic scale with its inverse. In the
// clipping tests make_clip_rect turns a rectangle into clip edges, and clip_segment leaves the cut
// ends in the segment passed to it. The scale test feeds log_transform's result back through
// plot_to_abundance, which must undo it under the same offset.
const ViewRect kPlot{0, 0, 100, 100};

TEST(ClipSegment, KeepsOnlyPartsWithTwoDistinctPoints) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    int visible;
    double cx1, cy1, cx2, cy2;  // clipped ends when visible
  };
  // The order of the clipped ends is part of the expectation: a segment wholly inside comes back
  // with its ends swapped, (30, 40) first, while the two that cross the whole plot keep their
  // direction.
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
  ASSERT_EQ(clip_segment(make_clip_rect({0, 0, 120, 100}), s), 1);
  // The edge crossing comes first and the inside end second, so x1 is 120 although the line starts
  // at 50.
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
  // The carrier lines cross at (4, 4), but the vertical segment starts at y 5.
  EXPECT_FALSE(intersect_segments(make_line(0, 0, 10, 10, 0), make_line(4, 5, 4, 10, 0), x, y));
}

TEST(LogTransform, ScalesAbundanceAndReadsBack) {
  EXPECT_DOUBLE_EQ(log_transform(0, 0, 1), 0);
  // This agrees with 1000 * ln(100 + 1) = 4615.12.
  EXPECT_NEAR(log_transform(100, 0, 1), 4615.1, 0.05);
  EXPECT_DOUBLE_EQ(log_transform(100, 0, 0), 100);
  EXPECT_DOUBLE_EQ(log_transform(5, 1000, 1), 0);  // below the offset's share
  PlotView view;
  view.y_slopes[1] = 1;
  view.y_intercepts[1] = 0;
  EXPECT_NEAR(plot_to_abundance(view, log_transform(100, 0, 1), 0, 1, 1), 100, 1e-9);
  view.trace_statistics[0][1] = 50;  // the second log offset
  const double y = log_transform(4000, 50, 1);
  EXPECT_NEAR(plot_to_abundance(view, y, 0, 1, 1), 4000, 1e-6);
  EXPECT_DOUBLE_EQ(plot_to_abundance(view, 1e9, 0, 1, 1), 0);  // beyond the largest abundance
}

}  // namespace
