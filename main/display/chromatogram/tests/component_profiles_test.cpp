// Tests of the components' elution profiles over the chromatogram and the profile pane: the part
// of a profile that is shown, which components are drawn, and their scan times.
#include "main/display/chromatogram/component_profiles.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <memory>

#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/drawing/pane_painter.h"
#include "main/display/views/color_schemes.h"
#include "main/display/views/view_fonts.h"
#include "main/display/views/view_pens.h"

namespace {

// Draws elution profiles into images and looks for their colour at pixels worked out by hand.
// ProfileFixture sets up one pane with round numbers, a linear time mapping and triangular
// profiles, for the tests of spans, component choice and scan times. ComponentPanes builds a
// chromatogram and its profile pane as a widget and paints them through draw_pane, which checks
// the profiles together with scales, pens, markers and legend. In both, the components belong to
// the chromatogram view and the profile pane reaches them through its master. A painter has to end
// before its image is read.
constexpr int kBottom = 280;  // frame bottom: a value v stands at row kBottom - v
constexpr int kApex = 150;    // every profile's largest value
const QRgb kBlue = qRgb(0, 0, 255);

// A pane whose frame spans x 100-500 for 0-10 min (40 px a minute), 11 scans a minute; the
// components live in `owner` (the pane itself, or the master of a profile pane).
struct ProfileFixture {
  DisplayState display;
  PlotView owner;
  PlotView pane;
  // Points at owner or pane, just as set and pane.master hold addresses inside the fixture, so
  // these members have to stay where they are.
  PlotView* view;
  std::vector<float> times;
  TraceSet set;

  explicit ProfileFixture(int kind = kPaneChromatogram) {
    view = kind == kPaneChromatogram ? &owner : &pane;
    pane.master = &owner;
    for (PlotView* v : {&owner, &pane}) v->display = &display;
    view->pane_kind = kind;
    view->pane_rect = {0, 0, 600, 320};
    view->plot_rect = view->frame_rect = {100, 40, 500, kBottom};
    // Minute 0 maps to column 100 and minute 10 to column 500; scan 22, at minute 2, stands at
    // column 180.
    view->x_mapping = make_line(0.0, 100.0, 10.0, 500.0, 0);
    for (int i = 0; i <= 110; ++i) times.push_back(i / 11.0f);
    set.point_count = static_cast<int>(times.size());
    // The pointer is taken after the vector is filled; adding times later could move its storage
    // and leave the axis dangling.
    set.time_axis = times.data();
    view->traces = &set;
    view->first_shown = 0;
    view->last_shown = set.point_count - 1;
    // Marks that no component is loaded; add raises it to the last index.
    owner.highest_component = -1;
  }

  // A component over `count` scans from `first`, its profile rising by 10 a scan to its middle
  // and falling after it.
  void add(int first, int count) {
    auto entry = std::make_unique<ComponentEntry>();
    entry->first_scan = first;
    entry->last_scan = first + count - 1;
    entry->scan_count = count;
    // A component of more than 100 scans gets no profile values. Five scans give 130, 140, 150,
    // 140 and 130.
    for (int j = 0; j < count && count <= 100; ++j)
      entry->profile.push_back(static_cast<float>(kApex - 10 * std::abs(j - count / 2)));
    // The retention time is that of the middle scan, where the profile has its apex: scan 22 for
    // five scans from 20.
    owner.component_times.push_back(times[first + count / 2]);
    owner.components.push_back(std::move(entry));
    // Each component gets its own index as display entry, which makes it shown; tests overwrite
    // the entry with -1 to hide it.
    owner.display_entries.push_back(static_cast<int>(owner.display_entries.size()));
    owner.highest_component = static_cast<int>(owner.components.size()) - 1;
  }

