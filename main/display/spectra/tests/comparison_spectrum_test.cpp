// Tests of the spectrum comparison: reading the two spectra of a result, the axes, the table and
// the plot.
#include "main/display/spectra/comparison_spectrum.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "jobs/dialogs/tests/test_application.h"
#include "main/display/drawing/text_metrics.h"
#include "main/display/views/view_records.h"
#include "platform/testing/temp_dir.h"

namespace {

// Two compounds, the first a skipped one; the real one has two library hits and an extracted
// spectrum with an uncertain ('U') and an otherwise marked (A) peak.
constexpr const char* kResult =
    "RESULT OF THE RUN\r\n"
    "   2 Identified Compounds\r\n"
    "\r\n"
    "************************\r\n"
    "   1 |SC-1| internal standard\r\n"
    "LIBRARY SPECTRUM\r\n"
    "NUM PEAKS:  2\r\n"
    "(50 100) (51 200)\r\n"
    "EXTRACTED SPECTRUM\r\n"
    "NUM PEAKS: 1\r\n"
    "(50 10)\r\n"
    "************************\r\n"
    "   2 Compound A\r\n"
    "LIBRARY SPECTRUM first hit\r\n"
    "NUM PEAKS:  3\r\n"
    "(41 500) (43 999);\r\n"
    "(120 20)\r\n"
    "LIBRARY SPECTRUM second hit\r\n"
    "NUM PEAKS: 2\r\n"
    "(60 300) (61 400)\r\n"
    "EXTRACTED SPECTRUM\r\n"
    "NUM PEAKS: 4\r\n"
    "(39 100) (41 800 U) (43 999 A) (98 50:7)\r\n";

// Gives each test its own temporary copy of the result text above and two empty lists to read
// into. The directory is declared before the path because the path's initialiser uses it.
class ComparisonReadTest : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("RUN1.FIN", kResult); }
  testing_support::TempDir dir;
  std::string path = dir.file("RUN1.FIN");
  ComparisonSpectrum library, extracted;
};

// Reduces a list to its m/z values in order, so one comparison covers both number and sequence of
// peaks.
std::vector<int> mz_of(const ComparisonSpectrum& list) {
  std::vector<int> out;
  for (const ComparisonPeak& p : list.peaks) out.push_back(p.mz);
  return out;
}

TEST_F(ComparisonReadTest, SkipsMarkedCompoundAndReadsMarks) {
  // Compound 0 is Compound A: the |SC-1| entry ahead of it takes no index, and its 50 and 51 peaks
  // must not show up.
  ASSERT_EQ(read_comparison_spectra(path, 0, 0, library, extracted), 1);
  // The peaks run over two lines of the file with a semicolon between them, and all three have to
  // arrive.
  EXPECT_EQ(mz_of(library), (std::vector<int>{41, 43, 120}));
  EXPECT_EQ(library.lowest_mz, 41);
  EXPECT_EQ(library.highest_mz, 120);
  EXPECT_EQ(library.lowest_abundance, 20);
  EXPECT_EQ(library.largest_abundance, 999);
  ASSERT_EQ(extracted.peaks.size(), 4u);
  // In file order: 39 has no mark, 41 has U, 43 has A, and 98 has ":7" behind its abundance, which
  // still reads as ordinary.
  const int marks[] = {kMarkOrdinary, kMarkUncertain, kMarkOther, kMarkOrdinary};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(extracted.peaks[i].mark, marks[i]) << i;
}

TEST_F(ComparisonReadTest, SecondHitReadsTheSecondLibraryBlock) {
  // Only the library block changes with the hit; the extracted spectrum belongs to the compound
  // and stays the same.
  ASSERT_EQ(read_comparison_spectra(path, 0, 1, library, extracted), 1);
  EXPECT_EQ(mz_of(library), (std::vector<int>{60, 61}));
  EXPECT_EQ(mz_of(extracted), (std::vector<int>{39, 41, 43, 98}));
}

