// Tests of the pane drawing: a pane without room, and the real run GC01 drawn at 1600 x 1000 with
// its TIC and two ion traces, one scan and a spectrum comparison.
#include "main/display/drawing/pane_painter.h"
#include "main/display/spectra/mz_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <filesystem>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/chromatogram/pane_traces.h"
#include "main/display/drawing/pane_print.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/spectra/comparison_spectrum.h"
#include "main/display/spectra/spectrum_title.h"
#include "main/display/spectra/spectrum_totals.h"
#include "main/display/views/tests/view_load_fixture.h"
#include "main/display/views/view_fonts.h"
#include "main/display/views/view_pens.h"
#include "main/display/windows/data_window.h"
#include "main/engine/index/data_view.h"
#include "platform/testing/test_data.h"

namespace {

// The colour draw_pane gives the background of a pane whose view sets no other.
const QRgb kGrey = qRgb(192, 192, 192);

// Tests that measure text must use this same font for the metrics and for the painter, or the
// layout will not fit the glyphs drawn.
QFont pane_font() {
  QFont font(kPaneFontFace);
  font.setPixelSize(kPaneFontPixels);
  font.setBold(true);
  return font;
}

int pixels_unlike(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != colour;
  return count;
}

TEST(TraceMarkers, CirclesOnlyWhenPointsLieFarEnoughApart) {
  struct Case {
    int thickness;
    double spacing;
    int radius;
  };
  // The rows fit a radius of twice the thickness plus one, used when the spacing is greater than
  // four radii. Thickness 2 gives radius 5 and a limit of 20 pixels: 20.0 yields no circle, 20.5
  // does. Thickness 1 gives radius 3 and a limit of 12.
  const Case cases[] = {{2, 20.0, 0}, {2, 20.5, 5}, {1, 12.0, 0}, {1, 13.0, 3}, {3, 40.0, 7}};
  for (const Case& c : cases)
    EXPECT_EQ(trace_marker_radius(c.thickness, c.spacing), c.radius)
        << c.thickness << " at " << c.spacing;
}

TEST(TraceMarkers, LastSegmentIsClippedAndPointsInsideGetCircles) {
  // Points at x 100, 200 and 300 on row 50; the frame ends at 250.
  const float values[] = {50, 50, 50};
  // The right edge lies midway between the second and third point, so the last segment has to be
  // cut there.
  const ViewRect frame{0, 0, 250, 100};
  for (int radius : {5, 0}) {
    QImage image(320, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    // The returned segment describes the last stretch drawn: whether it was clipped and the two
    // ends it was clipped to.
    const LineSegment end = draw_trace(painter, frame, values, nullptr, 0, 2, LineSegment{}, 0, 100,
                                       -1, 100, 0, 0, false, radius);
    painter.end();
    EXPECT_EQ(end.clipped, 1);
    // The larger x is taken so that the check does not depend on which end of the segment comes
    // first.
    EXPECT_NEAR(std::max(end.clipped_x1, end.clipped_x2), 251, 1);
    const bool circles = radius > 0;
    // Row 44 lies six rows above the one pixel wide line on row 50, so ink there can come from a
    // circle but not from the line itself.
    EXPECT_EQ(image.pixel(100, 44) != qRgb(255, 255, 255), circles) << radius;
    EXPECT_EQ(image.pixel(200, 44) != qRgb(255, 255, 255), circles) << radius;
    EXPECT_EQ(image.pixel(300, 44), qRgb(255, 255, 255)) << "no circle outside the frame";
  }
}

// Adds to the loaded view set of the base fixture what drawing needs: the application, the default
// fonts, a real run to load, the choice of one pane, and painting into an image. After painted()
// the rectangles in master and its panes describe that image, and the tests take their probe
// points from them.
class PanePainterTest : public ViewLoadFixture {
 protected:
  static void SetUpTestSuite() {
    // The application comes first, as Qt's font classes need it running.
    testing_support::TestApplication::start();
    init_default_fonts();
  }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // GC01 loaded with m/z 73 and 147 traced; false without test data.
  bool load_gc01() {
    auto source = testing_support::test_data_path("agilent-msd/pyms-GC01_0812_066.D/DATA.MS");
    if (!source) return false;
    platform::make_folders(dir.file("GC01.D"));
    // The run is copied into the test's own folder, so loading works on the copy and leaves the
    // shared test data alone.
    std::filesystem::copy_file(*source, dir.file("GC01.D/DATA.MS"));
    std::filesystem::last_write_time(
        dir.file("GC01.D/DATA.MS"),
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    set_context_path(context().data_path, dir.file("GC01.D/DATA.MS").c_str());
    context().settings.max_mz = 610;
    // The ions are chosen before the load, which builds their traces. They take entries 1 and 2;
    // trace 0 is the TIC.
    master->ion_table->entries[1].selected_mz = 73;
    master->ion_table->entries[2].selected_mz = 147;
    return load_data_into_view(1, master) == 0;
  }

  // Only pane `shown` of the four is requested.
  void show_only(int shown) {
    // The flags are inverted: 0 requests a pane and 1 leaves it out. Pane 0 is the chromatogram, 2
    // the upper view and 3 the lower view.
    for (int i = 0; i < 4; ++i) master->display->requested_panes[i] = i == shown ? 0 : 1;
  }

  // The view set painted on white into an image of the size, its client the whole image;
  // `pixels`, when given, gets what paint_view_set answers.
  QImage painted(int width, int height, PaneLayoutInput input = {}, const QFont& font = pane_font(),
                 int* pixels = nullptr) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The client's right and bottom name the last pixel, hence the width and height less one. The
    // input came by value, so the caller's copy keeps its own client.
    input.client = {0, 0, width - 1, height - 1};
    // The answer is the pixel size of the font the panes were drawn with, which can be smaller
    // than the one passed in.
    const int answer = paint_view_set(painter, *master, input, font);
    if (pixels != nullptr) *pixels = answer;
    painter.end();
    return image;
  }
};

// A chromatogram of 100 points over 0-1.98 min with its pane `width` pixels wide.
struct SyntheticChromatogram {
  // The view points at this object's own header, display and trace set, and the set at its
  // vectors. A copy would still point into the original, so an object must stay where it was
  // built, and its vectors must not grow afterwards.
  static constexpr int kPoints = 100;
  ViewDataHeader header;
  DisplayState display;
  std::vector<float> times, values;
  std::vector<IonTrace> traces;
  std::vector<IonTrace*> list;
  TraceSet set;
  PlotView view;

  explicit SyntheticChromatogram(int width)
      : times(kPoints), values(kPoints, 10.0f), traces(kViewTraceCount) {
    for (int i = 0; i < kPoints; ++i) times[i] = i * 0.02f;
    // The traces share one flat row of values at 10, a tenth of the way up the 0 to 100 scale.
    // Just the first is in use.
    for (IonTrace& t : traces) {
      t.values = values.data();
      t.point_count = kPoints;
      list.push_back(&t);
    }
    // Taken after the loop, because adding to the list can move its storage.
    set.traces = list.data();
    set.traces_in_use = 1;
    set.point_count = kPoints;
    set.time_axis = times.data();
    view.header = &header;
    view.display = &display;
    view.traces = &set;
    view.pane_kind = kPaneChromatogram;
    view.pane_rect = {0, 0, width, 200};
    view.first_shown = 0;
    view.last_shown = kPoints - 1;
    // A negative scan means that no marker is drawn; tests that want one set a scan before calling
    // draw().
    view.shown_scan = -1;
    view.y_high = 100;
    view.zoom[0].time_from = 0;
    view.zoom[0].time_to = times.back();
    view.zoom[0].tic_y_high = 100;
  }

  // Draws the pane into an image of its own size. Drawing also fills in the view's plot, frame and
  // legend rectangles, so callers read those after this call and not before.
  QImage draw() {
    QImage image(view.pane_rect.right, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(pane_font());
    const TextMetrics m = text_metrics_from(QFontMetrics(pane_font()), kPaneFontPixels);
    // An EXPECT and not an ASSERT, since an ASSERT returns without a value and cannot stand in a
    // function that returns an image.
    EXPECT_EQ(draw_pane(painter, m, view), 0);
    return image;
  }
};

// The number of columns from the plot's left to its right edge with a tick just below the plot.
int time_axis_tick_columns(int width, double& pixels_per_point) {
  SyntheticChromatogram c(width);
  const QImage image = c.draw();
  const ViewRect plot = c.view.plot_rect;
  // For example, a plot 550 pixels wide has 5.5 pixels for each of the 100 points.
  pixels_per_point = static_cast<double>(plot.right - plot.left) / c.kPoints;
  const QRgb grey = qRgb(192, 192, 192);
  int columns = 0;
  // Two rows below the plot's bottom the probe is past the frame line, so whatever is not
  // background counts as a tick.
  for (int x = plot.left; x <= plot.right; ++x) columns += image.pixel(x, plot.bottom + 2) != grey;
  return columns;
}

TEST_F(PanePainterTest, PaneTitleRecoloursTheExtractedSpectrumMarkOnScreenOnly) {
  struct Case {
    const char* title;
    bool printing;
    bool red;
  };
  // The same title comes out with and without red depending on printing alone; the last title has
  // no extracted spectrum and so nothing to colour.
  const Case cases[] = {{"| Scan 13 and | Extracted spectrum", false, true},
                        {"| Scan 13 and | Extracted spectrum", true, false},
                        {"| Scan 13", false, false}};
  const TextMetrics m = text_metrics_from(QFontMetrics(pane_font()), kPaneFontPixels);
  for (const Case& c : cases) {
    QImage image(600, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(pane_font());
    draw_pane_title(painter, 0, 0, 600, c.title, m, c.printing, QColor(255, 0, 0));
    painter.end();
    int red = 0, black = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor p = image.pixelColor(x, y);
        // Ranges instead of exact colours, because the glyphs are smoothed here and their edges
        // mix with the white background.
        red += p.red() > 200 && p.green() < 60 && p.blue() < 60;
        black += p.red() < 60 && p.green() < 60 && p.blue() < 60;
      }
    EXPECT_EQ(red > 0, c.red) << c.title << " printing " << c.printing;
    EXPECT_GT(black, 0) << c.title;
  }
}

// The legend mark of the extracted spectrum is one stroke of its colour, on one line or at the
// start of a wrapped one: no black "|" stands under or beside it.
TEST_F(PanePainterTest, ExtractedSpectrumMarkIsOneStrokeOfItsColourAlone) {
  struct Case {
    const char* title;
    int width;
  };
  const Case cases[] = {{"| Scan 13 (1.234 min) and | Extracted spectrum (1.240 min)", 600},
                        {"| Scan 13 (1.234 min) and | Extracted spectrum (1.240 min)", 220},
                        {"| Citric acid (4 TMS)(MF=86):  and | Extracted spectrum", 600}};
  const QColor grey(192, 192, 192);
  // Both faces and both sizes are tried because the place and width of the mark follow from the
  // font's metrics.
  for (const Case& c : cases)
    for (const char* face : {kPaneFontFace, "DejaVu Sans"})
      for (int pixels : {12, 15}) {
        SCOPED_TRACE(testing::Message()
                     << c.title << " in " << c.width << ", " << face << " " << pixels);
        QFont font(face);
        font.setPixelSize(pixels);
        const TextMetrics m = text_metrics_from(QFontMetrics(font), pixels);
        QImage image(c.width, 80, QImage::Format_RGB32);
        image.fill(grey);
        QPainter painter(&image);
        painter.setFont(font);
        draw_pane_title(painter, 0, 0, c.width, c.title, m, false, QColor(255, 0, 0));
        painter.end();
        // The red stroke: pixels clearly redder than grey, smoothed edges too.
        QRect stroke;
        // Grows the bounding box of the red pixels. On grey 192 a red pixel of coverage a has a
        // red excess of 255 times a, so a limit of 60 takes in edges from about a quarter
        // coverage, while grey and black have no excess at all.
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() - std::max(p.green(), p.blue()) > 60) stroke |= QRect(x, y, 1, 1);
          }
        // Stops here when no red was found, since an empty box would satisfy the width check below
        // without a stroke.
        ASSERT_FALSE(stroke.isEmpty());
        EXPECT_LE(stroke.width(), 4) << "a stroke, not a bar";
        // Its rows and columns, a pixel wider on each side, hold no grey or black ink.
        int dark = 0;
        // The brightest channel tells ink from the rest: the grey has 192 and red over grey never
        // less, whereas black text falls below 150. A black bar under or next to the stroke would
        // therefore be counted.
        for (int y = stroke.top(); y <= stroke.bottom(); ++y)
          for (int x = stroke.left() - 1; x <= stroke.right() + 1; ++x) {
            const QColor p = image.pixelColor(x, y);
            dark += std::max({p.red(), p.green(), p.blue()}) < 150;
          }
        EXPECT_EQ(dark, 0);
      }
}

TEST_F(PanePainterTest, ScanMarkerStandsInTheLegendStripInTheModesPen) {
  struct Case {
    int manual, scan_mode;
    QRgb colour;
  };
  // The marker is dark blue by default, red in scan mode and black in manual mode.
  const Case cases[] = {{0, 0, qRgb(0, 0, 128)}, {0, 1, qRgb(255, 0, 0)}, {1, 0, qRgb(0, 0, 0)}};
  for (const Case& c : cases) {
    SyntheticChromatogram chromatogram(400);
    chromatogram.display.manual_mode = c.manual;
    chromatogram.display.scan_mode = c.scan_mode;
    // Scan 50 lies at 50 times 0.02, that is 1.0 min, the time the marker's column is worked out
    // from below.
    chromatogram.view.shown_scan = 50;
    const QImage image = chromatogram.draw();
    const ViewRect strip = chromatogram.view.legend_strip;
    const int x = static_cast<int>(std::lround(time_to_pixel(1.0, &chromatogram.view)));
    // The lowest row inside the strip, where the test expects colour two pixels to either side of
    // the marker's middle.
    const int row = strip.bottom - 1;
    EXPECT_EQ(image.pixel(x + 2, row), c.colour) << c.manual << c.scan_mode;
    EXPECT_EQ(image.pixel(x - 2, row), c.colour) << c.manual << c.scan_mode;
    // The triangle widens by at most one pixel a row, so two columns beyond the number of rows
    // from the strip's top must be outside it.
    EXPECT_NE(image.pixel(x + (row - strip.top) + 2, row), c.colour) << "triangle's edge";
  }
  SyntheticChromatogram beyond(400);
  beyond.view.shown_scan = 100;  // not a scan of the data
  const QImage image = beyond.draw();
  const ViewRect strip = beyond.view.legend_strip;
  // Dark blue is the marker's colour in the default modes, so its absence along the whole row
  // shows that no marker was drawn.
  for (int x = 0; x < 400; ++x) EXPECT_NE(image.pixel(x, strip.bottom - 1), qRgb(0, 0, 128)) << x;
}

TEST_F(PanePainterTest, TimeAxisTicksEveryPointOnlyWhenPointsLieMoreThanFivePixelsApart) {
  struct Case {
    int width;
    bool every_point;
  };
  // A pane of 150 pixels leaves at most 1.5 pixels for each of the 100 points, far below the limit
  // of 5. One of 690 leaves at most 6.9, and still more than 5 once the space beside the plot is
  // taken off.
  const Case cases[] = {{60 + 90, false}, {600 + 90, true}};
  for (const Case& c : cases) {
    double s = 0;
    const int columns = time_axis_tick_columns(c.width, s);
    // Confirms first that the width puts the case on the intended side of the limit, as the plot
    // is narrower than the pane by an amount the layout decides.
    EXPECT_EQ(s > 5, c.every_point) << c.width << " wide: " << s << " pixels a point";
    if (c.every_point) {
      // One column for each of the 100 points at least; in the other case just the few ticks of
      // the labels remain.
      EXPECT_GE(columns, 100) << c.width;
    } else {
      EXPECT_LT(columns, 10) << c.width;
    }
  }
}

TEST_F(PanePainterTest, PaneWithoutRoomDrawsOnlyItsBackground) {
  // The pane gets no header, display state or traces, so drawing has to stop after the background,
  // before it needs them.
  PlotView pane;
  pane.pane_kind = kPaneChromatogram;
  pane.pane_rect = {0, 0, 300, 40};
  QImage image(300, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const QFont font = pane_font();
  painter.setFont(font);
  draw_pane(painter, text_metrics_from(QFontMetrics(font), font.pixelSize()), pane);
  painter.end();
  // The image began white, so a count of 0 also shows that the background was painted over the
  // whole pane.
  EXPECT_EQ(pixels_unlike(image, kGrey), 0);
}

TEST_F(PanePainterTest, WindowTooSmallDrawsFilledFramedPanesWithFivePixelFont) {
  constexpr std::uint32_t kFill = 0x0000FF;  // red as a Windows colour
  for (PlotView* pane : {master, master->profile_view, master->upper_view, master->lower_view})
    pane->frame_colour = kFill;
  int pixels = 0;
  const QImage image = painted(200, 60, {}, pane_font(), &pixels);  // four bands of 15 pixels
  // When no font size makes the panes fit, the painting settles on the smallest and answers that
  // size.
  EXPECT_EQ(pixels, kSmallestPanePixels);
  for (const PlotView* pane :
       {master, master->profile_view, master->upper_view, master->lower_view}) {
    const ViewRect& r = pane->pane_rect;
    SCOPED_TRACE(pane->pane_kind);
    // Five pixels in from the left, to stay clear of the frame's corner and its left edge.
    EXPECT_EQ(image.pixel(r.left + 5, r.top), qRgb(0, 0, 0));  // the frame
    EXPECT_EQ(image.pixel(r.left + 5, (r.top + r.bottom) / 2), qRgb(255, 0, 0));
  }
}

TEST_F(PanePainterTest, LoadedColouredFrameIsLitInsideItsTopLeftAndRightEdges) {
  struct Case {
    int loaded, coloured;
    bool lit;
  };
  // Both flags are needed for the light; each of the other rows leaves one of them out.
  const Case cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}};
  for (const Case& c : cases) {
    SyntheticChromatogram chromatogram(400);
    chromatogram.display.data_loaded = c.loaded;
    chromatogram.view.coloured = c.coloured;
    const QImage image = chromatogram.draw();
    const ViewRect& f = chromatogram.view.frame_rect;
    const QRgb blue = qRgb(0, 0, 255);
    // The probes sit at the middle of each edge, away from the corners where a neighbouring edge
    // could supply the blue.
    const int middle = (f.top + f.bottom) / 2;
    SCOPED_TRACE(testing::Message() << "loaded " << c.loaded << " coloured " << c.coloured);
    EXPECT_EQ(image.pixel((f.left + f.right) / 2, f.top + 1) == blue, c.lit) << "top";
    EXPECT_EQ(image.pixel(f.left + 1, middle) == blue, c.lit) << "left";
    EXPECT_EQ(image.pixel(f.right - 2, middle) == blue, c.lit) << "right";
    // Checked in the lit case too: the light runs along three sides and leaves the bottom one
    // dark.
    EXPECT_NE(image.pixel((f.left + f.right) / 2, f.bottom - 2), blue) << "never the bottom";
  }
}