  int x_of(int point) const {
    return static_cast<int>(std::lround(time_to_pixel(times[point], view)));
  }
};

// True when a pixel near (x, y) is the profile pen's blue.
bool blue_near(const QImage& image, int x, int y) {
  // The five by five window allows for rounding and pen width, but the colour must match exactly,
  // so a blended edge pixel does not count.
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (image.pixel(x + dx, y + dy) == kBlue) return true;
  return false;
}

QImage blank() {
  QImage image(600, 320, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

TEST(ComponentProfileSpan, ShownPartOfTheProfileBelowOneHundredPoints) {
  struct Case {
    const char* name;
    int kind, first, count, first_shown, last_shown;
    bool shown;
    int from, to;
  };
  // The limit is on the points left after cutting: 100 scans with the first one cut off leave 99
  // and are shown, all 100 are not. In the profile pane the same component counts from point 0, so
  // scans 20 to 24 become points 0 to 4.
  const Case cases[] = {
      {"whole", kPaneChromatogram, 20, 5, 0, 110, true, 20, 24},
      {"cut at the first shown", kPaneChromatogram, 20, 5, 22, 110, true, 22, 24},
      {"cut at the last shown", kPaneChromatogram, 20, 5, 0, 21, true, 20, 21},
      {"before the shown range", kPaneChromatogram, 20, 5, 30, 110, false, 0, 0},
      {"99 points shown", kPaneChromatogram, 0, 100, 1, 110, true, 1, 99},
      {"100 points shown", kPaneChromatogram, 0, 100, 0, 110, false, 0, 0},
      {"profile pane from point 0", kPaneProfile, 20, 5, 0, 99, true, 0, 4},
      {"profile pane cut", kPaneProfile, 20, 5, 0, 2, true, 0, 2},
  };
  for (const Case& c : cases) {
    ProfileFixture f(c.kind);
    f.add(c.first, c.count);
    f.view->first_shown = c.first_shown;
    f.view->last_shown = c.last_shown;
    // Both start at -1, which no expected span contains, so an end that was not written fails the
    // comparison.
    int from = -1, to = -1;
    ASSERT_EQ(component_profile_span(*f.view, *f.owner.components[0], from, to), c.shown) << c.name;
    // The ends are compared just for spans that are shown.
    if (!c.shown) continue;
    EXPECT_EQ(from, c.from) << c.name;
    EXPECT_EQ(to, c.to) << c.name;
  }
}

TEST(ComponentProfiles, AllShownComponentsOfDistinctTimesThenTheCurrentOne) {
  struct Case {
    const char* name;
    bool all;
    int second_entry;  // the second component's display entry, -1 hidden
    bool same_time;    // the second component has the first one's retention time
    int current_entry;
    int drawn;
    bool first_painted, second_painted;
  };
  // With all components on, the current one is painted once more after the loop, so two components
  // give 3 drawn. A second component with the first one's time is skipped, which leaves 1 + 1. A
  // hidden current component gives 0.
  const Case cases[] = {
      {"only the current", false, 1, false, 0, 1, true, false},
      {"all, the current again", true, 1, false, 0, 3, true, true},
      {"all, the second hidden", true, -1, false, 0, 2, true, false},
      {"all, the second at the same time", true, 1, true, 0, 2, true, false},
      {"the current hidden", false, 1, false, -1, 0, false, false},
  };
  for (const Case& c : cases) {
    ProfileFixture f;
    f.add(20, 5);  // apex scan 22
    f.add(60, 5);  // apex scan 62
    f.owner.display_entries = {c.current_entry, c.second_entry};
    // Equality of retention times is what drops the component; its profile still covers other
    // scans, so its apex column would turn blue if it were drawn.
    if (c.same_time) f.owner.component_times[1] = f.owner.component_times[0];
    f.owner.current_component = 0;
    QImage image = blank();
    int drawn = 0;
    {
      // The inner scope ends the painter before the image is searched for blue.
      QPainter painter(&image);
      // The factor -1.0 and offset kBottom put a value v on row 280 - v, so both apexes stand on
      // row 130.
      drawn = draw_component_profiles(painter, f.owner, c.all, -1.0, kBottom, 0);
    }
    EXPECT_EQ(drawn, c.drawn) << c.name;
    EXPECT_EQ(blue_near(image, f.x_of(22), kBottom - kApex), c.first_painted) << c.name;
    EXPECT_EQ(blue_near(image, f.x_of(62), kBottom - kApex), c.second_painted) << c.name;
  }
}

TEST(ComponentProfiles, NoneWithoutComponentsOrProfileOrRoom) {
  struct Case {
    const char* name;
    int count;       // scans of the component, 0 for none loaded
    ViewRect frame;  // the pane is 600 x 320
  };
  // The cases cover three separate reasons to draw nothing: no component at the current index, a
  // profile without values, and a frame reaching column 700 in a pane 600 wide.
  const Case cases[] = {
      {"no component loaded", 0, {100, 40, 500, kBottom}},
      {"150 scans keep no profile", 150, {100, 40, 500, kBottom}},
      {"frame beyond the pane", 5, {100, 40, 700, kBottom}},
  };
  for (const Case& c : cases) {
    ProfileFixture f;
    if (c.count > 0) f.add(2, c.count);
    f.owner.frame_rect = c.frame;
    f.owner.current_component = 0;
    QImage image = blank();
    QPainter painter(&image);
    EXPECT_EQ(draw_component_profiles(painter, f.owner, true, -1.0, kBottom, 0), 0) << c.name;
    // The painter must have finished before the image is compared; equality with a blank image
    // shows that not a single pixel was touched.
    painter.end();
    EXPECT_EQ(image, blank()) << c.name;
  }
}

TEST(ComponentProfiles, ScanTimesComeFromThePanesTimeAxis) {
  struct Case {
    int kind;
    int first_point;  // of the time axis the profile's first value takes
  };
  // The component starts at scan 20. The chromatogram's axis is indexed by scan, while the profile
  // pane's axis begins at the component's first scan, so there its values take points 0 to 4.
  for (const Case& c : {Case{kPaneChromatogram, 20}, Case{kPaneProfile, 0}}) {
    ProfileFixture f(c.kind);
    f.add(20, 5);
    QImage image = blank();
    QPainter painter(&image);
    // Drawing is what fills scan_times, so it has to succeed before the times are read.
    ASSERT_TRUE(draw_component_profile(painter, *f.view, 0, -1.0, kBottom, 0)) << c.kind;
    const std::vector<float>& times = f.owner.components[0]->scan_times;
    ASSERT_EQ(times.size(), 5u);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(times[j], f.times[c.first_point + j]) << c.kind << j;
  }
}

TEST(ComponentProfiles, ReachTheProfilesPointAfterTheShownPart) {
  ProfileFixture f;
  f.add(20, 5);  // values 130, 140, 150, 140, 130
  // The shown range ends at the apex, in the middle of the profile. The curve is still carried on
  // to scan 23, so that it runs to the edge and does not stop at the last shown point.
  f.owner.last_shown = 22;
  f.owner.current_component = 0;
  QImage image = blank();
  {
    QPainter painter(&image);
    ASSERT_EQ(draw_component_profiles(painter, f.owner, false, -1.0, kBottom, 0), 1);
  }
  // Between scans 22 and 23 the profile falls from 150 to 140.
  EXPECT_TRUE(blue_near(image, f.x_of(22) + 2, kBottom - kApex + 6));
  // Scan 24 has value 130, 20 rows below the apex; the line ends at scan 23, 10 rows below it.
  EXPECT_FALSE(blue_near(image, f.x_of(24), kBottom - kApex + 20)) << "two points after";
}

TEST(ComponentProfiles, PanesDrawTheirsByTheirSwitches) {
  struct Case {
    const char* name;
    int kind, manual, lines, all, show;
    bool first_painted, second_painted;
  };
  // The chromatogram needs component_lines and no manual mode, and all_components decides between
  // all and the current one. The profile pane follows show_component alone: it draws with
  // component_lines off, and just the current component even when all are on.
  const Case cases[] = {
      {"chromatogram, all components", kPaneChromatogram, 0, 1, 1, 0, true, true},
      {"chromatogram, only the current", kPaneChromatogram, 0, 1, 0, 0, true, false},
      {"chromatogram without component lines", kPaneChromatogram, 0, 0, 1, 1, false, false},
      {"chromatogram in manual mode", kPaneChromatogram, 1, 1, 1, 0, false, false},
      {"profile pane showing the component", kPaneProfile, 0, 0, 1, 1, true, false},
      {"profile pane not showing it", kPaneProfile, 0, 1, 1, 0, false, false},
  };
  for (const Case& c : cases) {
    ProfileFixture f(c.kind);
    f.add(20, 5);
    f.add(60, 5);
    f.display.manual_mode = c.manual;
    f.display.component_lines = c.lines;
    f.display.all_components = c.all;
    f.view->show_component = c.show;
    f.view->current_component = 0;
    QImage image = blank();
    {
      QPainter painter(&image);
      draw_pane_component_profiles(painter, *f.view, -1.0, kBottom, 0);
    }
    // The profile pane draws a component's values from its point 0.
    const int apex = c.kind == kPaneChromatogram ? 22 : 2;
    // The apex is the third of five values, scan 20 + 2 in the chromatogram and point 2 in the
    // profile pane.
    EXPECT_EQ(blue_near(image, f.x_of(apex), kBottom - kApex), c.first_painted) << c.name;
    EXPECT_EQ(blue_near(image, f.x_of(62), kBottom - kApex), c.second_painted) << c.name;
  }
}

// A pane's 32 traces of `points` values each, over its own time axis.
struct PaneTraces {
  // The traces and the set hold pointers into these vectors, which get their full size in the
  // constructor and must not grow or be copied elsewhere afterwards.
  std::vector<std::vector<float>> values;
  std::vector<IonTrace> traces;
  std::vector<IonTrace*> list;
  // Left empty here; the user of the traces fills it and then points set.time_axis at it.
  std::vector<float> times;
  TraceSet set;

  explicit PaneTraces(int points)
      : values(kViewTraceCount, std::vector<float>(points)), traces(kViewTraceCount) {
    for (int t = 0; t < kViewTraceCount; ++t) {
      traces[t].values = values[t].data();
      traces[t].point_count = points;
      list.push_back(&traces[t]);
    }
    set.traces = list.data();
    set.point_count = points;
  }
};

// A bell curve that falls to 1/e of its height at `width` points from the apex: height 800 and
// width 4 give about 294 four points away.
float peak(int point, int apex, float height, float width) {
  const float d = static_cast<float>(point - apex) / width;
  return height * std::exp(-d * d);
}

// A chromatogram of 200 scans over 10 minutes with two components under its two TIC peaks, and
// the profile pane of the first component with the traces of m/z 73 and 147, drawn one above the
// other.
class ComponentPanes : public QWidget {
 public:
  static constexpr int kScans = 200;
  static constexpr int kApexes[2] = {60, 130};
  // Each component starts 10 scans before its apex, so 21 scans put the apex in the middle, at
  // index 10.
  static constexpr int kFirstScans[2] = {50, 120};
  static constexpr int kWidth = 21;  // scans of each component

  ViewDataHeader header;
  DisplayState display;
  ViewPens pens;
  IonTraceTable chromatogram_ions, profile_ions;
  PlotView chromatogram, profile;
  PaneTraces chromatogram_traces{kScans}, profile_traces{kWidth};

  ComponentPanes() {
    display.component_lines = 1;
    display.all_components = 1;
    display.target = 1;
    display.data_loaded = 1;
    display.line_thickness = 1;
    for (PlotView* v : {&chromatogram, &profile}) {
      v->display = &display;
      v->header = &header;
      v->pens = &pens;
      v->coloured = 1;
    }
    default_print_scheme();
    // The pens and their colour table are filled here, which the frame colour below reads.
    create_view_pens(0, 1, &chromatogram, &pens);
    // The frames in the active screen colour, which the TIC and component colour stands out on.
    const QColor& active = pens.colors[kColorActiveScreen];
    for (PlotView* v : {&chromatogram, &profile})
      v->frame_colour = color_value(active.red(), active.green(), active.blue());
    profile.master = &chromatogram;
    chromatogram.pane_kind = kPaneChromatogram;
    profile.pane_kind = kPaneProfile;

    PaneTraces& c = chromatogram_traces;
    // Sized before data() is handed to the trace set, so the pointer stays valid while the times
    // are written.
    c.times.resize(kScans);
    for (int i = 0; i < kScans; ++i) {
      c.times[i] = i * 0.05f;
      // The constant 20 is a baseline, so the first TIC peak reaches 820, the full scale set
      // below. The peaks are 70 scans apart and do not add to each other noticeably.
      c.values[0][i] = 20 + peak(i, kApexes[0], 800, 4) + peak(i, kApexes[1], 500, 5);
    }
    c.set.time_axis = c.times.data();
    c.set.traces_in_use = 1;
    chromatogram.traces = &c.set;
    chromatogram.ion_table = &chromatogram_ions;
    chromatogram.first_shown = 0;
    chromatogram.last_shown = kScans - 1;
    chromatogram.shown_scan = kApexes[0];
    chromatogram.zoom[0] = {0, kScans - 1, c.times.front(), c.times.back(), 820, 0, 820, 820,
                            0, 820};
    chromatogram.y_high = 820;
    chromatogram.highest_component = 1;
    for (int k = 0; k < 2; ++k) {
      auto entry = std::make_unique<ComponentEntry>();
      entry->first_scan = kFirstScans[k];
      entry->last_scan = kFirstScans[k] + kWidth - 1;
      entry->scan = kApexes[k];
      entry->scan_count = kWidth;
      // At 0.7 of the TIC peak the profiles reach 560 and 350, well below the TIC line, so their
      // pixels can be found separately from it.
      for (int j = 0; j < kWidth; ++j)
        entry->profile.push_back(0.7f *
                                 peak(kFirstScans[k] + j, kApexes[k], k ? 500 : 800, k ? 5 : 4));
      chromatogram.components.push_back(std::move(entry));
      chromatogram.component_times.push_back(c.times[kApexes[k]]);
      chromatogram.display_entries.push_back(k);
    }
    // Naming both components at their own times gives each one a mark in the strip above the plot.
    chromatogram.named_times = chromatogram.component_times;
    chromatogram.named_count = 2;

    // The profile pane over the first component's scans.
    PaneTraces& p = profile_traces;
    // Scans 50 to 70 are copied with their times, so the pane's axis runs from 2.5 to 3.5 minutes
    // and its point 0 is the component's first scan.
    p.times.assign(c.times.begin() + kFirstScans[0], c.times.begin() + kFirstScans[0] + kWidth);
    float highest = 0;
    for (int j = 0; j < kWidth; ++j) {
      const int scan = kFirstScans[0] + j;
      p.values[0][j] = c.values[0][scan];
      p.values[1][j] = peak(scan, kApexes[0], 300, 4);
      // The second ion peaks one scan later and is narrower, so the two ion lines do not coincide.
      p.values[2][j] = peak(scan, kApexes[0] + 1, 180, 3);
      highest = std::max(highest, p.values[0][j]);
    }
    p.set.time_axis = p.times.data();
    // The total and the two ion traces.
    p.set.traces_in_use = 3;
    profile.traces = &p.set;
    profile.ion_table = &profile_ions;
    profile_ions.traced_count = 2;
    profile_ions.entries[1].selected_mz = 73;
    profile_ions.entries[2].selected_mz = 147;
    profile.first_shown = 0;
    profile.last_shown = kWidth - 1;
    profile.show_component = 1;
    profile.current_component = 0;
    // The apex is at point 10 and the marked slot at 13, far enough apart for two separate
    // markers.
    profile.apex_slot = kApexes[0] - kFirstScans[0];
    profile.marked_slot = profile.apex_slot + 3;
    // The ions are scaled to 300 and the total to its own highest value, 820; the component's
    // profile is expected on the total's scale.
    profile.zoom[0] = {0,       kWidth - 1, p.times.front(), p.times.back(), highest, 0, 300,
                       highest, 0,          highest};
    profile.y_high = 300;
  }

  QFont font() const {
    QFont f(kPaneFontFace);
    // A size in pixels keeps the text independent of the screen's resolution, and the metrics in
    // paintEvent are made from this same font.
    f.setPixelSize(kPaneFontPixels);
    f.setBold(true);
    return f;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font());
    const TextMetrics m = text_metrics_from(QFontMetrics(font()), kPaneFontPixels);
    // The rectangles follow the widget's size at each paint, the chromatogram in the upper half
    // and the profile pane in the lower.
    chromatogram.pane_rect = {0, 0, width(), height() / 2};
    profile.pane_rect = {0, height() / 2, width(), height()};
    // Drawing also sets the pane's plot rectangle, legend strip and time mapping, which the test
    // reads back after painting.
    draw_pane(painter, m, chromatogram);
    draw_pane(painter, m, profile);
  }
};

class ComponentPanesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt needs a running application object before a widget is made or a font measured, so it
    // starts ahead of the fonts.
    testing_support::TestApplication::start();
    init_default_fonts();
  }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

// Pixels of `colour` within 3 pixels of the row where `value` stands in column x.
int colour_near(const QImage& image, const PlotView& pane, int x, double value, QRgb colour,
                double high) {
  const ViewRect& plot = pane.plot_rect;
  // The plot's height stands for `high`. With the plot from row 40 to 280 and high 820, a value of
  // 560 lands on row 116.
  const int row = static_cast<int>(plot.bottom - value * (plot.bottom - plot.top) / high + 0.5);
  int count = 0;
  // Seven rows by three columns are searched, which allows for the pen's width and a rounding
  // difference in the row.
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -1; dx <= 1; ++dx) count += image.pixel(x + dx, row + dy) == colour;
  return count;
}

