// Tests of the ion legend's placement, its boxes and its hit test.
#include "main/display/chromatogram/ion_legend.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "jobs/dialogs/tests/test_application.h"
#include "main/display/drawing/text_metrics.h"
#include "main/display/views/view_pens.h"

namespace {

// With m = 10 each box is 2 * 10 + 1 = 21 pixels high. All nine labels want row 0, so the first
// stops at top + m = 10 and the rest follow at 31, 52 and so on down to 178.
TEST(PlaceIonLegend, EqualValuesStackFromTheTop) {
  const int m = 10;
  // The arguments are the wanted rows, the plot's top and bottom, and m, the reach of a box above
  // and below its row. The answer keeps the order of the input.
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
  // Row 40 is free, so that label stands exactly at its trace. Labels are spaced by row and not by
  // index: label 0 wants 150 but yields to label 2, ending at 152 - 11 = 141.
  EXPECT_EQ(rows[1], 40);
  EXPECT_EQ(rows[2], 152);
  EXPECT_EQ(rows[0], 141);
  // No room: a 30-pixel plot takes one label of three.
  const std::vector<int> few = place_ion_legend({5, 10, 15}, 0, 30, m);
  // The count limit gives 30 / 11 - 1 = 1. The topmost label gets row 5, which is top + m, and -1
  // marks the labels left out.
  EXPECT_EQ(few, (std::vector<int>{5, -1, -1}));
}

TEST(PlaceIonLegend, PlacedBoxesEndAboveThePlotBottomEvenWhenTheirTracesLieBelowIt) {
  // The count limit keeps the last slot's box above the plot bottom, so no slot needs to move
  // down past it.
  struct Case {
    int top, bottom, m;
  };
  const Case cases[] = {{0, 400, 10}, {20, 77, 5}, {5, 48, 6}, {0, 200, 11}, {10, 1000, 9}};
  for (const Case& c : cases) {
    // All nine traces want a row 50 pixels below the plot, which pushes the labels as far down as
    // the placement allows.
    const std::vector<int> rows =
        place_ion_legend(std::vector<int>(9, c.bottom + 50), c.top, c.bottom, c.m);
    const int pitch = 2 * c.m + 1;
    // The division rounds down and one more slot is given up. For {20, 77, 5} this is 57 / 11 = 5,
    // less 1 = 4 labels; for {0, 400, 10} it is 19 - 1 = 18, cut to the nine labels there are.
    const int expected = std::clamp((c.bottom - c.top) / pitch - 1, 0, 9);
    int placed = 0;
    for (int row : rows) {
      // Labels without room carry -1 and have no box to check, so they must not count as placed.
      if (row < 0) continue;
      ++placed;
      EXPECT_LT(row + c.m, c.bottom) << c.top << "-" << c.bottom << " m " << c.m;
      EXPECT_GE(row - c.m, c.top);
    }
    EXPECT_EQ(placed, expected) << c.top << "-" << c.bottom << " m " << c.m;
  }
}

// Entry 0 holds the TIC box and ions start at entry 1. A hit answers -2 for the TIC box, the ion's
// m/z for an ion box, -3 for the legend column outside the boxes, and 0 for a point in the plot.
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
  // The boxes stay in the table, so the traced count alone decides here: with 0 or 10 ions, a
  // point that answered 73 before now answers 0.
  table.traced_count = 0;
  EXPECT_EQ(legend_hit({320, 50}, view, table), 0);
  table.traced_count = 10;
  EXPECT_EQ(legend_hit({320, 50}, view, table), 0);
}

// A chromatogram pane with y 0-100 over rows 20-200 and `ions` traces ending at `last_values`.
struct LegendFixture {
  DisplayState display;
  PlotView view;
  // These vectors form a chain of bare pointers: each trace points into its row of values,
  // trace_list points at the traces, and set points at trace_list. Resizing one of them after
  // construction, or copying the fixture, would leave pointers to the old storage.
  std::vector<std::vector<float>> values;
  std::vector<IonTrace> traces;
  std::vector<IonTrace*> trace_list;
  TraceSet set;
  IonTraceTable table;

  explicit LegendFixture(const std::vector<float>& last_values) {
    view.display = &display;
    view.pane_kind = kPaneChromatogram;
    view.pane_rect = {0, 0, 360, 220};
    view.plot_rect = {40, 20, 300, 200};
    view.frame_rect = {40, 20, 300, 201};
    view.tick_length = 5;
    view.mark_size = 5;
    view.y_low = 0;
    view.y_high = 100;
    view.first_shown = 0;
    // Slot 2 is the last one shown, so the value stored there is the one that decides a trace's
    // end row.
    view.last_shown = 2;
    const int n = static_cast<int>(last_values.size());
    // Trace 0 stays at zero and the ions take 1 to n, matching the table, whose entry 0 is the
    // TIC.
    values.assign(n + 1, std::vector<float>(3, 0.0f));
    traces.resize(n + 1);
    // A value v ends at row 200 - 180 * v / 100, so 50 gives row 110 and 100 gives row 20.
    for (int k = 1; k <= n; ++k) values[k][2] = last_values[k - 1];
    for (int k = 0; k <= n; ++k) {
      traces[k].values = values[k].data();
      trace_list.push_back(&traces[k]);
    }
    set.traces = trace_list.data();
    set.traces_in_use = n + 1;
    set.point_count = 3;
    view.traces = &set;
    table.traced_count = n;
    // Ion k gets m/z 70 + k, which lets a hit test tell the boxes apart by their answers.
    for (int k = 1; k <= n; ++k) table.entries[k].selected_mz = 70 + k;
  }
};

