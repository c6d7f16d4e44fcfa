// Tests of the chromatogram's mark strip: which mark a click hits, the component range bar, the
// marks drawn and the mark legend's text.
#include "main/display/chromatogram/target_marks.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <memory>

#include "jobs/dialogs/tests/test_application.h"
#include "main/display/chromatogram/chromatogram_traces.h"

namespace {

constexpr int kTop = 40;  // plot top
constexpr int kH = 6;     // strip height: leading 2 + 2 + 2

// A chromatogram whose plot spans x 100-500 for 0-10 min (40 px a minute), 11 scans a minute.
struct StripFixture {
  // The view points at display and set, and set points into times, so the fixture must stay in
  // place and times must not grow after construction.
  DisplayState display;
  PlotView view;
  std::vector<float> times;
  TraceSet set;

  StripFixture() {
    view.display = &display;
    view.pane_kind = kPaneChromatogram;
    view.plot_rect = {100, kTop, 500, 300};
    // A time t stands at x = 100 + 40 * t, so scan i stands at 100 + 40 * i / 11: scan 22 at 180
    // and scan 55 at 300.
    view.x_mapping = make_line(0.0, 100.0, 10.0, 500.0, 0);
    TextMetrics m;
    m.internal_leading = 2;
    m.external_leading = 2;
    // The strip is measured upward from the plot top, so plot_rect has to be set first. It covers
    // rows 34 to 40 here.
    layout_mark_strip(view, m);
    // Both ends are included, giving 111 points with scan 110 at exactly 10 minutes.
    for (int i = 0; i <= 110; ++i) times.push_back(i / 11.0f);
    set.point_count = static_cast<int>(times.size());
    set.time_axis = times.data();
    view.traces = &set;
    view.first_shown = 0;
    view.last_shown = set.point_count - 1;
  }

  void add_component(int first_scan, int last_scan) {
    auto entry = std::make_unique<ComponentEntry>();
    entry->first_scan = first_scan;
    entry->last_scan = last_scan;
    // The apex is the middle scan rounded down, so ranges 20-24 and 20-25 both give scan 22.
    entry->scan = (first_scan + last_scan) / 2;
    view.component_times.push_back(times[entry->scan]);
    view.components.push_back(std::move(entry));
    // Times, components and display entries are parallel lists and must grow together. An entry of
    // 0 means shown; tests hide a component by setting -1.
    view.display_entries.push_back(0);
    view.highest_component = static_cast<int>(view.components.size()) - 1;
  }
};

// Leadings of 0 give 0 + 0 + 2 = 2, which is raised to 4; leadings of 3 and 1 give 6. The strip
// ends at the plot top, so it starts at 50 - 6 = 44.
TEST(MarkStrip, HeightIsTheLeadingsPlusTwoAtLeastFour) {
  PlotView view;
  view.plot_rect.top = 50;
  TextMetrics m;
  layout_mark_strip(view, m);
  EXPECT_EQ(view.mark_strip_height, 4);
  m.internal_leading = 3;
  m.external_leading = 1;
  layout_mark_strip(view, m);
  EXPECT_EQ(view.mark_strip_height, 6);
  EXPECT_EQ(view.mark_strip_top, 44);
  EXPECT_EQ(view.mark_strip_bottom, 50);
}

// Component marks answer from the strip's top row to one row below the plot top, and target marks
// in the rows above that. Row kTop - kH belongs to both and the target wins it. Sideways a mark
// reaches h + 1 = 7 pixels, so x 187 hits the mark at 180 and x 188 misses. Without component
// entries, the index counts the named times.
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
  f.display.manual_mode = 1;
  EXPECT_EQ(mark_hit({180, kTop}, f.view).index, -1);
  // Manual mode goes off again so that the profile pane alone explains the next miss.
  f.display.manual_mode = 0;
  f.view.pane_kind = kPaneProfile;
  EXPECT_EQ(mark_hit({180, kTop}, f.view).index, -1);
}

