// Tests of the pane header texts: the full-scale brackets of the abundance axis title and the data
// file's name of a two-set window.
#include "main/display/drawing/pane_header.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "jobs/dialogs/tests/test_application.h"
#include "main/display/views/color_schemes.h"
#include "main/display/views/view_fonts.h"
#include "main/display/views/view_pens.h"
#include "main/engine/context/analysis_context.h"

namespace {

// Font metrics and text painting need a running Qt application, so one is started for the whole
// suite and stopped after its last test. The helpers share one font, so widths measured with
// metrics() can be compared with the x that the drawing functions advance.
class PaneHeaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  static QFont font() {
    QFont f(kPaneFontFace);
    f.setPixelSize(kPaneFontPixels);
    return f;
  }
  static TextMetrics metrics() { return text_metrics_from(QFontMetrics(font()), kPaneFontPixels); }

  // The axis title drawn from x = 1 in the pane font without antialiasing on a 400x30 image of
  // `background`; `x` ends behind the title.
  static QImage axis_title_image(const TextMetrics& m, const PlotView& view, QColor background,
                                 int& x) {
    // This format has no transparency: pixel() answers an opaque colour that compares directly
    // with qRgb().
    QImage image(400, 30, QImage::Format_RGB32);
    image.fill(background);
    x = 1;
    QPainter painter(&image);
    QFont f = font();
    // Without smoothing the glyph pixels carry the pen's exact colour, which the exact colour
    // comparisons in the tests rely on.
    f.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(f);
    draw_axis_title(painter, m, view, x);
    return image;
  }

  // Pixels of `colour` in the image.
  static int count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }
};

TEST_F(PaneHeaderTest, BracketsGiveTheZoomLevelsScalesWithTheirDecimals) {
  struct Case {
    const char* name;
    int traced;
    float full_scale, tic_full_scale;
    const char* ions;
    const char* tic;
  };
  // The ion bracket is the full scale as a percentage of the TIC full scale: 2500 of 10000 is 25.0
  // %, 3 of 550 is 0.545 %. With a TIC full scale of 0 the division is by 1, so 500 gives 50000 %.
  // The TIC bracket is the TIC full scale over 100: 550 gives 5.50.
  const Case cases[] = {
      {"a quarter of the TIC", 2, 2500, 10000, "[25.0%]", "[100]"},
      {"no ion traced", 0, 2500, 10000, "", "[100]"},
      {"no TIC full scale", 1, 500, 0, "[50000%]", "[0.000]"},
      {"small TIC", 1, 3, 550, "[0.545%]", "[5.50]"},
      {"TIC below 100", 1, 40, 50, "[80.0%]", "[0.500]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IonTraceTable ions;
    // A count of 0 empties the ion bracket but leaves the TIC bracket in place.
    ions.traced_count = c.traced;
    PlotView view;
    view.ion_table = &ions;
    view.zoom_level = 2;
    view.zoom[0].full_scale = 1;  // level 0 differs: the current level counts
    view.zoom[0].tic_full_scale = 1;
    view.zoom[2].full_scale = c.full_scale;
    view.zoom[2].tic_full_scale = c.tic_full_scale;
    EXPECT_EQ(ion_scale_bracket(view), c.ions);
    EXPECT_EQ(tic_scale_bracket(view), c.tic);
  }
}

TEST_F(PaneHeaderTest, AxisTitleWritesTheTicBracketInTheTicColourAndMovesOn) {
  const TextMetrics m = metrics();
  IonTraceTable ions;
  // One traced ion makes the title include the ion bracket, whose width tic_start below counts in.
  ions.traced_count = 1;
  ViewPens pens;
  pens.colors[kColorTic] = QColor(255, 0, 0);
  for (int log : {0, 1}) {
    PlotView view;
    view.ion_table = &ions;
    view.pens = &pens;
    view.log_scale = log;
    view.zoom[0].full_scale = 2500;
    view.zoom[0].tic_full_scale = 10000;
    int x = 0;
    const QImage image = axis_title_image(m, view, Qt::white, x);
    const std::string title = log ? "Log abundance " : "Abundance ";
    EXPECT_EQ(abundance_axis_title(view), title);
    // The title starts at x = 1 and is followed by the ion bracket, 2500 of 10000 as 25.0 %; the
    // TIC bracket begins where both end.
    const int tic_start = 1 + m.text_width(title) + m.text_width("[25.0%]");
    EXPECT_EQ(x, tic_start + m.text_width("[100]"));
    // The bounds start inverted, so the first red pixel found sets both of them.
    int red_left = image.width(), red_right = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int px = 0; px < image.width(); ++px)
        if (image.pixel(px, y) == qRgb(255, 0, 0)) {
          red_left = std::min(red_left, px);
          red_right = std::max(red_right, px);
        }
    EXPECT_GE(red_left, tic_start) << "only the TIC bracket is red";
    EXPECT_LT(red_right, x);
  }
}