// A height of 10 gives m = 5, so ion boxes reach 5 pixels either side of their row. A character
// width of 7 makes three letters 21 pixels wide.
TextMetrics seven_wide() {
  TextMetrics m;
  m.height = 10;
  m.average_char_width = 7;
  return m;
}

// The second trace ends on the plot's top row, where a centred box would stick out above the plot,
// so its label moves down to 20 + 5 = 25 while last_row keeps the true 20.
TEST(LayoutIonLegend, BoxesStandRightOfTheFrameAtTheirTracesRows) {
  LegendFixture f({50.0f, 100.0f});  // rows 110 and 20
  layout_ion_legend(f.view, f.table, seven_wide());
  const ViewRect tic = f.table.entries[0].legend_box;
  EXPECT_EQ(tic.left, 305);   // frame right + tick length
  EXPECT_EQ(tic.right, 326);  // + "WWW"
  EXPECT_EQ(tic.top, 1);
  EXPECT_EQ(tic.bottom, 13);  // 2m + 2 high
  EXPECT_EQ(f.table.entries[1].last_row, 110);
  EXPECT_EQ(f.table.entries[1].legend_row, 110);
  EXPECT_EQ(f.table.entries[2].last_row, 20);
  EXPECT_EQ(f.table.entries[2].legend_row, 25);  // the first slot below the plot top
  EXPECT_EQ(f.table.entries[1].legend_box.top, 105);
  EXPECT_EQ(f.table.entries[1].legend_box.bottom, 115);
  // A click in a laid-out box answers its ion, one in the TIC box -2.
  EXPECT_EQ(legend_hit({310, 110}, f.view, f.table), 71);
  EXPECT_EQ(legend_hit({310, 25}, f.view, f.table), 72);
  EXPECT_EQ(legend_hit({310, 5}, f.view, f.table), -2);
}

TEST(LayoutIonLegend, NineEqualValuesStackAndIonsWithoutRoomHaveNoBox) {
  LegendFixture f(std::vector<float>(9, 100.0f));
  layout_ion_legend(f.view, f.table, seven_wide());
  // All traces end at row 20, so the boxes pack from row 25 at a pitch of 2 * 5 + 1 = 11.
  for (int k = 2; k <= 9; ++k)
    EXPECT_EQ(f.table.entries[k].legend_row - f.table.entries[k - 1].legend_row, 11) << k;
  f.view.plot_rect.bottom = 60;  // room for 40 / 11 - 1 = 2 boxes
  // The same table is laid out again, so entries that had a box the first time must have it
  // cleared now that there is no room.
  layout_ion_legend(f.view, f.table, seven_wide());
  EXPECT_EQ(f.table.entries[2].legend_row, 36);
  EXPECT_EQ(f.table.entries[3].legend_row, -1);
  EXPECT_EQ(f.table.entries[3].legend_box.right, 0);
  // The remaining boxes stand at rows 25 and 36 and end at row 41. Row 52 therefore meets only the
  // legend column.
  EXPECT_EQ(legend_hit({310, 5 + 2 * 11 + 25}, f.view, f.table), -3) << "no stale box";
}

// A scan's slot is its distance from the first scan of the range, so scan 14 of 10-14 is slot 4. A
// distance past the last slot, such as 150, falls back to slot 99. If that slot holds no spectrum,
// the traces' own last values are used, which gives row 200 here.
TEST(LayoutIonLegend, ProfilePaneTakesTheAbundancesOfTheRangesLastScan) {
  struct Case {
    const char* name;
    int range_first, range_last;
    int slot;  // the scan-spectrum slot that holds the abundances
    int row1, row2;
  };
  // The traces end at 0 (row 200); the scan spectrum has 50 at m/z 71 and 100 at m/z 72.
  const Case cases[] = {
      {"the range's last scan", 10, 14, 4, 110, 20},
      {"another scan's spectrum", 10, 14, 2, 200, 200},
      {"a range beyond the slots", 0, 150, 99, 110, 20},
  };
  for (const Case& c : cases) {
    LegendFixture f({0.0f, 0.0f});
    f.view.pane_kind = kPaneProfile;
    f.view.range_first_scan = c.range_first;
    f.view.range_last_scan = c.range_last;
    auto scan = std::make_unique<MzSpectrum>();
    scan->abundance[71] = 50;
    scan->abundance[72] = 100;
    // The view gets a bare pointer; the unique_ptr keeps the spectrum alive until the checks below
    // are done.
    f.view.scan_spectra[c.slot] = scan.get();
    layout_ion_legend(f.view, f.table, seven_wide());
    EXPECT_EQ(f.table.entries[1].last_row, c.row1) << c.name;
    EXPECT_EQ(f.table.entries[2].last_row, c.row2) << c.name;
  }
}