// In this mode a hit also stores its index in selected_component, while a miss leaves the
// selection alone.
TEST(MarkHit, TargetOnlySelectsTheFirstShownComponentHit) {
  StripFixture f;
  f.display.target_only = 1;
  f.display.target = 1;
  f.add_component(20, 24);  // scan 22: 2 min, x 180
  f.add_component(20, 25);  // the same scan, hidden
  f.add_component(60, 62);  // scan 61: x 321
  f.view.display_entries[0] = -1;
  // A value no hit can give shows that the click itself writes the selection.
  f.view.selected_component = -5;
  // Components 0 and 1 share x 180. The hidden one is passed over, so the answer is 1 and not the
  // first match in the list.
  EXPECT_EQ(mark_hit({181, kTop}, f.view).index, 1);
  EXPECT_EQ(f.view.selected_component, 1);
  EXPECT_EQ(mark_hit({321, kTop - kH}, f.view).index, 2);
  EXPECT_EQ(f.view.selected_component, 2);
  EXPECT_EQ(mark_hit({250, kTop}, f.view).index, -1);
  EXPECT_EQ(f.view.selected_component, 2);
  f.display.target = 0;  // hidden components are hit too
  EXPECT_EQ(mark_hit({180, kTop}, f.view).index, 0);
}

// The bar runs between the x positions of the component's first and last scans, cut to the shown
// range: scans 11 and 33 give 140 and 220, and a cut at scan 22 gives 180. Bars that are too short
// are dropped: scan 13 stands at 147, 7 pixels on, and scan 14 at 151, 11 pixels on.
TEST(ComponentRangeBar, SpansTheShownPartOfTheCurrentComponent) {
  struct Case {
    const char* name;
    int first_scan, last_scan, first_shown, last_shown;
    bool drawn;
    int left, right;
  };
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
    // Without a bar the two positions carry no meaning, so they are not compared.
    if (!c.drawn) continue;
    EXPECT_EQ(left, c.left) << c.name;
    EXPECT_EQ(right, c.right) << c.name;
  }
  StripFixture f;
  f.add_component(11, 33);
  f.view.display_entries[0] = -1;
  int left = 0, right = 0;
  EXPECT_FALSE(component_range_span(f.view, left, right)) << "hidden";
  // The list holds one component, so index 1 is just past its end and must be refused before it is
  // looked up.
  f.view.current_component = 1;
  EXPECT_FALSE(component_range_span(f.view, left, right)) << "no such component";
}

// Tests fill their images with white first, so any other colour counts as drawn whatever pen was
// used.
bool painted(const QImage& image, int x, int y) {
  return image.pixel(x, y) != qRgb(255, 255, 255);
}

