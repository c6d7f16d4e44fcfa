// Tests of the m/z labels over the bars of a spectrum pane.
#include "main/display/spectra/spectrum_bar_labels.h"

#include <gtest/gtest.h>

namespace {

// Checks which bars get an m/z label, where it stands and what it says, then the step of the m/z
// axis and the marker for frozen ranges. The label tests share one set of font metrics and one
// plot rectangle, so the pixel results do not depend on an installed font.
TextMetrics metrics() {
  TextMetrics m;
  m.height = 16;
  m.ascent = 13;
  m.descent = 3;
  m.internal_leading = 3;
  m.average_char_width = 7;
  return m;
}

const ViewRect kLabelPlot{40, 50, 440, 250};
constexpr int kNoBar = 250;  // the plot bottom

std::vector<int> labelled_points(const std::vector<BarLabel>& labels) {
  std::vector<int> out;
  for (const BarLabel& l : labels) out.push_back(l.point);
  return out;
}

TEST(BarLabels, ChoosesTheBarsThatKeepTheirLabelsApart) {
  struct Case {
    const char* name;
    double pixels_per_point;
    std::vector<int> bar_tops;
    std::vector<int> labelled;
  };
  // At 6 pixels per point the bars of points 2 and 4 are 12 pixels apart, too close for two
  // labels; top 100 is higher on screen than 150, so point 2 wins. At 40 they are 80 apart and
  // both fit.
  const Case cases[] = {
      {"two peaks two slots apart: the taller", 6, {kNoBar, kNoBar, 100, kNoBar, 150}, {2}},
      {"the same peaks far apart both", 40, {kNoBar, kNoBar, 100, kNoBar, 150}, {2, 4}},
      {"the leftmost bar never", 40, {60, kNoBar, kNoBar}, {}},
      {"points without a bar never", 40, {kNoBar, kNoBar, kNoBar}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto labels =
        place_bar_labels(metrics(), kLabelPlot, 30, c.pixels_per_point, 100, 0, c.bar_tops);
    EXPECT_EQ(labelled_points(labels), c.labelled);
  }
}

TEST(BarLabels, LabelOverTheAxisMovesRightOfIt) {
  // Point 1 stands 6 pixels right of the axis bar; its 27-pixel label would cover it.
  const auto labels = place_bar_labels(metrics(), kLabelPlot, 30, 6, 100, 0, {kNoBar, 120});
  ASSERT_EQ(labelled_points(labels), (std::vector<int>{1}));
  EXPECT_GE(labels[0].x, kLabelPlot.left + 2 + 2);
  EXPECT_EQ(labels[0].bottom, 119);
}

TEST(BarLabels, TextIsTheRealMzWithTheOffset) {
  const auto plain = place_bar_labels(metrics(), kLabelPlot, 30, 40, 40, 0, {kNoBar, kNoBar, 90});
  const auto shifted = place_bar_labels(metrics(), kLabelPlot, 30, 40, 40, 1, {kNoBar, kNoBar, 90});
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(shifted.size(), 1u);
  // The m/z is first m/z plus point plus offset: 40 + 2 + 0 here, 40 + 2 + 1 below.
  EXPECT_EQ(plain[0].text, "42");
  EXPECT_EQ(shifted[0].text, "43");
  EXPECT_EQ(point_mz(40, 2, 1), 43);
}

TEST(MzAxisStep, FirstStepLongerThanALabel) {
  struct Case {
    int width;
    double s;
    int step;
  };
  // The step times the pixels per m/z must exceed the width: at 20 a step of 1 gives exactly 20,
  // which is not enough. At 0.05 even 200 spans just 10 pixels, so the largest step is taken as it
  // is.
  const Case cases[] = {{20, 25, 1}, {20, 20, 5}, {20, 3, 10}, {20, 0.5, 50}, {20, 0.05, 200}};
  for (const Case& c : cases) EXPECT_EQ(mz_axis_step(c.width, c.s), c.step) << c.s;
}

TEST(ZoomMarker, NamesTheFrozenRanges) {
  struct Case {
    int freeze_mz, freeze_abundance;
    const char* marker;
  };
  const Case cases[] = {{0, 0, ""}, {1, 0, "[x]"}, {0, 1, "[y]"}, {1, 1, "[xy]"}};
  for (const Case& c : cases) {
    PlotView view;
    view.freeze_mz = c.freeze_mz;
    view.freeze_abundance = c.freeze_abundance;
    EXPECT_STREQ(zoom_marker(view), c.marker) << c.freeze_mz << c.freeze_abundance;
  }
}

}  // namespace