TEST(IonBars, ShownSlotsOfTracedIonsOnlyAndTheirMarkers) {
  DisplayState display;
  PlotView view;
  view.display = &display;
  IonTraceTable table;
  view.ion_table = &table;
  view.plot_rect = {40, 20, 300, 190};
  view.legend_strip = {0, 192, 320, 197};
  view.first_shown = 2;
  table.traced_count = 3;
  // These numbers are stored as m/z below, and the bars are looked up by them directly as spectrum
  // slots.
  const int ion_slots[] = {5, 50, 2,
                           6};  // entries 1-4: shown, right of the shown slots, first, not traced
  for (int k = 1; k <= 4; ++k) table.entries[k].selected_mz = ion_slots[k - 1];
  // The tops start at the first shown slot: tops[0] belongs to slot 2, and the ten values reach
  // slot 11.
  const std::vector<int> tops = {100, 110, 120, 130, 140, 150, 160, 170, 180, 185};
  // The last argument is the width of a slot in pixels. Slot 5 stands at x = 40 + (5 - 2) * 10 =
  // 70 with top tops[3] = 130. The answer counts the bars found, and ions without one get bar_slot
  // -1.
  EXPECT_EQ(locate_ion_bars(view, tops, 10.0), 2);
  EXPECT_EQ(table.entries[1].bar_slot, 5);
  EXPECT_EQ(view.ion_bar_tops[1].x, 70);
  EXPECT_EQ(view.ion_bar_tops[1].y, 130);
  EXPECT_EQ(view.ion_bar_bottoms[1].y, 190);
  EXPECT_EQ(table.entries[2].bar_slot, -1);
  EXPECT_EQ(table.entries[3].bar_slot, 2);
  EXPECT_EQ(view.ion_bar_tops[3].x, 40);
  EXPECT_EQ(table.entries[4].bar_slot, -1);

  for (int coloured : {0, 1}) {
    display.coloured_selection = coloured;
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw_ion_markers(painter, view);
    // Painting has to be finished before the pixels are read.
    painter.end();
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_NE(image.pixel(70, 192), white) << "apex on the strip's top";
    EXPECT_NE(image.pixel(74, 196), white) << "widening downward";
    EXPECT_EQ(image.pixel(74, 192), white) << "one pixel wide at the apex";
    EXPECT_NE(image.pixel(40, 192), white) << "the bar on the plot's left edge";
    // Row 160 lies between the bar's top at 130 and the plot bottom at 190, so it is painted only
    // if the bar itself is drawn again, which happens with coloured selection on.
    EXPECT_EQ(image.pixel(70, 160) != white, coloured == 1) << "bar drawn again";
  }
}

// Qt needs an application object for fonts and text, so one is started for the whole suite.
class DrawIonLegend : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

TEST_F(DrawIonLegend, TicBoxTextStandsOutFromItsFillInEveryScheme) {
  struct Case {
    const char* name;
    QRgb tic;
    int coloured;
    QRgb fill;  // the box's expected fill
  };
  const QRgb white = qRgb(255, 255, 255);
  const Case cases[] = {
      {"white TIC colour", white, 1, white},
      {"black TIC colour", qRgb(0, 0, 0), 1, qRgb(0, 0, 0)},
      {"yellow TIC colour", qRgb(255, 255, 0), 1, qRgb(255, 255, 0)},
      {"navy TIC colour", qRgb(0, 0, 128), 1, qRgb(0, 0, 128)},
      {"not coloured", qRgb(0, 0, 0), 0, white},
  };
  for (const Case& c : cases) {
    PlotView view;
    ViewPens pens;
    pens.colors[kColorTic] = QColor::fromRgb(c.tic);
    view.pens = &pens;
    IonTraceTable table;
    table.entries[0].legend_box = {10, 4, 70, 34};
    QImage image(80, 40, QImage::Format_RGB32);
    // Mid grey equals none of the expected fills, so a box left unfilled fails the check.
    image.fill(qRgb(128, 128, 128));
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    draw_ion_legend(painter, view, table, text_metrics_from(QFontMetrics(font), 16), c.coloured);
    painter.end();
    EXPECT_EQ(image.pixel(13, 19), c.fill) << c.name;
    int standing_out = 0;
    // The scan stays inside the box's edges and counts pixels whose grey level differs from the
    // fill by more than 100. Yellow has grey 215 and needs dark text, since white would differ by
    // only 40; navy has grey 20 and needs light text.
    for (int y = 6; y < 33; ++y)
      for (int x = 12; x < 69; ++x)
        standing_out += std::abs(qGray(image.pixel(x, y)) - qGray(c.fill)) > 100;
    EXPECT_GT(standing_out, 10) << c.name << ": the text \"TIC\" is readable";
  }
}

}  // namespace
