// Tests of the pane switches, the division of a data window into panes and the plot areas.
#include "main/display/panes/pane_layout.h"

#include <gtest/gtest.h>

#include <memory>

#include "main/display/views/tests/wired_view_set.h"

namespace {

// A font of 16-pixel lines: ascent 13, descent 3, internal leading 3, external leading 1, and
// 7 pixels a character.
TextMetrics fixture_metrics() {
  TextMetrics m;
  m.height = 16;
  m.ascent = 13;
  m.descent = 3;
  m.internal_leading = 3;
  m.external_leading = 1;
  m.average_char_width = 7;
  return m;
}

// A font whose sizes follow its pixel size, as the fitting asks for them.
TextMetrics metrics_of_size(int size) {
  // The divisions are in whole numbers: size 15 gives descent 3, ascent 12 and character width 7.
  // The ascent is taken as the rest, so ascent and descent add up to the height at each size.
  TextMetrics m;
  m.height = size;
  m.descent = size / 5;
  m.ascent = size - m.descent;
  m.average_char_width = size / 2;
  return m;
}

TEST(CountVisiblePanes, ModesAndRequestsDecideThePanes) {
  struct Case {
    const char* name;
    int manual, tic_chart, target;
    int requested[4];
    int shown;
    int effective[4];
  };
  // A 1 hides a pane, so `shown` is the number of zeros in `effective`: manual mode turns four
  // zeros into {0, 1, 0, 1} and leaves 2. A target hides the last entry but brings a hidden third
  // one back. When all four are requested hidden, one returns all the same: the first, or the
  // second while the TIC chart is off.
  const Case cases[] = {
      {"all shown", 0, 1, 0, {0, 0, 0, 0}, 4, {0, 0, 0, 0}},
      {"manual mode", 1, 1, 0, {0, 0, 0, 0}, 2, {0, 1, 0, 1}},
      {"TIC chart off", 0, 0, 0, {0, 0, 0, 0}, 3, {1, 0, 0, 0}},
      {"target on", 0, 1, 1, {0, 0, 0, 0}, 3, {0, 0, 0, 1}},
      {"profile and scan hidden, scan shown again", 0, 1, 1, {0, 1, 1, 0}, 2, {0, 1, 0, 1}},
      {"profile and scan hidden without target", 0, 1, 0, {0, 1, 1, 0}, 2, {0, 1, 1, 0}},
      {"everything hidden", 0, 1, 0, {1, 1, 1, 1}, 1, {0, 1, 1, 1}},
      {"everything hidden, TIC chart off", 0, 0, 0, {1, 1, 1, 1}, 1, {1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WiredViewSet f;
    f.display.manual_mode = c.manual;
    f.display.tic_chart = c.tic_chart;
    f.display.target = c.target;
    std::copy(std::begin(c.requested), std::end(c.requested), f.display.requested_panes);
    EXPECT_EQ(count_visible_panes(f.master), c.shown);
    // count_visible_panes fills effective_panes while it counts, so these entries mean something
    // only after the call above.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.display.effective_panes[i], c.effective[i]) << i;
  }
}

TEST(LayoutPlotArea, LeavesRoomForLabelsByPaneKind) {
  const TextMetrics m = fixture_metrics();
  struct Case {
    const char* name;
    int kind, bars, printing;
    ViewRect area;
    ViewRect plot, frame;
    int baseline;
  };
  // Line height 17; " Off " is 35 pixels and "WWW" 21 wide.
  const Case cases[] = {
      {"bars", kPaneLowerSpectrum, 1, 0, {0, 0, 400, 200}, {0, 44, 351, 176}, {0, 23, 362, 177}, 4},
      {"chromatogram",
       kPaneChromatogram,
       0,
       0,
       {0, 0, 400, 200},
       {0, 26, 400, 176},
       {0, 0, 400, 200},
       3},
      {"profile on screen",
       kPaneProfile,
       0,
       0,
       {0, 100, 400, 300},
       {0, 125, 265, 276},
       {0, 125, 300, 277},
       103},
      {"profile printed",
       kPaneProfile,
       0,
       1,
       {0, 100, 400, 300},
       {0, 125, 365, 276},
       {0, 125, 365, 277},
       103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotView pane;
    pane.pane_kind = c.kind;
    pane.bars = c.bars;
    pane.printing = c.printing;
    pane.window_rect = {300, 100, 400, 300};  // the docked panel
    // A stale hit rectangle is planted here so that the last check shows the layout clears it.
    pane.hit_rect = {1, 2, 3, 4};
    EXPECT_EQ(layout_plot_area(pane, m, c.area), 0);
    const ViewRect& p = pane.plot_rect;
    EXPECT_EQ((std::array{p.left, p.top, p.right, p.bottom}),
              (std::array{c.plot.left, c.plot.top, c.plot.right, c.plot.bottom}));
    const ViewRect& f = pane.frame_rect;
    EXPECT_EQ((std::array{f.left, f.top, f.right, f.bottom}),
              (std::array{c.frame.left, c.frame.top, c.frame.right, c.frame.bottom}));
    EXPECT_EQ(pane.label_baseline, c.baseline);
    EXPECT_EQ(pane.tick_length, 7);
    EXPECT_EQ(pane.hit_rect.right, 0);
  }
}

TEST(LayoutPlotArea, ReportsAreaTooShortForAPlot) {
  const TextMetrics m = fixture_metrics();
  PlotView pane;
  pane.pane_kind = kPaneChromatogram;
  // The chromatogram loses 26 pixels above and 24 below, so an area of 40 leaves nothing for the
  // plot. The result 1 means too short.
  EXPECT_EQ(layout_plot_area(pane, m, {0, 0, 400, 40}), 1);
  EXPECT_TRUE(pane_needs_frame(pane, m));
  EXPECT_EQ(layout_plot_area(pane, m, {0, 0, 400, 1}), 0);   // an empty band is not too short
  // Of 66 pixels 16 remain, just the text height, which is still too short; 67 leaves 17 and
  // passes. The comparison is therefore strict.
  EXPECT_EQ(layout_plot_area(pane, m, {0, 0, 400, 66}), 1);  // plot of exactly one text height
  EXPECT_EQ(layout_plot_area(pane, m, {0, 0, 400, 67}), 0);
  // pane_needs_frame is asked about the plot area the latest layout left in the pane, so it has to
  // follow the call it is meant to judge.
  EXPECT_FALSE(pane_needs_frame(pane, m));
}

// An array lets one EXPECT_EQ compare the four edges and print them when they differ.
std::array<int, 4> band(const PlotView& v) {
  return {v.pane_rect.left, v.pane_rect.top, v.pane_rect.right, v.pane_rect.bottom};
}

TEST(LayoutPanes, TwoDataSetsWithAllPanesGiveFiveEqualBands) {
  WiredViewSet active, other;
  active.master.data_set_slot = 1;
  other.master.data_set_slot = 0;
  active.display.requested_panes[0] = other.display.requested_panes[0] = 0;
  // The flag is set in the active set alone, before the layout, so that finding it in the other
  // set proves it was carried over.
  active.upper.log_scale = 1;
  PaneLayoutInput in;
  // The client's right and bottom are inclusive: 400 and 499 make 401 columns and 500 rows, or 100
  // rows for each of the five bands.
  in.client = {0, 0, 400, 499};
  in.panel_width = 80;
  in.panel_min_width = 120;
  in.other_data_set = &other.master;
  // One call on the active set also places the other set's chromatogram. The slots decide the
  // order, not which set is active.
  const PaneLayout out = layout_panes(active.master, in);
  EXPECT_EQ(band(other.master), (std::array{0, 0, 401, 100}));  // slot 0 first
  EXPECT_EQ(band(active.master), (std::array{0, 100, 401, 200}));
  EXPECT_EQ(band(active.profile), (std::array{0, 200, 401, 300}));
  EXPECT_EQ(band(active.upper), (std::array{0, 300, 401, 400}));
  EXPECT_EQ(band(active.lower), (std::array{0, 400, 401, 500}));
  EXPECT_EQ(out.panel.right - out.panel.left, 120);  // at least the minimum width
  // The panel begins where the profile's band begins.
  EXPECT_EQ(out.panel.top, 200);
  EXPECT_EQ(other.upper.log_scale, 1);  // the other data set shares the spectrum log scale
}

TEST(LayoutPanes, ProfileKeepsThePanelsMinimumHeight) {
  WiredViewSet f;
  PaneLayoutInput in;
  // Four equal bands of the 300 rows would be 75 high. The profile takes the panel's minimum of
  // 120 instead, and the remaining 180 are shared as 60 each.
  in.client = {0, 0, 400, 299};
  in.toolbar_height = 0;
  in.panel_width = 100;
  in.panel_min_height = 120;
  const PaneLayout out = layout_panes(f.master, in);
  EXPECT_EQ(band(f.master), (std::array{0, 0, 401, 60}));
  EXPECT_EQ(band(f.profile), (std::array{0, 60, 401, 180}));
  EXPECT_EQ(band(f.upper), (std::array{0, 180, 401, 240}));
  EXPECT_EQ(band(f.lower), (std::array{0, 240, 401, 300}));
  // The panel takes the last 100 of 401 columns, from 301, and ends with the profile's band at
  // 180.
  EXPECT_EQ(out.panel.left, 301);
  EXPECT_EQ(out.panel.bottom, 180);
  // The layout also stores the panel in the profile's window_rect, which is where layout_plot_area
  // reads how far the plot may reach.
  EXPECT_EQ(f.profile.window_rect.left, 301);
}

TEST(LayoutPanes, HiddenPaneGetsAnEmptyBandAndTheLastReachesTheBottom) {
  WiredViewSet f;
  f.display.requested_panes[kPaneProfileIndex] = 1;
  PaneLayoutInput in;
  // Below the toolbar 281 rows remain for three panes. Each gets 93, and the last also takes the 2
  // left over, from 206 to 301.
  in.client = {0, 0, 300, 300};
  in.toolbar_height = 20;
  in.panel_width = 90;
  const PaneLayout out = layout_panes(f.master, in);
  EXPECT_EQ(out.toolbar.bottom, 20);
  EXPECT_EQ(band(f.master), (std::array{0, 20, 301, 113}));
  // A hidden pane keeps its place in the order with top equal to bottom.
  EXPECT_EQ(band(f.profile), (std::array{0, 113, 301, 113}));
  EXPECT_EQ(band(f.upper), (std::array{0, 113, 301, 206}));
  EXPECT_EQ(band(f.lower), (std::array{0, 206, 301, 301}));
  EXPECT_GT(out.panel.left, 301);  // moved beyond the right edge
}

TEST(FitPaneFont, WindowTooSmallForAnyPlotEndsAtFivePixels) {
  WiredViewSet f;
  PaneLayoutInput in;
  in.client = {0, 0, 200, 59};  // 15-pixel bands
  in.panel_width = 50;
  layout_panes(f.master, in);
  // No size fits bands this low, so the fitting stops at its lower limit instead of going on
  // shrinking.
  EXPECT_EQ(fit_pane_font(f.master, 15, metrics_of_size), kSmallestPanePixels);
  // The metrics must be those of the size the fitting ended with, as the panes still hold the plot
  // areas laid out for it.
  const TextMetrics m = metrics_of_size(kSmallestPanePixels);
  for (const PlotView* pane : {&f.master, &f.profile, &f.upper, &f.lower})
    EXPECT_TRUE(pane_needs_frame(*pane, m)) << pane->pane_kind;
}

TEST(FitPaneFont, RoomyWindowKeepsTheUsersFontSize) {
  WiredViewSet f;
  PaneLayoutInput in;
  // The 900 rows give bands of 225, where the first size tried already fits.
  in.client = {0, 0, 900, 899};
  in.panel_width = 100;
  layout_panes(f.master, in);
  EXPECT_EQ(fit_pane_font(f.master, 15, metrics_of_size), 15);
}

TEST(FitPaneFont, ShrinksUntilEveryPlotIsTallerThanTheText) {
  WiredViewSet f;
  PaneLayoutInput in;
  in.client = {0, 0, 900, 239};  // 60-pixel bands
  in.panel_width = 100;
  layout_panes(f.master, in);
  const int size = fit_pane_font(f.master, 15, metrics_of_size);
  // Both limits are excluded, so the test can pass neither with the starting size nor with the
  // smallest one.
  EXPECT_LT(size, 15);
  EXPECT_GT(size, kSmallestPanePixels);
  for (const PlotView* pane : {&f.master, &f.profile, &f.upper, &f.lower})
    EXPECT_FALSE(pane_needs_frame(*pane, metrics_of_size(size))) << pane->pane_kind;
  // One pixel more would leave some pane too short.
  int too_short = 0;
  for (const PlotView* pane : {&f.master, &f.profile, &f.upper, &f.lower}) {
    // A fresh view takes the trial layout, so the fitted panes stay untouched. It carries over the
    // kind, the bars flag and the panel rectangle, on which the plot area depends.
    PlotView probe;
    probe.pane_kind = pane->pane_kind;
    probe.bars = pane->bars;
    probe.window_rect = pane->window_rect;
    too_short |= layout_plot_area(probe, metrics_of_size(size + 1), pane->pane_rect);
  }
  // One pane that is too short is enough, since the font is common to the panes; `|=` keeps that
  // result through the loop.
  EXPECT_EQ(too_short, 1);
}

}  // namespace
