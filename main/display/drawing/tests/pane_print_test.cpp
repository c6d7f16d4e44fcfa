// Tests of printing the panes: the printing flag of a view set, the print font's height, and the
// component sheet of a synthetic run drawn on a PDF page and an image with the print colours.
#include "main/display/drawing/pane_print.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/views/color_schemes.h"
#include "main/display/views/tests/view_load_fixture.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_fonts.h"
#include "main/display/views/view_pens.h"
#include "main/display/views/view_set_table.h"
#include "platform/process.h"

namespace {

// Checks the print path from the flag and layout arithmetic up to whole rendered pages. The plain
// tests work on bare views and blank images, while the fixture loads a small run into master and
// gives the screen and print schemes different TIC colours, so that the colour of a pixel tells
// which scheme drew it. Pages go to a PDF or an in-memory image and are judged by their words or
// pixels. Printing borrows the same views and pens that the window uses, so the page tests on
// images also check that this shared state returns to its old values.
constexpr QRgb kPrintTic = qRgb(0, 160, 0);     // the print scheme's TIC colour in these tests
constexpr QRgb kScreenTic = qRgb(200, 0, 200);  // the screen scheme's

// The flag is set and read through the master view alone. In the second loop each pane is flagged
// and cleared in turn, so a pane that is_print_mode overlooked could not pass on the flag of
// another.
TEST(PrintMode, FlagsAllFourPanesAndAnyOneCounts) {
  PlotView master, profile, upper, lower;
  master.profile_view = &profile;
  master.upper_view = &upper;
  master.lower_view = &lower;
  EXPECT_EQ(is_print_mode(master), 0);
  set_print_mode(1, master);
  for (const PlotView* pane : {&master, &profile, &upper, &lower}) EXPECT_EQ(pane->printing, 1);
  set_print_mode(0, master);
  EXPECT_EQ(is_print_mode(master), 0);
  for (PlotView* pane : {&master, &profile, &upper, &lower}) {
    pane->printing = 1;
    EXPECT_EQ(is_print_mode(master), 1);
    pane->printing = 0;
  }
  PlotView alone;  // no sub-views
  alone.printing = 1;
  EXPECT_EQ(is_print_mode(alone), 1);
}

TEST(PrintFontHeight, EightUpTo640ThenSeventeenPer1180) {
  struct Case {
    int width, height, pixels;
  };
  // The longer side decides, and the result is cut to whole pixels: 794 x 1123 gives 8 + (1123 -
  // 640) * 17 / 1180 = 8 + 6.96, so 14. At 1820 the added part is exactly 17, which makes 25.
  const Case cases[] = {{640, 480, 8},   {480, 640, 8},    {641, 100, 8},
                        {794, 1123, 14}, {2480, 3508, 49}, {1820, 1000, 25}};
  for (const Case& c : cases)
    EXPECT_EQ(print_font_height(c.width, c.height), c.pixels) << c.width << " x " << c.height;
}

// The frame is 989 - 20 = 969 rows high and is divided by the number of set flags in whole pixels.
// Five flags give 969 / 5 = 193 with 4 rows left over at the bottom, and two give 484, so the
// second band starts at 20 + 484 = 504. A band's place depends on how many flags before it are
// set, not on its own index.
TEST(PrintBands, FlagsShareTheFrameInIndexOrder) {
  struct Case {
    const char* name;
    SpectraPrintFlags flags;
    std::vector<int> tops;  // by flag; -1: an empty band at the frame's bottom
    int band_height;
  };
  // An 800 x 1000 page with lines of 20: the frame reaches from (100, 20) to (789, 989).
  const Case cases[] = {
      {"one pane fills the frame", {0, 0, 1, 0, 0, 0}, {-1, -1, 20, -1, -1, -1}, 969},
      {"five panes take fifths", {1, 1, 1, 1, 1, 0}, {20, 213, 406, 599, 792, -1}, 193},
      {"the sixth flag takes a band too", {1, 0, 0, 0, 0, 1}, {20, -1, -1, -1, -1, 504}, 484},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image(800, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PrintBands bands;
    ASSERT_EQ(layout_print_bands(painter, 800, 1000, 20, c.flags, bands), 0);
    // The painter is ended here so that the drawing is complete before the edge pixels are read.
    painter.end();
    EXPECT_EQ(bands.frame.left, 100);
    EXPECT_EQ(bands.frame.top, 20);
    EXPECT_EQ(bands.frame.right, 789);
    EXPECT_EQ(bands.frame.bottom, 989);
    for (int i = 0; i < kSpectraPrintFlagCount; ++i) {
      const ViewRect& band = bands.bands[i];
      EXPECT_EQ(band.left, 100) << i;
      EXPECT_EQ(band.right, 789) << i;
      // A pane that is not printed still gets a rectangle with the frame's left and right, but
      // with no height, so band_height does not apply to it.
      if (c.tops[i] < 0) {
        EXPECT_EQ(band.top, 989) << i;
        EXPECT_EQ(band.bottom, 989) << i;
      } else {
        EXPECT_EQ(band.top, c.tops[i]) << i;
        EXPECT_EQ(band.bottom - band.top, c.band_height) << i;
      }
    }
    // The four edges of the frame are drawn just outside it.
    for (const QPoint& edge :
         {QPoint(98, 500), QPoint(400, 989), QPoint(790, 500), QPoint(400, 18)})
      EXPECT_EQ(image.pixel(edge), qRgb(0, 0, 0)) << edge.x() << "," << edge.y();
  }
  // With no flag set there is nothing to share the frame among, and the layout reports -1 instead
  // of dividing by zero bands. Only the return value is checked, so the image needs no fill.
  QImage image(800, 1000, QImage::Format_RGB32);
  QPainter painter(&image);
  PrintBands bands;
  EXPECT_EQ(layout_print_bands(painter, 800, 1000, 20, SpectraPrintFlags{}, bands), -1);
}

class PrintSheetTest : public ViewLoadFixture {
 protected:
  // Fonts, widgets and text drawing need a running Qt application, so it is started before the
  // default fonts are set up and is shared by the tests of the suite.
  static void SetUpTestSuite() {
    testing_support::TestApplication::start();
    init_default_fonts();
  }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // The order matters: the data file must exist before it is loaded, the two TIC colours are set
  // after the default schemes so that the defaults do not replace them, and the pens are created
  // after the colours so that they start with kScreenTic.
  void SetUp() override {
    ViewLoadFixture::SetUp();
    SyntheticRunShape shape;
    shape.scans = 120;
    write_data("EXAMPLE.D/DATA.MS", example_data_file(example_compounds(), shape));
    ASSERT_EQ(load_data_into_view(1, master), 0);
    default_screen_schemes();
    default_print_scheme();
    color_schemes().current = 0;
    set_tic_colour(0, kScreenTic);
    set_tic_colour(kPrintScheme, kPrintTic);
    master->pens = &pens;
    master->display->line_thickness = 1;
    create_view_pens(0, 1, master, &pens);
    // One loaded component, the current one with the target switch on.
    master->display->target = 1;
    master->current_component = 0;
    // This is the index of the last component, not a count, so 0 goes with a vector of one entry.
    master->highest_component = 0;
    master->components.resize(1);
    master->components[0] = std::make_unique<ComponentEntry>();
    master->components[0]->model_count = -1;
  }

  // Changes only the scheme table. Pens that already exist keep their colour until they are
  // created again.
  static void set_tic_colour(int scheme, QRgb colour) {
    color_schemes().schemes[scheme].colors[kElementTic] =
        color_value(qRed(colour), qGreen(colour), qBlue(colour));
  }

  // master->pens points here, so the screen pens can be inspected after a print.
  ViewPens pens;
};

TEST_F(PrintSheetTest, PdfPageHoldsThePanesAndTheComponentBox) {
  const std::string pdf = dir.file("sheet.pdf");
  const std::string text = dir.file("sheet.txt");
  {
    // The printer lives in its own block because the PDF is finished when the printer is
    // destroyed; pdftotext would otherwise read an incomplete file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(150);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_EQ(print_component_sheet(printer, *master), 1);
  }
  // The sheet has been printed by now, so a machine without the tool still checks the return value
  // before the test is skipped.
  auto process = platform::start_process("pdftotext", {pdf, text});
  if (!process) GTEST_SKIP() << "pdftotext is not installed";
  ASSERT_EQ(platform::wait_process(*process), 0);
  std::ifstream in(text, std::ios::binary);
  const std::string words((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // pdftotext ends each page with a form feed, so counting them counts the pages.
  EXPECT_EQ(std::count(words.begin(), words.end(), '\f'), 1) << "one page";
  for (const char* word : {"Time:", "m/z:", "Component:", "Abundance"})
    EXPECT_NE(words.find(word), std::string::npos) << word << " in:\n" << words;
}

TEST_F(PrintSheetTest, PrintDrawsWithThePrintSchemeAndPutsTheScreenBack) {
  struct Case {
    const char* name;
    int manual, target;
    bool box;  // the component's label box stands at the profile pane's right
  };
  // A static counter can be used by the lambda without a capture, and it still exists if the hook
  // is called after the test body has ended.
  static int repaints = 0;
  display_program().repaint = [](void*) { ++repaints; };
  master->data_window = this;  // the hook only passes it on
  // The box needs the target switch on and manual mode off. The last case has both switches on and
  // shows that manual mode wins.
  const Case cases[] = {{"component mode", 0, 1, true},
                        {"target switch off", 0, 0, false},
                        {"manual mode", 1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    master->display->manual_mode = c.manual;
    master->display->target = c.target;
    // Cleared for each case, so that no pane request carries over from the case before.
    for (int i = 0; i < 4; ++i) master->display->requested_panes[i] = 0;
    QImage page(800, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    repaints = 0;
    ASSERT_EQ(print_component_sheet(page, *master), 1);
    EXPECT_EQ(repaints, 1) << "the data window repaints after the print";
    // Only exact colour matches count, and a pixel blended with the background matches neither
    // colour. That is why the print colour is tested against a threshold rather than an exact
    // number.
    int print_tic = 0, screen_tic = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        print_tic += page.pixel(x, y) == kPrintTic;
        screen_tic += page.pixel(x, y) == kScreenTic;
      }
    EXPECT_GT(print_tic, 100) << "the TIC in the print colour";
    EXPECT_EQ(screen_tic, 0);
    // The profile band ends at the box's left border, or at the frame's right edge 11 pixels
    // before the page's.
    EXPECT_EQ(master->profile_view->pane_rect.right < page.width() - 11, c.box);
    // The screen is back: its scheme, its line thickness and no pane printing.
    EXPECT_EQ(pens.colors[kColorTic].rgb(), kScreenTic);
    EXPECT_EQ(pens.pens[kPenTicWide].width(), 1);
    EXPECT_EQ(master->display->line_thickness, 1);
    EXPECT_EQ(is_print_mode(*master), 0);
  }
}

// grab() renders the widget at once without showing it on a screen. The second grab, with the flag
// cleared, proves that the first result of 0 came from the flag and not from a widget that could
// not draw.
TEST_F(PrintSheetTest, WindowPaintsNothingWhileItsPanesPrint) {
  PaneWidget widget(master);
  widget.resize(400, 300);
  set_print_mode(1, *master);
  widget.grab();
  EXPECT_EQ(widget.fitted_pixels(), 0) << "no panes drawn";
  set_print_mode(0, *master);
  widget.grab();
  EXPECT_GT(widget.fitted_pixels(), 0);
}

// The tallest run of non-white pixels of one column inside `plot`, as a share of its height, and
// the column's place across it; its frame lines left out.
struct TallestBar {
  double height = 0;
  double across = 0;
};

// Each column is followed upwards from just above the bottom frame line to the first white pixel,
// so marks that float above a gap do not count. The scan covers at most bottom - top - 4 rows, the
// same as `inner`, which makes a full column exactly 1.0. Of equally tall columns the leftmost is
// kept, and a blank plot gives 0 for both values.
TallestBar tallest_bar(const QImage& page, const ViewRect& plot) {
  TallestBar bar;
  const int inner = plot.bottom - plot.top - 4;
  for (int x = plot.left + 2; x < plot.right - 2; ++x) {
    int run = 0;
    for (int y = plot.bottom - 3; y > plot.top + 1 && page.pixel(x, y) != qRgb(255, 255, 255); --y)
      ++run;
    if (run > bar.height * inner) {
      bar.height = static_cast<double>(run) / inner;
      bar.across = static_cast<double>(x - plot.left) / (plot.right - plot.left);
    }
  }
  return bar;
}

TEST_F(PrintSheetTest, ATargetPageShowsOneMzWindowOnTheScaleOf1000AndPutsThePanesBack) {
  ASSERT_EQ(alloc_spectrum_pool(kAllocNew, master, 1), 1);
  // The entries are pointers, so after the copy the sub-views share the master's spectra, and the
  // peaks changed below through the master are seen by the panes too.
  for (PlotView* pane : {master->profile_view, master->upper_view, master->lower_view}) {
    std::copy(std::begin(master->fixed_spectra), std::end(master->fixed_spectra),
              pane->fixed_spectra);
    std::copy(std::begin(master->source_spectra), std::end(master->source_spectra),
              pane->source_spectra);
  }
  // The extracted spectrum lost its largest peak, an uncertain one: its largest left is 500. The
  // hit's library spectrum reaches 400 only.
  master->fixed_spectra[1]->abundance[80] = 500;
  for (int k = 0; k < 2; ++k) master->source_spectra[k]->abundance[80] = 500;
  master->source_spectra[0]->largest = master->source_spectra[1]->largest = 500;
  // On the fixed scale of 1000 this peak must reach 0.4 of the plot. Scaled to its own largest
  // value it would fill the plot, so the height tells the two scales apart.
  master->fixed_spectra[2]->abundance[120] = 400;
  master->fixed_spectra[2]->largest = 400;
  master->component_times.assign(8, 0.0);
  master->component_times[3] = 12.5;
  master->result.hit = 0;
  PlotView& lower = *master->lower_view;
  PlotView& upper = *master->upper_view;
  // These values differ from what the page itself needs, for instance slots 0 to 1999 against a
  // window of 79 to 121, so a pane that was not put back is noticed.
  for (PlotView* pane : {&lower, &upper}) {
    pane->first_shown = 0;
    pane->last_shown = 1999;
    pane->zoom_level = 2;
    pane->freeze_mz = 1;
    pane->component_time = 3.25;
  }
  // The window spans 121 - 79 = 42 slots. The peak in slot 80 therefore stands 1/42 from the left,
  // and the one in slot 120 stands 41/42 across.
  struct Case {
    const char* name;
    SpectraPrintFlags flags;
    double height, across;  // the tallest bar
  } cases[] = {
      // The window is slots 79 .. 121.
      {"extracted", {0, 0, 0, 1, 0, 0}, 0.5, 1.0 / 42},
      {"library", {0, 0, 0, 0, 1, 0}, 0.4, 41.0 / 42},
  };
  // Neither number equals the hit of 0 set above, so a hit taken over from the pair and left in
  // place would fail the last check.
  const TargetPair target{3, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage page(800, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      // Both objects end with this block, the painter first as it was declared last. The checks
      // below therefore see a finished page and the panes as they are after printing.
      const PanePrintMode print_mode(*master);
      QPainter painter(&page);
      ASSERT_EQ(draw_print_page(painter, *master, c.flags, &target), 0);
    }
    // Both cases are measured in the lower pane, whose plot_rect still holds the place it was
    // given on the page.
    const TallestBar bar = tallest_bar(page, lower.plot_rect);
    EXPECT_NEAR(bar.height, c.height, 0.03);
    EXPECT_NEAR(bar.across, c.across, 0.03);
    for (PlotView* pane : {&lower, &upper}) {
      EXPECT_EQ(pane->first_shown, 0);
      EXPECT_EQ(pane->last_shown, 1999);
      EXPECT_EQ(pane->zoom_level, 2);
      EXPECT_EQ(pane->freeze_mz, 1);
      EXPECT_EQ(pane->component_time, 3.25);
    }
    EXPECT_EQ(master->result.hit, 0);
  }
}

}  // namespace