TEST_F(PanePainterTest, TwoDataSetsDrawBothChromatogramsWithTheirNames) {
  SyntheticRunShape shape;
  shape.scans = 120;
  write_data("EXAMPLE.D/DATA.MS", example_data_file(example_compounds(), shape));
  PlotView* other = make_view_set(0);
  ASSERT_NE(other, nullptr);
  // The second view set gets its slot before its data is loaded, so the two data sets are kept
  // apart.
  other->data_set_slot = 1;
  ASSERT_EQ(load_data_into_view(1, master), 0);
  ASSERT_EQ(load_data_into_view(1, other), 0);
  QFont font = pane_font();
  // The names are found by their exact colour, which smoothed glyphs would blur.
  font.setStyleStrategy(QFont::NoAntialias);
  PaneLayoutInput input;
  input.other_data_set = other;
  const QImage image = painted(800, 600, input, font);
  // Each chromatogram has its band, the active data set's first, and a TIC in its plot.
  const ViewRect& a = master->pane_rect;
  const ViewRect& b = other->pane_rect;
  EXPECT_EQ(a.top, 0);
  // The second band starts exactly where the first ends, without a gap or an overlap.
  EXPECT_EQ(b.top, a.bottom);
  EXPECT_GT(b.bottom, b.top);
  struct Pane {
    const PlotView* view;
    QRgb name_colour;
  };
  for (const Pane& pane : {Pane{master, qRgb(0, 0, 128)}, Pane{other, qRgb(128, 128, 128)}}) {
    const ViewRect& plot = pane.view->plot_rect;
    int dark = 0;
    // The margin of two pixels keeps the frame's dark lines out of the count.
    for (int y = plot.top + 2; y < plot.bottom - 2; ++y)
      for (int x = plot.left + 2; x < plot.right - 2; ++x) dark += qGray(image.pixel(x, y)) < 64;
    EXPECT_GT(dark, 50) << "the TIC of data set " << pane.view->data_set_slot;
    int named = 0;
    // The name stands between the top of the pane and the plot, so just those rows are searched
    // for its colour.
    for (int y = pane.view->pane_rect.top; y < plot.top; ++y)
      for (int x = 0; x < image.width(); ++x) named += image.pixel(x, y) == pane.name_colour;
    EXPECT_GT(named, 20) << "the name of data set " << pane.view->data_set_slot;
  }
}