TEST(MarkStrip, DrawsTargetsAboveComponentsInsideThePlotOnly) {
  StripFixture f;
  f.view.named_times = {2.0};         // x 180
  f.view.target_times = {5.0, 10.5};  // x 300 and 520, right of the plot
  f.view.named_count = 1;
  f.view.target_count = 2;
  // With no component entries, the component marks are drawn from the named times.
  f.view.highest_component = -1;
  QImage image(600, 320, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner scope ends the painter, so the drawing is complete before pixels are read.
    QPainter painter(&image);
    draw_mark_strip(painter, f.view);
  }
  EXPECT_TRUE(painted(image, 180, kTop)) << "component apex on the plot top";
  // The component mark points down and widens by one pixel a row: five rows above its apex it
  // reaches five pixels to the left.
  EXPECT_TRUE(painted(image, 180 - kH + 1, kTop - kH + 1)) << "component's widest row";
  EXPECT_FALSE(painted(image, 180, kTop - kH - 1)) << "nothing above the component";
  EXPECT_TRUE(painted(image, 300, kTop - kH - 1)) << "target stem";
  EXPECT_TRUE(painted(image, 299, kTop - 2 * kH)) << "target's second stem line";
  // The target's bar lies across the top of its stem and extends at least h / 2 + 2 = 5 pixels to
  // the left.
  EXPECT_TRUE(painted(image, 300 - kH / 2 - 2, kTop - 2 * kH - 1)) << "target's bar";
  EXPECT_FALSE(painted(image, 300, kTop - kH + 1)) << "nothing under the target";
  // 10.5 minutes maps to x 520, past the plot's right edge at 500, so the whole column above the
  // plot must stay blank.
  for (int y = 0; y < kTop; ++y) EXPECT_FALSE(painted(image, 520, y)) << "right of the plot";

  QImage manual(600, 320, QImage::Format_RGB32);
  manual.fill(Qt::white);
  f.display.manual_mode = 1;
  {
    QPainter painter(&manual);
    draw_mark_strip(painter, f.view);
  }
  // Comparing whole images catches a stray mark anywhere, not only at the probed points.
  QImage white(600, 320, QImage::Format_RGB32);
  white.fill(Qt::white);
  EXPECT_EQ(manual, white) << "manual mode";
}

// Three components of which only the first is of class 1, with a target time where none stands.
struct ClassFixture : StripFixture {
  ClassFixture() {
    add_component(20, 24);  // scan 22: 2 min, x 180
    add_component(50, 56);  // scan 53: x 293
    add_component(78, 82);  // scan 80: x 391
    view.components[0]->class_mark = 1;
    view.components[2]->class_mark = -1;  // hidden by a class selection
    // The named times repeat the component times, so an index means the same component in both
    // lists. This copy has to follow the three additions.
    view.named_times = view.component_times;
    view.named_count = 3;
    // The nearest component stands at x 391, 29 pixels away and well beyond a mark's reach, so a
    // hit at 420 can only come from the target's own time.
    view.target_times = {8.0};  // x 420
    view.target_count = 1;
    display.class_filter = 1;
  }
};

// With a class filter on, the target rows answer for components of that class instead of the
// target times. A hit there sets class_filter_mode to 1 and a hit on a component mark sets it to
// 0. Only a change of mode shows all components again and ends scan mode; a miss changes nothing.
TEST(MarkHit, ClassFilterTargetsAreTheFilteredComponentsAndSetTheMode) {
  struct Case {
    const char* name;
    ViewPoint point;
    int mode_before;
    int index;
    MarkKind kind;
    int mode_after;
    bool all_shown;  // every component shown again and the retention-time list reloaded
  };
  const Case cases[] = {
      {"target mark of the class", {180, kTop - 2 * kH}, 0, 0, kMarkTarget, 1, true},
      {"the same mode again", {180, kTop - 2 * kH}, 1, 0, kMarkTarget, 1, false},
      {"no target mark at another class", {293, kTop - 2 * kH}, 0, -1, kMarkNone, 0, false},
      {"nor at a hidden one", {391, kTop - 2 * kH}, 0, -1, kMarkNone, 0, false},
      {"the targets' own times are not marked", {420, kTop - 2 * kH}, 1, -1, kMarkNone, 1, false},
      {"component mark", {293, kTop}, 1, 1, kMarkComponent, 0, true},
      {"component mark in mode 0", {293, kTop}, 0, 1, kMarkComponent, 0, false},
  };
  for (const Case& c : cases) {
    ClassFixture f;
    f.display.class_filter_mode = c.mode_before;
    // All entries start hidden, so showing them again is visible as each entry becoming its own
    // index. The clicks still hit, since hidden entries matter only in the target-only mode.
    f.view.display_entries = {-1, -1, -1};
    f.display.scan_mode = 1;  // which the reload ends
    const MarkHit hit = mark_hit(c.point, f.view);
    EXPECT_EQ(hit.index, c.index) << c.name;
    EXPECT_EQ(hit.kind, c.kind) << c.name;
    EXPECT_EQ(f.display.class_filter_mode, c.mode_after) << c.name;
    const std::vector<std::int32_t> entries =
        c.all_shown ? std::vector<std::int32_t>{0, 1, 2} : std::vector<std::int32_t>{-1, -1, -1};
    EXPECT_EQ(f.view.display_entries, entries) << c.name;
    EXPECT_EQ(f.display.scan_mode, c.all_shown ? 0 : 1) << c.name;
  }
  ClassFixture f;
  f.add_component(21, 25);  // scan 23: x 184, of the class too
  f.view.components.back()->class_mark = 1;
  // The marks stand at 180 and 184 and both reach x 182. List order decides, not distance.
  EXPECT_EQ(mark_hit({182, kTop - 2 * kH}, f.view).index, 0) << "the first of two hit";
  // Turning the filter off brings back the targets' own times, and the index then counts
  // target_times.
  f.display.class_filter = 0;
  EXPECT_EQ(mark_hit({420, kTop - 2 * kH}, f.view).index, 0) << "without a filter, the target";
}

