// Tests of the chromatogram's mark strip: which mark a click hits, the component range bar, the
// marks drawn and the mark legend's text.
#include "main/display/target_marks.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <memory>

#include "main/display/chromatogram_traces.h"
#include "main/shell/tests/test_application.h"

namespace {

// Exercises the marks above a chromatogram's plot on a small synthetic chart where scans, minutes
// and pixels convert by simple sums. Most tests build a StripFixture, change its view or display
// state, call one function and compare its answer or the pixels it painted. Component marks take
// the first strip height above the plot top and target marks the next one, so many coordinates are
// written as kTop less one or two times kH.
constexpr int kTop = 40;  // plot top
constexpr int kH = 6;     // strip height: leading 2 + 2 + 2

// A chromatogram whose plot spans x 100-500 for 0-10 min (40 px a minute), 11 scans a minute.
struct StripFixture {
  // The view holds raw pointers to display and set, and set points into times, so a fixture must
  // be used in place: a copy's view would still point at the original's members.
  DisplayState display;
  PlotView view;
  std::vector<float> times;
  TraceSet set;

  StripFixture() {
    view.display = &display;
    view.pane_kind = kPaneChromatogram;
    view.plot_rect = {100, kTop, 500, 300};
    // Gives x = 100 + 40 * minutes, so 2 min falls at 180 and 5 min at 300.
    view.x_mapping = make_line(0.0, 100.0, 10.0, 500.0, 0);
    TextMetrics m;
    m.internal_leading = 2;
    m.external_leading = 2;
    // Needs plot_rect first, because the strip is placed upward from the plot top: 40 - 6 = 34.
    layout_mark_strip(view, m);
    for (int i = 0; i <= 110; ++i) times.push_back(i / 11.0f);
    set.point_count = static_cast<int>(times.size());
    // Taken only after the loop has filled times, since a later push_back could reallocate the
    // vector and leave this pointer dangling.
    set.time_axis = times.data();
    view.traces = &set;
    view.first_shown = 0;
    view.last_shown = set.point_count - 1;
  }