TEST_F(PanePainterTest, SpectrumPaneKeepsItsHeaderWithoutBars) {
  // No data is loaded, so the pane has no bars, and dark pixels outside its plot come from its
  // texts.
  show_only(2);
  const QImage image = painted(600, 300);
  const PlotView& upper = *master->upper_view;
  // Checks that the pane really has a plot, since a pane without room would draw no header either.
  ASSERT_GT(upper.plot_rect.bottom - upper.plot_rect.top, 20);
  // "Abundance" at the top left and "m/z:" at the bottom left of an empty spectrum pane.
  int top_text = 0, bottom_text = 0;
  for (int x = 0; x < 60; ++x) {
    for (int y = upper.pane_rect.top + 1; y < upper.frame_rect.top; ++y)
      top_text += qGray(image.pixel(x, y)) < 64;
    for (int y = upper.plot_rect.bottom + 2; y < upper.pane_rect.bottom; ++y)
      bottom_text += qGray(image.pixel(x, y)) < 64;
  }
  EXPECT_GT(top_text, 20);
  EXPECT_GT(bottom_text, 10);
}

// The first column from the pane's left edge that is dark over the plot's whole height: the
// frame's left edge as painted; -1 when none.
int painted_frame_left(const QImage& image, const PlotView& pane) {
  // Letters and digits leave gaps in a column, so none is dark from top to bottom as the frame's
  // edge is. The inner loop ends at the first light pixel, and its margin of two rows keeps the
  // frame's horizontal lines out.
  for (int x = pane.pane_rect.left; x < pane.pane_rect.right; ++x) {
    bool dark = true;
    for (int y = pane.plot_rect.top + 2; dark && y < pane.plot_rect.bottom - 2; ++y)
      dark = qGray(image.pixel(x, y)) < 64;
    if (dark) return x;
  }
  return -1;
}