// Red follows the current component: with the target switch on, mode 0 puts it on the component
// mark and mode 1 on the target mark above. Other target marks are navy and other component marks
// blue. With a filter the target at x 420 disappears, and the component of class 1 at x 180 gets
// the target mark.
TEST(MarkStrip, ClassFilterMarksTheFilteredComponentsAsTargets) {
  const QRgb red = qRgb(255, 0, 0);
  const QRgb navy = qRgb(0, 0, 128);
  struct Case {
    const char* name;
    int filter, mode, target, current;
    QRgb at_180_target, at_180_component, at_420_target;
  };
  const QRgb none = qRgb(255, 255, 255);
  const QRgb blue = qRgb(0, 0, 255);
  const Case cases[] = {
      {"no filter", 0, 0, 1, 0, none, red, navy},
      {"filter, mode 0", 1, 0, 1, 0, navy, red, none},
      {"filter, mode 1", 1, 1, 1, 0, red, blue, none},
      {"filter, mode 1, current of another class", 1, 1, 1, 1, navy, blue, none},
      {"no filter, target switch off", 0, 0, 0, 0, red, blue, navy},
      {"filter, target switch off", 1, 0, 0, 0, navy, blue, none},
  };
  for (const Case& c : cases) {
    ClassFixture f;
    f.display.class_filter = c.filter;
    f.display.class_filter_mode = c.mode;
    f.display.target = c.target;
    f.view.current_component = c.current;
    QImage image(600, 320, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      draw_mark_strip(painter, f.view);
    }
    // Target stems are looked at above the range bar of the current component.
    const int stem = kTop - 2 * kH + 1;
    EXPECT_EQ(image.pixel(180, stem), c.at_180_target) << c.name;
    EXPECT_EQ(image.pixel(180, kTop), c.at_180_component) << c.name;
    EXPECT_EQ(image.pixel(420, stem), c.at_420_target) << c.name;
    // Only component 0 is of class 1, so the target rows above the other two stay blank in every
    // case, with or without the filter.
    EXPECT_EQ(image.pixel(293, stem), none) << c.name << ": the other class";
    EXPECT_EQ(image.pixel(391, stem), none) << c.name << ": the hidden class";
  }
  ClassFixture f;
  f.view.pane_kind = kPaneProfile;
  QImage image(600, 320, QImage::Format_RGB32);
  image.fill(Qt::white);
  // The copy shares its pixels with image until painting starts; Qt then gives image its own data,
  // and before stays blank.
  QImage before = image;
  {
    QPainter painter(&image);
    draw_mark_strip(painter, f.view);
  }
  EXPECT_EQ(image, before) << "no mark strip in the profile pane";
}