TEST_F(ComponentPanesTest, ChromatogramAndProfilePaneDrawTheComponentsProfiles) {
  ComponentPanes panes;
  panes.resize(900, 700);
  // Grabbing the widget runs paintEvent; the columns and rows below are valid only after that.
  const QImage image = panes.grab().toImage();
  const QRgb component = panes.pens.pens[kPenTicWide].color().rgb();
  const PlotView& c = panes.chromatogram;
  for (int k = 0; k < 2; ++k) {
    const int apex = ComponentPanes::kApexes[k];
    const double height = 0.7 * (k ? 500 : 800);
    const int x = static_cast<int>(std::lround(time_to_pixel(c.traces->time_axis[apex], &c)));
    EXPECT_GT(colour_near(image, c, x, height, component, 820), 0) << "component " << k;
  }
  const PlotView& p = panes.profile;
  const int apex_slot = p.apex_slot;
  const int x = static_cast<int>(std::lround(time_to_pixel(p.traces->time_axis[apex_slot], &p)));
  // The row is computed on the total's scale from zoom level 0, not on the ions' 300, on which 560
  // would lie above the plot.
  EXPECT_GT(colour_near(image, p, x, 0.7 * 800, component, p.zoom[0].tic_y_high), 0);
  // The apex marker in the legend strip under it, in the frame pen.
  EXPECT_EQ(image.pixel(x, p.legend_strip.bottom - 1), qRgb(0, 0, 0));
  // The legend boxes of both ions stand right of the frame.
  for (int k = 1; k <= 2; ++k)
    EXPECT_GT(p.ion_table->entries[k].legend_box.left, p.frame_rect.right) << k;
  testing_support::save_screenshot(panes, "COMPONENT-PROFILES");
}

}  // namespace