// The upper pane zoomed to a narrow abundance range has the wider labels; both panes are painted
// with their frames' left edges in one column, the one those labels need.
TEST_F(PanePainterTest, SpectrumPanesPaintTheirFramesFromOneLeftEdge) {
  // Panes 2 and 3, the two spectra, are requested and the first two left out.
  for (int i = 0; i < 4; ++i) master->display->requested_panes[i] = i < 2 ? 1 : 0;
  master->display->target = 0;  // the target switch hides the library pane
  PlotView& upper = *master->upper_view;
  PlotView& lower = *master->lower_view;
  // As a data window attaches them, the panes share the master's display state.
  for (PlotView* pane : {&upper, &lower}) copy_view_links(master, pane);
  upper.full_scale = lower.full_scale = 1000;
  // The range 999.9 to 1000 of 1000 spans 0.01 %, a quarter of which is 0.0025 %, so its labels
  // need several decimals. The lower pane's full range reads 100, 75, 50 and needs none.
  upper.y_low = 999.9f;
  upper.y_high = 1000;
  lower.y_low = 0;
  lower.y_high = 1000;
  QImage image(700, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  QFont font = pane_font();
  {
    QPainter painter(&image);
    PaneLayoutInput input;
    input.client = {0, 0, 699, 599};
    paint_view_set(painter, *master, input, font);
    // Painting may choose a smaller size than it was given. The painter's font tells which, and
    // the new layout below must measure with the same one to be comparable.
    font.setPixelSize(painter.font().pixelSize());
  }
  ASSERT_GT(lower.plot_rect.bottom - lower.plot_rect.top, 50);
  const int upper_left = painted_frame_left(image, upper);
  EXPECT_EQ(upper_left, upper.plot_rect.left);
  EXPECT_EQ(painted_frame_left(image, lower), upper_left);
  // The width the wider labels need is kept in the display state, which both panes share through
  // their links.
  EXPECT_EQ(upper_left - upper.pane_rect.left, master->display->extra_label_width);
  EXPECT_EQ(upper.compact_layout + lower.compact_layout, 0) << "a printout lays them out anew";
  // Alone, the lower pane's labels would need less.
  const TextMetrics m = text_metrics_from(QFontMetrics(font), font.pixelSize());
  // A layout of this pane by itself does not take the upper pane's labels into account, so its
  // plot moves back to the left.
  layout_pane_plot(lower, m);
  EXPECT_LT(lower.plot_rect.left, upper_left);
}

TEST_F(PanePainterTest, LibraryPaneWritesItsTitleOverThePlot) {
  struct Case {
    const char* hit;
    const char* text;
    bool written;
  };
  // Either the hit's name or the pane's own text is enough for a title; with both empty the strip
  // above the frame has to stay nearly bare.
  const Case cases[] = {{"Decane", "C10H22", true}, {"", "C10H22", true}, {"", "", false}};
  for (const Case& c : cases) {
    show_only(3);
    master->display->target = 0;  // the target switch hides the library pane
    master->result.hit_name = c.hit;
    master->lower_view->show_component = 0;  // no extracted-spectrum mark behind the text
    // The title is an array of fixed size: a longer text would be cut and still end in a zero.
    std::snprintf(master->lower_view->spectrum_title, sizeof master->lower_view->spectrum_title,
                  "%s", c.text);
    const QImage image = painted(600, 300);
    const PlotView& lower = *master->lower_view;
    ASSERT_GT(lower.pane_rect.bottom - lower.pane_rect.top, 100);
    int dark = 0;
    // The rows between the pane's top and its frame hold the title.
    for (int y = lower.pane_rect.top + 1; y < lower.frame_rect.top; ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 64;
    EXPECT_EQ(dark > 20, c.written) << "'" << c.hit << "' '" << c.text << "': " << dark;
  }
}

TEST_F(PanePainterTest, RealRunMapsItsScansOntoThePlotAndPeaksAtTheTicMaximum) {
  if (!load_gc01()) GTEST_SKIP() << "no test data";
  show_only(0);
  // The widget serves the screenshot at the end; the checks read the image that painted() makes at
  // the same size.
  PaneWidget widget(master);
  widget.resize(1600, 1000);
  const QImage image = painted(1600, 1000);
  const ViewRect& frame = master->frame_rect;
  const int last = master->point_count - 1;
  // The time axis is stretched over the whole frame: the first scan falls on its left edge and the
  // last on its right.
  EXPECT_NEAR(time_to_pixel(master->traces->time_axis[0], master), frame.left, 1e-6);
  EXPECT_NEAR(time_to_pixel(master->traces->time_axis[last], master), frame.right, 1e-6);
  const IonTrace* tic = master->traces->traces[0];
  // The highest point of the TIC sets the top of the scale, so it must reach the top of the plot.
  // Of several equal ones the first is taken.
  const auto peak = std::max_element(tic->values, tic->values + tic->point_count);
  EXPECT_FLOAT_EQ(master->zoom[0].tic_y_high, *peak);
  // The TIC reaches the plot's top row in the column of its largest value.
  const int x =
      static_cast<int>(time_to_pixel(master->traces->time_axis[peak - tic->values], master));
  // Looks one column to either side and a few rows around the top, to allow for rounding and the
  // width of the line.
  bool reaches_top = false;
  for (int dx = -1; dx <= 1; ++dx)
    for (int y = master->plot_rect.top - 1; y <= master->plot_rect.top + 2; ++y)
      reaches_top |= qGray(image.pixel(x + dx, y)) < 64;
  EXPECT_TRUE(reaches_top);
  testing_support::save_screenshot(widget, "CHROMATOGRAM-GC01");
}

TEST_F(PanePainterTest, RealScanDrawsItsBarsWithRealMz) {
  if (!load_gc01()) GTEST_SKIP() << "no test data";
  // The buffer carries the number of the scan to read, so it is set before the call that fills the
  // buffer.
  master->scan_buffer->scan = 1000;
  ASSERT_GT(read_scan_spectrum(master->header, master->scan_buffer), 0);
  auto spectrum = std::make_unique<MzSpectrum>();
  scan_to_spectrum(master->scan_buffer, master->display->mz_offset, 610, spectrum.get());
  PlotView* upper = master->upper_view;
  master->display->scan_mode = 1;
  upper->spectrum_show_mode = 1;  // the scan's own spectrum only
  upper->current_scan = 1000;
  upper->current_scan_time = master->traces->time_axis[1000];
  // The spectrum is lent to the view in the last slot. The unique pointer above keeps the
  // ownership.
  upper->current_scan_slot = kScanSpectrumSlots - 1;
  upper->scan_spectra[upper->current_scan_slot] = spectrum.get();
  // The panes show the data set's m/z window: slots 0 .. 300.
  master->display->mz_window[kMzWindowShownFirst] = 0;
  master->display->mz_window[kMzWindowShownLast] = 300;
  apply_mz_window(*master);
  // The result is held back so that the lent pointer can be removed before it is checked: a
  // failing ASSERT leaves the test at once, and the view would be left pointing at a freed
  // spectrum.
  const int built = build_pane_traces(upper, nullptr);
  upper->scan_spectra[upper->current_scan_slot] = nullptr;
  ASSERT_EQ(built, 0);
  show_only(2);
  PaneWidget widget(master);
  widget.resize(1600, 1000);
  const QImage image = painted(1600, 1000);
  // Bars: dark pixels inside the frame, away from its outline.
  const ViewRect& plot = upper->plot_rect;
  int dark = 0;
  // Wider margins at the sides than a single pixel keep the frame's own lines from being counted
  // as bars.
  for (int y = plot.top + 2; y < plot.bottom - 2; ++y)
    for (int x = plot.left + 3; x < plot.right - 2; ++x) dark += qGray(image.pixel(x, y)) < 64;
  EXPECT_GT(dark, 200);

  // The read-out on top over m/z 73 (slot 73: the m/z offset is 0 here) reads its abundance.
  ASSERT_EQ(master->display->mz_offset, 0);
  upper->show_mouse_position = 1;
  upper->mouse_position_on_top = 1;
  // Grabbing paints the widget once, which lays the panes out for it. The mouse position below is
  // worked out from that layout.
  widget.grab();
  // The window shows 301 slots, 0 to 300. With a plot 1505 pixels wide each has 5 pixels, and slot
  // 73 lies 365 pixels from the left edge.
  const double s = static_cast<double>(upper->plot_rect.right - upper->plot_rect.left) / 301;
  const QPoint over(upper->plot_rect.left + static_cast<int>(73 * s + 0.5),
                    (upper->plot_rect.top + upper->plot_rect.bottom) / 2);
  QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(widget.mapToGlobal(over)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // The event is handled before this call returns, so the read-out can be checked on the next
  // line.
  QCoreApplication::sendEvent(&widget, &move);
  // A search backwards from position 0 can match just the start of the text. The abundance behind
  // the m/z is left open.
  EXPECT_EQ(widget.readout_text().rfind(" 73 m/z, ", 0), 0u) << widget.readout_text();
  testing_support::save_screenshot(widget, "SPECTRUM-GC01");
}

// A printed page shown in a widget: its paint prints the master's panes onto the widget.
class PrintedPage : public QWidget {
 public:
  // The page does not own the view set, which must outlive it because each paint goes back to it.
  explicit PrintedPage(PlotView* master) : master_(master) {}

 protected:
  void paintEvent(QPaintEvent*) override { print_component_sheet(*this, *master_); }

 private:
  PlotView* master_;
};

// On screen and in print every time label keeps half its width clear of the text before it on
// its row: "Time:" for the first label, the previous label for the others.
TEST_F(PanePainterTest, TimeLabelsKeepHalfTheirWidthClearOfTheAxisTitleAndEachOther) {
  if (!load_gc01()) GTEST_SKIP() << "no test data";
  ASSERT_EQ(init_view_colors(master), 0);  // the colours a data window gives its data set
  struct Case {
    const char* name;  // also the screenshot's
    bool print;
    int width, height;
  };
  const Case cases[] = {{"TIME-AXIS-GC01", false, 1600, 1000},
                        {"TIME-AXIS-GC01-SMALL", false, 700, 420},
                        {"PRINTED-PAGE-GC01", true, 1100, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show_only(0);
    PaneWidget screen(master);
    PrintedPage page(master);
    // Both widgets exist in each case but just the chosen one is used. The cast gives the two
    // branches the common type QWidget, which the reference needs.
    QWidget& widget = c.print ? static_cast<QWidget&>(page) : screen;
    widget.resize(c.width, c.height);
    const std::vector<testing_support::PaintedText> texts = testing_support::painted_texts(widget);
    // Groups the texts by the row of a "Time:" title, so each chromatogram's axis is judged by its
    // own labels.
    const auto rows = testing_support::rows_after_title(texts, "Time:");
    for (const auto& row : rows) {
      // With fewer entries there would be hardly any neighbours to compare, and the spacing check
      // would say little.
      ASSERT_GE(row.size(), 3u) << "labels on the row of \"Time:\"";
      EXPECT_EQ(testing_support::crowded_in_row(row), std::vector<std::string>{});
    }
    // Without a "Time:" row the loop above would check nothing, so finding none has to fail here.
    EXPECT_FALSE(rows.empty());
    testing_support::save_screenshot(widget, c.name);
  }
}

// Traced m/z 73 and 147 draw in the scheme's first and second m/z colour, their legend boxes too,
// with the data set's pens made and with its pens emptied.
TEST_F(PanePainterTest, EachTracedIonDrawsInTheColourOfItsIndex) {
  if (!load_gc01()) GTEST_SKIP() << "no test data";
  ASSERT_EQ(init_view_colors(master), 0);
  show_only(0);
  const QRgb first = qRgb(255, 0, 0), second = qRgb(0, 0, 255);  // "1 m/z" and "2 m/z"
  // The order matters: emptying changes the data set's own pens and is not undone, so the run with
  // the made pens has to come first.
  for (bool emptied : {false, true}) {
    SCOPED_TRACE(emptied ? "pens emptied" : "pens made");
    // Puts emptied pens in place of the made ones; the traces must then still find their colours
    // without them.
    if (emptied) create_view_pens(0, 0, master, master->pens);
    PaneWidget widget(master);
    widget.resize(1600, 1000);
    const QImage image = widget.grab().toImage();
    const ViewRect& plot = master->plot_rect;
    int ones = 0, twos = 0;
    // Exact colours are counted, inside the frame's lines, so a trace drawn in the other ion's
    // colour would leave one count too low.
    for (int y = plot.top + 2; y < plot.bottom - 1; ++y)
      for (int x = plot.left + 2; x < plot.right - 2; ++x) {
        ones += image.pixel(x, y) == first;
        twos += image.pixel(x, y) == second;
      }
    EXPECT_GT(ones, 100) << "m/z 73";
    EXPECT_GT(twos, 100) << "m/z 147";
    // The index ties the parts together: entry 1 is m/z 73 in the first colour, entry 2 is m/z 147
    // in the second.
    for (int k : {1, 2}) {
      const IonTableEntry& entry = master->ion_table->entries[k];
      ASSERT_LT(entry.legend_box.left, entry.legend_box.right) << k;
      // Three pixels in from the box's left edge, on the legend's row, the probe hits the fill and
      // not the outline.
      EXPECT_EQ(image.pixel(entry.legend_box.left + 3, entry.legend_row), k == 1 ? first : second)
          << "the legend box of m/z " << entry.selected_mz;
    }
    if (!emptied) testing_support::save_screenshot(widget, "CHROMATOGRAM-GC01-TWO-IONS");
  }
}

class ComparisonWidget : public QWidget {
 public:
  // The test fills both spectra before the first paint; painting reads them anew each time, so
  // they have to live as long as the widget.
  ComparisonSpectrum library, extracted;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QFont font("Liberation Sans");
    font.setPixelSize(12);
    painter.setFont(font);
    ViewRect rect{0, 0, width(), height()};
    draw_spectrum_comparison(painter, text_metrics_from(QFontMetrics(font), 12), rect, kCompareBoth,
                             &library, &extracted);
  }
};

TEST_F(PanePainterTest, ComparisonPicture) {
  ComparisonWidget widget;
  widget.resize(600, 360);
  // Pairs of m/z and abundance. The two lists share 41, 43, 57 and 71; 55 and 85 are just in the
  // library, 56 and 98 just in the extracted spectrum, so the picture has matched and unmatched
  // peaks.
  const int library[][2] = {{41, 300}, {43, 999}, {55, 420}, {57, 850}, {71, 500}, {85, 310}};
  const int extracted[][2] = {{41, 280}, {43, 950}, {56, 200}, {57, 900}, {71, 480}, {98, 60}};
  for (const auto& p : library) widget.library.peaks.push_back({p[0], p[1], kMarkOrdinary});
  for (const auto& p : extracted) widget.extracted.peaks.push_back({p[0], p[1], kMarkOrdinary});
  // The limits and the largest abundance are set by hand to agree with the lists above, so a
  // change to the peaks has to be carried over here.
  widget.library.lowest_mz = 41;
  widget.library.highest_mz = 85;
  widget.library.largest_abundance = 999;
  widget.extracted.lowest_mz = 41;
  widget.extracted.highest_mz = 98;
  widget.extracted.largest_abundance = 950;
  const QImage image = widget.grab().toImage();
  // The corner pixel stands for the background; the count shows that something substantial was
  // drawn, while the details are left to the screenshot.
  EXPECT_GT(pixels_unlike(image, image.pixel(0, 0)), 1000);
  testing_support::save_screenshot(widget, "COMPARISON");
}

}  // namespace