// A TIC colour about as light as the pane's background (the screen scheme's white on its grey)
// gives the bracket the black of the text around it; one that stands out keeps its colour.
TEST_F(PaneHeaderTest, TicBracketTakesTheTextPenWhereItsColourWouldBeLost) {
  const TextMetrics m = metrics();
  IonTraceTable ions;
  ions.traced_count = 1;
  const QColor grey(192, 192, 192);
  struct Case {
    const char* name;
    QColor tic;
    QColor bracket;  // what the bracket is painted in
  } cases[] = {
      {"white on grey", QColor(255, 255, 255), QColor(Qt::black)},
      {"light grey on grey", QColor(210, 210, 210), QColor(Qt::black)},
      {"dark blue on grey", QColor(0, 0, 128), QColor(0, 0, 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewPens pens;
    pens.colors[kColorTic] = c.tic;
    PlotView view;
    view.ion_table = &ions;
    view.pens = &pens;
    // The view is told the same grey that the image is filled with, so the colour decision and the
    // painted picture refer to one background.
    view.background_colour = color_value(grey.red(), grey.green(), grey.blue());
    view.zoom[0].full_scale = 2500;
    view.zoom[0].tic_full_scale = 10000;
    int x = 0;
    const QImage image = axis_title_image(m, view, grey, x);
    const int tic_start = 1 + m.text_width("Abundance ") + m.text_width("[25.0%]");
    // Cut down to the bracket, because the title before it is black as well and would add to the
    // count of black pixels.
    const QImage bracket = image.copy(tic_start, 0, x - tic_start, image.height());
    EXPECT_GT(count(bracket, c.bracket.rgb()), 10);
    // Where the bracket keeps its own colour, both counts would be of the same colour, so the
    // absence check applies just to the replaced ones.
    if (c.bracket != c.tic) EXPECT_EQ(count(bracket, c.tic.rgb()), 0);
  }
}

TEST_F(PaneHeaderTest, SpectrumPaneBracketsItsOwnFullScale) {
  PlotView view;
  view.bars = 1;
  view.full_scale = 1000;
  // The image is left unfilled since just the advance of x is checked, not the pixels. The view
  // has neither an ion table nor pens here.
  QImage image(400, 30, QImage::Format_RGB32);
  int x = 0;
  {
    QPainter painter(&image);
    painter.setFont(font());
    draw_axis_title(painter, metrics(), view, x);
  }
  // With bars set, one bracket with the view's own full scale follows the title, as a plain number
  // and without a TIC bracket.
  EXPECT_EQ(x, metrics().text_width("Abundance [1000]"));
}

TEST_F(PaneHeaderTest, DataSetNameIsBlueForTheActiveSetAndGreyForTheOther) {
  AnalysisContext context;
  set_context_path(context.data_path, "/data/runs/run7.cdf");
  PlotView view;
  view.context = &context;
  // The name is the last part of the path in capitals, set off from the text before it by six
  // blanks.
  EXPECT_EQ(data_set_name_text(view), "      RUN7.CDF");
  struct Case {
    DataSetName which;
    QRgb colour;
    bool drawn;
  };
  const Case cases[] = {{DataSetName::active, qRgb(0, 0, 128), true},
                        {DataSetName::other, qRgb(128, 128, 128), true},
                        {DataSetName::none, qRgb(0, 0, 128), false}};
  for (const Case& c : cases) {
    QImage image(300, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    int x = 5;
    {
      // The painter lives in its own block so that it has finished before the image's pixels are
      // read.
      QPainter painter(&image);
      QFont f = font();
      f.setStyleStrategy(QFont::NoAntialias);
      painter.setFont(f);
      draw_data_set_name(painter, metrics(), view, c.which, x);
    }
    EXPECT_EQ(count(image, c.colour) > 0, c.drawn) << static_cast<int>(c.which);
    // A drawn name moves x on by its width; with DataSetName::none x stays at 5, so whatever
    // follows is not shifted.
    EXPECT_EQ(x, c.drawn ? 5 + metrics().text_width("      RUN7.CDF") : 5);
  }
  // Without a context there is no path to take a name from, and the text is empty rather than an
  // error.
  PlotView without_context;
  EXPECT_EQ(data_set_name_text(without_context), "");
}

}  // namespace