// The profile pane marks two slots in the strip under the plot: the apex in black and the marked
// slot in red, which scan mode leaves out. Slots outside 0 to 110, such as -1 and 111, draw
// nothing and do not affect the other marker.
TEST(ProfileMarkers, ApexInTheFramePenAndTheMarkedSlotOutsideScanMode) {
  const QRgb red = qRgb(255, 0, 0);
  const QRgb black = qRgb(0, 0, 0);
  const QRgb white = qRgb(255, 255, 255);
  struct Case {
    const char* name;
    int scan_mode, apex, marked;
    QRgb at_apex, at_marked;
  };
  // Slot 22 stands at x 180, slot 55 at x 300.
  const Case cases[] = {
      {"both", 0, 22, 55, black, red},
      {"scan mode", 1, 22, 55, black, white},
      {"marked slot beyond the data", 0, 22, 111, black, white},
      {"apex slot before the data", 0, -1, 55, white, red},
  };
  for (const Case& c : cases) {
    StripFixture f;
    f.view.pane_kind = kPaneProfile;
    // The strip starts at the plot's bottom row, 300, and row 303 probes its middle.
    f.view.legend_strip = {0, 300, 600, 306};
    f.display.scan_mode = c.scan_mode;
    f.view.apex_slot = c.apex;
    f.view.marked_slot = c.marked;
    f.view.shown_scan = 80;  // the chromatogram's marker: not drawn here
    QImage image(600, 320, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      draw_scan_marker(painter, f.view);
    }
    EXPECT_EQ(image.pixel(180, 303), c.at_apex) << c.name;
    EXPECT_EQ(image.pixel(300, 303), c.at_marked) << c.name;
    // Scan 80 stands at 100 + 40 * 80 / 11 = 390.9, so the probe is at x 391, clear of both slots'
    // markers.
    const int x80 = static_cast<int>(std::lround(time_to_pixel(f.times[80], &f.view)));
    EXPECT_EQ(image.pixel(x80, 303), white) << c.name;
  }
}

// Each time is compared with its neighbour only, so equal times count once when they stand
// together. The list 1, 2, 1 therefore gives 3, and a true count of distinct times needs sorted
// input.
TEST(MarkLegend, CountsDistinctNamedTimes) {
  struct Case {
    std::vector<double> times;
    int count;
  };
  const Case cases[] = {{{}, 0}, {{1.0, 1.0, 2.0, 2.0, 2.0, 3.0}, 3}, {{1.0, 2.0, 1.0}, 3}};
  for (const Case& c : cases) {
    PlotView view;
    view.named_times = c.times;
    view.named_count = static_cast<int>(c.times.size());
    EXPECT_EQ(distinct_named_times(view), c.count);
  }
}

// The legend draws text, and Qt needs an application object for its fonts.
class MarkLegendText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

// The position is passed by reference and moves on by the width of the text, so that further text
// can follow. The named times 1, 1, 3 count as 2 components, and the target-only mode leaves the
// component part out.
TEST_F(MarkLegendText, MovesRightByItsText) {
  struct Case {
    int target_only;
    const char* text;
  };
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
    // A fixed 7 pixels a character makes the result independent of the installed fonts: the 34
    // characters of the full text move x from 10 to 248, the 15 of the short one to 115.
    m.width = [](std::string_view text) { return 7 * static_cast<int>(text.size()); };
    // Only the returned position is checked, so the image needs no fill.
    QImage image(400, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    int x = 10;
    draw_mark_legend(painter, x, 5, m, f.view);
    EXPECT_EQ(x, 10 + 7 * static_cast<int>(std::strlen(c.text))) << c.text;
    f.display.manual_mode = 1;
    // The second call starts from the x already moved; manual mode draws no legend, so x must stay
    // where it is.
    draw_mark_legend(painter, x, 5, m, f.view);
    EXPECT_EQ(x, 10 + 7 * static_cast<int>(std::strlen(c.text))) << "manual mode";
  }
}

}  // namespace