TEST_F(ComparisonReadTest, FailuresLeaveBothListsAlone) {
  struct Case {
    const char* name;
    int n, k;
  };
  // The file announces 2 compounds but one is skipped. Compound 1 is therefore within the
  // announced count yet has no block, while compound 2 lies beyond the count itself.
  const Case cases[] = {{"hit beyond the last", 0, 2},
                        {"compound beyond the count", 2, 0},
                        {"counted but missing compound", 1, 0},
                        {"negative compound", -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Marker peaks at m/z 7 and 8, values absent from the file, would be gone if a failed read had
    // cleared or filled a list.
    library.peaks = {{7, 7, 1}};
    extracted.peaks = {{8, 8, 1}};
    EXPECT_EQ(read_comparison_spectra(path, c.n, c.k, library, extracted), 0);
    EXPECT_EQ(mz_of(library), (std::vector<int>{7}));
    EXPECT_EQ(mz_of(extracted), (std::vector<int>{8}));
  }
  EXPECT_EQ(read_comparison_spectra(dir.file("MISSING.FIN"), 0, 0, library, extracted), 0);
}

TEST_F(ComparisonReadTest, TableListsSideBySideWithoutUncertainPeaks) {
  ASSERT_EQ(read_comparison_spectra(path, 0, 0, library, extracted), 1);
  // At m/z 41 the extracted peak is uncertain, so its column shows dashes although the file has
  // 800. The peak marked A at 43 is kept with a question mark, and the ":7" at 98 does not appear.
  const std::vector<std::string> expected = {"  39\t  ----\t 100", "  41\t 500\t  ----",
                                             "  43\t 999\t 999   ?", "  98\t  ----\t  50",
                                             " 120\t  20\t  ----"};
  EXPECT_EQ(spectrum_table_lines(&library, &extracted), expected);
  // With one list the second column is left out instead of being filled with dashes.
  EXPECT_EQ(spectrum_table_lines(&library, nullptr),
            (std::vector<std::string>{"  41\t 500", "  43\t 999", " 120\t  20"}));
  EXPECT_TRUE(spectrum_table_lines(nullptr, nullptr).empty());
}

// Sets the m/z limits without any peaks, so the axis test depends on these two fields alone.
ComparisonSpectrum list_from(int low, int high) {
  ComparisonSpectrum s;
  s.lowest_mz = low;
  s.highest_mz = high;
  return s;
}

TEST(ComparisonAxes, RangeSpansBothListsWithFiveMzMargins) {
  const ComparisonSpectrum library = list_from(41, 120);
  const ComparisonSpectrum extracted = list_from(39, 98);
  struct Case {
    const ComparisonSpectrum *library, *extracted;
    int first, last;
  };
  // Both lists together span 39 to 120, which gives 34 to 125 with the margins. The last row fixes
  // the range used when there is no list.
  const Case cases[] = {{&library, &extracted, 34, 125},
                        {&library, nullptr, 36, 125},
                        {nullptr, &extracted, 34, 103},
                        {nullptr, nullptr, 35, 155}};
  for (const Case& c : cases) {
    // Zeroed for each case, so a range left unset cannot pass on the values of the case before.
    int first = 0, last = 0;
    comparison_axis_range(c.library, c.extracted, first, last);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

TEST(ComparisonAxes, LabelStepIsTheFirstLongerThanALabel) {
  struct Case {
    int width, count, label, step;
  };
  // 300 pixels over 92 m/z are about 3.26 each. A step of 5 covers 16.3 pixels, enough for a label
  // of 15 but not of 20, which needs step 10 with 32.6.
  const Case cases[] = {{300, 92, 20, 10}, {300, 92, 2, 1}, {300, 92, 15, 5}, {100, 1000, 20, 200}};
  for (const Case& c : cases)
    EXPECT_EQ(comparison_label_step(c.width, c.count, c.label), c.step)
        << c.width << " px over " << c.count << " m/z, labels " << c.label;
}

class ComparisonPlotTest : public ::testing::Test {
 protected:
  // The plot test measures and draws text with Qt fonts, which need a running application object;
  // the suite starts it once for its tests.
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

// White pixels of the extracted bars within two columns of x.
int white_pixels_near(const QImage& image, int x) {
  int count = 0;
  // Five columns absorb small rounding differences between the position computed in the test and
  // the one drawn.
  for (int c = x - 2; c <= x + 2; ++c)
    for (int y = 0; y < image.height(); ++y) count += image.pixel(c, y) == qRgb(255, 255, 255);
  return count;
}

TEST_F(ComparisonPlotTest, UncertainPeakIsNotDrawn) {
  ComparisonSpectrum extracted;
  // All three peaks have the same full height, so a difference in white pixels comes from the
  // mark, not from the abundance.
  extracted.peaks = {{40, 1000, kMarkOrdinary}, {60, 1000, kMarkUncertain}, {80, 1000, kMarkOther}};
  extracted.lowest_mz = 40;
  extracted.highest_mz = 80;
  extracted.largest_abundance = 1000;
  QImage image(400, 300, QImage::Format_RGB32);
  // A black ground makes white pixels evidence of something drawn.
  image.fill(Qt::black);
  QFont font("Liberation Serif");
  font.setPixelSize(12);
  QPainter painter(&image);
  painter.setFont(font);
  const TextMetrics m = text_metrics_from(QFontMetrics(font), 12);
  ViewRect rect{0, 0, 400, 300};
  draw_spectrum_comparison(painter, m, rect, kCompareComponent, nullptr, &extracted);
  // Painting has to be finished before the pixels of the image are read.
  painter.end();
  // The plot runs from 5 character widths in to 1 from the right, over m/z 35-85.
  const int left = 1 + 5 * m.average_char_width;
  const int width = 399 - m.average_char_width - left;
  // The axis runs from 40 - 5 to 80 + 5, and 35 to 85 is 51 values with both ends counted.
  const double per_mz = width / 51.0;
  auto column = [&](int mz) { return left + static_cast<int>((mz - 35) * per_mz) + 2; };
  // A lower bound instead of an exact height, so font-dependent margins do not decide the result;
  // the uncertain peak must leave no white pixel at all.
  EXPECT_GT(white_pixels_near(image, column(40)), 50);
  EXPECT_EQ(white_pixels_near(image, column(60)), 0);
  EXPECT_GT(white_pixels_near(image, column(80)), 50);
}

}  // namespace