  // Keeps component_times, components and display_entries parallel, one element each per call, and
  // marks the new component as shown (0; tests set -1 to hide it). The mark's scan is the integer
  // midpoint, so 20-24 and 20-25 both give scan 22.
  void add_component(int first_scan, int last_scan) {
    auto entry = std::make_unique<ComponentEntry>();
    entry->first_scan = first_scan;
    entry->last_scan = last_scan;
    entry->scan = (first_scan + last_scan) / 2;
    // Must read the entry before the move below, which leaves the pointer null.
    view.component_times.push_back(times[entry->scan]);
    view.components.push_back(std::move(entry));
    view.display_entries.push_back(0);
    view.highest_component = static_cast<int>(view.components.size()) - 1;
  }
};

TEST(MarkStrip, HeightIsTheLeadingsPlusTwoAtLeastFour) {
  PlotView view;
  view.plot_rect.top = 50;
  TextMetrics m;
  layout_mark_strip(view, m);
  EXPECT_EQ(view.mark_strip_height, 4);
  // The sum is now 3 + 1 + 2 = 6, above the minimum, and the strip runs from 50 - 6 = 44 to the
  // plot top.
  m.internal_leading = 3;
  m.external_leading = 1;
  layout_mark_strip(view, m);
  EXPECT_EQ(view.mark_strip_height, 6);
  EXPECT_EQ(view.mark_strip_top, 44);
  EXPECT_EQ(view.mark_strip_bottom, 50);
}

TEST(MarkHit, ComponentRowsTargetRowsAndTheTargetWinsBoth) {
  StripFixture f;
  f.view.named_times = {2.0, 5.0};  // x 180 and 300
  f.view.named_count = 2;
  f.view.target_times = {5.0};
  f.view.target_count = 1;
  struct Case {
    const char* name;
    ViewPoint point;
    int index;
    MarkKind kind;
  };
  // With kTop 40 and kH 6, a component at x 180 is hit up to x 187 and missed at 188, and its rows
  // reach down to 41. Row 34 belongs to both bands, and there the target is answered.
  const Case cases[] = {
      {"component mark", {180, kTop - 2}, 0, kMarkComponent},
      {"h + 1 right of it", {180 + kH + 1, kTop}, 0, kMarkComponent},
      {"h + 2 right of it", {180 + kH + 2, kTop}, -1, kMarkNone},
      {"one below the plot top", {180, kTop + 1}, 0, kMarkComponent},
      {"two below the plot top", {180, kTop + 2}, -1, kMarkNone},
      {"component row under a target", {300, kTop}, 1, kMarkComponent},
      {"rows of both", {300, kTop - kH}, 0, kMarkTarget},
      {"target row", {301, kTop - 2 * kH}, 0, kMarkTarget},
      {"above the target rows", {300, kTop - 2 * kH - 2}, -1, kMarkNone},
      {"target row without a target", {180, kTop - 2 * kH}, -1, kMarkNone},
  };
  for (const Case& c : cases) {
    const MarkHit hit = mark_hit(c.point, f.view);
    EXPECT_EQ(hit.index, c.index) << c.name;
    EXPECT_EQ(hit.kind, c.kind) << c.name;
  }
  // The same point hit component 0 above, so the misses here come from the mode and the pane kind
  // alone.
  f.display.manual_mode = 1;
  EXPECT_EQ(mark_hit({180, kTop}, f.view).index, -1);
  f.display.manual_mode = 0;
  f.view.pane_kind = kPaneProfile;
  EXPECT_EQ(mark_hit({180, kTop}, f.view).index, -1);
}

TEST(MarkHit, TargetOnlySelectsTheFirstShownComponentHit) {
  StripFixture f;
  f.display.target_only = 1;
  f.display.target = 1;
  f.add_component(20, 24);  // scan 22: 2 min, x 180
  f.add_component(20, 25);  // the same scan, hidden
  f.add_component(60, 62);  // scan 61: x 321
  // With component 0 hidden, a click at x 180 must pass over it and find component 1, which has
  // the same scan.
  f.view.display_entries[0] = -1;
  // No component has this index, so the check for 1 below proves that the hit itself wrote the
  // selection.
  f.view.selected_component = -5;
  EXPECT_EQ(mark_hit({181, kTop}, f.view).index, 1);
  EXPECT_EQ(f.view.selected_component, 1);
  EXPECT_EQ(mark_hit({321, kTop - kH}, f.view).index, 2);
  EXPECT_EQ(f.view.selected_component, 2);
  EXPECT_EQ(mark_hit({250, kTop}, f.view).index, -1);
  // A miss leaves the earlier selection in place.
  EXPECT_EQ(f.view.selected_component, 2);
  f.display.target = 0;  // hidden components are hit too
  EXPECT_EQ(mark_hit({180, kTop}, f.view).index, 0);
}

TEST(ComponentRangeBar, SpansTheShownPartOfTheCurrentComponent) {
  struct Case {
    const char* name;
    int first_scan, last_scan, first_shown, last_shown;
    bool drawn;
    int left, right;
  };
  // Scan 11 is 1 min, x 140, and scan 33 is 3 min, x 220. Cutting at scan 22 moves an end to x
  // 180. Scan 13 lies at 147.3 and scan 14 at 150.9, which gives spans of 7 and 11 pixels; the
  // shorter one is not drawn.
  const Case cases[] = {
      {"whole", 11, 33, 0, 110, true, 140, 220},
      {"cut at the first shown", 11, 33, 22, 110, true, 180, 220},
      {"cut at the last shown", 11, 33, 0, 22, true, 140, 180},
      {"7 pixels", 11, 13, 0, 110, false, 0, 0},
      {"11 pixels", 11, 14, 0, 110, true, 140, 151},
      {"outside the shown range", 11, 33, 40, 110, false, 0, 0},
  };
  for (const Case& c : cases) {
    StripFixture f;
    f.add_component(c.first_scan, c.last_scan);
    f.view.current_component = 0;
    f.view.first_shown = c.first_shown;
    f.view.last_shown = c.last_shown;
    int left = 0, right = 0;
    ASSERT_EQ(component_range_span(f.view, left, right), c.drawn) << c.name;
    if (!c.drawn) continue;
    EXPECT_EQ(left, c.left) << c.name;
    EXPECT_EQ(right, c.right) << c.name;
  }
  StripFixture f;
  f.add_component(11, 33);
  // The same component gives a bar while it is shown, so the -1 entry alone suppresses it here.
  f.view.display_entries[0] = -1;
  int left = 0, right = 0;
  EXPECT_FALSE(component_range_span(f.view, left, right)) << "hidden";
  f.view.current_component = 1;
  EXPECT_FALSE(component_range_span(f.view, left, right)) << "no such component";
}

// Any colour but pure white counts as paint, which keeps the tests free of the marks' actual
// colours. The image must therefore be filled with white before drawing.
bool painted(const QImage& image, int x, int y) {
  return image.pixel(x, y) != qRgb(255, 255, 255);
}

TEST(MarkStrip, DrawsTargetsAboveComponentsInsideThePlotOnly) {
  StripFixture f;
  f.view.named_times = {2.0};         // x 180
  f.view.target_times = {5.0, 10.5};  // x 300 and 520, right of the plot
  f.view.named_count = 1;
  f.view.target_count = 2;
  f.view.highest_component = -1;
  QImage image(600, 320, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The painter lives in its own block so that painting has ended before the pixels are read.
    QPainter painter(&image);
    draw_mark_strip(painter, f.view);
  }
  EXPECT_TRUE(painted(image, 180, kTop)) << "component apex on the plot top";
  // x 175 on row 35: the mark widens upward from its apex on the plot top.
  EXPECT_TRUE(painted(image, 180 - kH + 1, kTop - kH + 1)) << "component's widest row";
  EXPECT_FALSE(painted(image, 180, kTop - kH - 1)) << "nothing above the component";
  EXPECT_TRUE(painted(image, 300, kTop - kH - 1)) << "target stem";
  EXPECT_TRUE(painted(image, 299, kTop - 2 * kH)) << "target's second stem line";
  EXPECT_TRUE(painted(image, 300 - kH / 2 - 2, kTop - 2 * kH - 1)) << "target's bar";
  // The target's stem stops above the component band, so row 35 stays white at its x.
  EXPECT_FALSE(painted(image, 300, kTop - kH + 1)) << "nothing under the target";
  for (int y = 0; y < kTop; ++y) EXPECT_FALSE(painted(image, 520, y)) << "right of the plot";

  QImage manual(600, 320, QImage::Format_RGB32);
  manual.fill(Qt::white);
  f.display.manual_mode = 1;
  {
    QPainter painter(&manual);
    draw_mark_strip(painter, f.view);
  }
  QImage white(600, 320, QImage::Format_RGB32);
  white.fill(Qt::white);
  // Comparing whole images shows that manual mode paints nothing anywhere, not just at the sampled
  // pixels.
  EXPECT_EQ(manual, white) << "manual mode";
}

TEST(MarkLegend, CountsDistinctNamedTimes) {
  struct Case {
    std::vector<double> times;
    int count;
  };
  // The last case counts 3 because the repeated 1.0 is not next to its equal. The count is one of
  // distinct times only when equal times are adjacent, as in a sorted list.
  const Case cases[] = {{{}, 0}, {{1.0, 1.0, 2.0, 2.0, 2.0, 3.0}, 3}, {{1.0, 2.0, 1.0}, 3}};
  for (const Case& c : cases) {
    PlotView view;
    view.named_times = c.times;
    view.named_count = static_cast<int>(c.times.size());
    EXPECT_EQ(distinct_named_times(view), c.count);
  }
}

class MarkLegendText : public ::testing::Test {
 protected:
  // Drawing text with QPainter needs a Qt GUI application, so one is started for the suite and
  // stopped after its last test.
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

TEST_F(MarkLegendText, MovesRightByItsText) {
  struct Case {
    int target_only;
    const char* text;
  };
  // The named times 1, 1 and 3 make 2 components, and target_only drops that part of the text.
  const Case cases[] = {{0, " 4 targets (  ), 2 components (  )"}, {1, " 4 targets (  )"}};
  for (const Case& c : cases) {
    StripFixture f;
    f.display.target_only = c.target_only;
    f.view.target_count = 4;
    f.view.named_times = {1.0, 1.0, 3.0};
    f.view.named_count = 3;
    TextMetrics m;
    m.height = 12;
    m.ascent = 10;
    // Seven pixels a character make the advance independent of installed fonts: the 15 characters
    // of the shorter text move x from 10 to 115.
    m.width = [](std::string_view text) { return 7 * static_cast<int>(text.size()); };
    QImage image(400, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    int x = 10;
    draw_mark_legend(painter, x, 5, m, f.view);
    EXPECT_EQ(x, 10 + 7 * static_cast<int>(std::strlen(c.text))) << c.text;
    // x is carried over from the first call, so an unchanged value shows that manual mode adds no
    // advance.
    f.display.manual_mode = 1;
    draw_mark_legend(painter, x, 5, m, f.view);
    EXPECT_EQ(x, 10 + 7 * static_cast<int>(std::strlen(c.text))) << "manual mode";
  }
}

}  // namespace
