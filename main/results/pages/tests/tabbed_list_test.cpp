// Tab stops of the tabbed lists: dialog units to pixels, where the text after a tab begins, and
// how a list draws a line too long for it.
#include "main/results/pages/tabbed_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QToolTip>
#include <vector>

#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/test_application.h"

namespace {

TEST(TabbedListTest, TextAfterATabBeginsAtTheNextStop) {
  const std::vector<int> units = {8, 16, 16};
  const std::vector<int> stops = tab_stop_pixels(8, units);
  ASSERT_EQ(stops, (std::vector<int>{16, 32, 32}));
  struct Case {
    std::vector<int> stops;
    int x;
    int next;
    int base = 7;
  };
  const Case cases[] = {
      {stops, 0, 16},  {stops, 15, 16}, {stops, 16, 32}, {stops, 31, 32},
      {stops, 32, 64}, {stops, 63, 64}, {stops, 64, 96},  // past the last: its multiples
      {{}, 0, 56},     {{}, 56, 112},   {{0}, 3, 56},     // no stop: eight base widths of 7
      {{}, 5, 8, 0},   {{0}, 8, 16, 0},                   // a base width of 0 counts as 1
  };
  for (const Case& c : cases) EXPECT_EQ(next_tab_stop(c.stops, c.x, c.base), c.next) << c.x;
}

class TabbedListViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

// A list of uniform line sizes takes the width of one line for all. A line too long for its
// list is drawn shortened in its middle and shows itself whole as its tooltip; a line drawn whole
// has no tooltip. Lines as wide as their texts let the list scroll to the width it measured.
TEST_F(TabbedListViewTest, ALineTooLongForItsListIsShortenedAndWholeInItsTooltip) {
  const QString longest = QStringLiteral("1-Amino-1-cyclopentanecarboxylic acid (2 TMS)");
  const QString longer = QStringLiteral("alpha-Ketoglutaric acid (2 TMS)");
  struct Case {
    TabbedLines lines;
    bool scrolls;
    bool last_whole;  // the last line, wider than the list but measured, is drawn whole
  };
  for (const Case& c :
       {Case{TabbedLines::kTextWidth, true, true}, Case{TabbedLines::kListWidth, false, false}}) {
    SCOPED_TRACE(c.scrolls);
    QListWidget list;
    list.setUniformItemSizes(true);
    list.resize(160, 120);
    list.addItems({QStringLiteral("Lactic acid"), QStringLiteral("\t") + longest, longer});
    const int stops[] = {4, 4};
    set_list_tab_stops(&list, stops, c.lines);
    list.show();
    QApplication::processEvents();
    QWidget* viewport = list.viewport();
    ASSERT_LT(viewport->width(), list.fontMetrics().horizontalAdvance(longer));
    EXPECT_EQ(list.horizontalScrollBar()->maximum() > 0, c.scrolls);
    const std::vector<testing_support::PaintedText> texts =
        testing_support::painted_texts(*viewport);
    const auto painted = [&](int row) {
      return testing_support::painted_text_in(texts, list.visualItemRect(list.item(row)));
    };
    const auto tooltip = [&](int row) {
      const QPoint at = list.visualItemRect(list.item(row)).center();
      QHelpEvent tip(QEvent::ToolTip, at, viewport->mapToGlobal(at));
      QApplication::sendEvent(viewport, &tip);
      // A line without a tooltip leaves the event unaccepted.
      const QString text = tip.isAccepted() ? QToolTip::text() : QString();
      QToolTip::hideText();
      return text.toStdString();
    };
    EXPECT_EQ(painted(0), "Lactic acid");
    EXPECT_EQ(tooltip(0), "");
    const QString shortened = painted(1);
    EXPECT_TRUE(shortened.contains(QChar(0x2026)) && shortened.startsWith("1-Amino") &&
                shortened.endsWith("(2 TMS)"))
        << shortened.toStdString();
    EXPECT_EQ(tooltip(1), longest.toStdString());
    EXPECT_EQ(painted(2) == longer, c.last_whole) << painted(2).toStdString();
    EXPECT_EQ(tooltip(2), c.last_whole ? "" : longer.toStdString());
  }
}

}  // namespace
