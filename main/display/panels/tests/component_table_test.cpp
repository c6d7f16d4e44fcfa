// Tests of a component's label box: its lines, how they break, its width and what it draws.
#include "main/display/panels/component_table.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <memory>

#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/panels/component_label.h"

namespace {

// Text 10 pixels high with 1 pixel of external leading, 6 pixels a character.
TextMetrics table_metrics() {
  TextMetrics m;
  m.height = 10;
  m.ascent = 8;
  m.descent = 2;
  m.external_leading = 1;
  m.average_char_width = 6;
  return m;
}

// One component modelled on m/z 73 with a title of three lines and its model and class texts.
PlotView labelled_view() {
  PlotView view;
  view.components.push_back(std::make_unique<ComponentEntry>());
  view.components[0]->model_count = 1;
  view.components[0]->model_mz[0] = 73;
  view.highest_component = 0;
  std::strcpy(view.component_title, "RT = 5.120\r\nModel = +73u\nS/N = 45");
  std::strcpy(view.label_texts[kLabelModels], "73(25)");
  std::strcpy(view.label_texts[kLabelClass], "alk-ane!ester");
  return view;
}

TEST(ComponentLabelLines, ModelTitleWithoutItsModelLineThenModelsAndClass) {
  PlotView view = labelled_view();
  const std::vector<std::string> lines = {"Component:", "Model = +73u",  "RT = 5.120",
                                          "S/N = 45",   "Models 73(25)", "Class = alk-ane!ester"};
  EXPECT_EQ(component_label_lines(view, 0), lines);
  view.label_texts[kLabelModels][0] = 0;
  view.label_texts[kLabelClass][0] = 0;
  view.component_title[0] = 0;
  EXPECT_EQ(component_label_lines(view, 0),
            (std::vector<std::string>{"Component:", "Model = +73u"}));
  EXPECT_TRUE(component_label_lines(view, 1).empty());
  EXPECT_TRUE(component_label_lines(view, -1).empty());
}

TEST(ComponentLabelLines, BreakBeforeOrAfterTheirCharactersWithinTheWidthButNeverInANumber) {
  constexpr LabelBreaks kBox = LabelBreaks::at_characters;
  constexpr LabelBreaks kPanel = LabelBreaks::also_at_blanks;
  struct Case {
    const char* text;
    int chars;  // the width in characters
    LabelBreaks breaks;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"short", 5, kBox, {"short"}},
      {"abc(def)ghi", 7, kBox, {"abc", "(def)", "ghi"}},
      {"one,two,three", 8, kBox, {"one,two,", "three"}},
      {"abcdefghij", 3, kBox, {"abcdefghij"}},
      {"abcdefgh,ij", 5, kBox, {"abcdefgh,", "ij"}},
      {"a]b*c!d", 2, kBox, {"a]", "b*", "c!", "d"}},
      {"alk-ane.ester", 5, kBox, {"alk", "-ane", ".ester"}},
      // A "." or "-" between digits, or an exponent's sign, belongs to its number; a "-" in
      // front of a number is a place to break.
      {"RT-5.120", 4, kBox, {"RT", "-5.120"}},
      {"Amount = 0.0238", 12, kBox, {"Amount = 0.0238"}},
      {"range 12-45.5(x)", 8, kBox, {"range 12-45.5", "(x)"}},
      {"1.5E-05(a)", 4, kBox, {"1.5E-05", "(a)"}},
      {"1,2-dimethyl", 4, kBox, {"1,2", "-dimethyl"}},
      // The panel's information lines also break at blanks, which go.
      {"Amount = 0.0238", 11, kPanel, {"Amount =", "0.0238"}},
      {"Max. Amount = 0.000071", 16, kPanel, {"Max. Amount =", "0.000071"}},
      {"RT = 5.120  min", 9, kPanel, {"RT =", "5.120", "min"}},
      {"Models 5: 57 71", 10, kPanel, {"Models 5:", "57 71"}},
      {"  padded  ", 10, kPanel, {"padded"}},
  };
  const TextMetrics m = table_metrics();
  for (const Case& c : cases)
    EXPECT_EQ(break_label_line(c.text, 6 * c.chars, m, c.breaks), c.pieces)
        << c.text << " in " << c.chars;
}

TEST(ComponentTableWidth, WidestLinePlusTwoWsAtMostHalfTheArea) {
  const PlotView view = labelled_view();
  const TextMetrics m = table_metrics();
  // The widest line, "Class = alk-ane!ester", has 21 characters.
  EXPECT_EQ(component_table_width(view, 0, 1000, m), 6 * 21 + 12);
  EXPECT_EQ(component_table_width(view, 0, 200, m), 100);
}

TEST(ComponentTableLines, BrokenToTheRoomInsideTheBox) {
  const PlotView view = labelled_view();
  const TextMetrics m = table_metrics();
  // 100 pixels less two "W" leave 88: "Class = alk-ane!" (96) does not fit, "Class = alk" does.
  const std::vector<std::string> lines = {"Component:",    "Model = +73u", "RT = 5.120", "S/N = 45",
                                          "Models 73(25)", "Class = alk",  "-ane!ester"};
  EXPECT_EQ(component_table_lines(view, 0, 100, m), lines);
  EXPECT_EQ(component_table_lines(view, 0, 6 * 21 + 12, m).back(), "Class = alk-ane!ester");
}

class ComponentTableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

bool dark(const QImage& image, int x, int y) {
  return qGray(image.pixel(x, y)) < 128;
}

TEST_F(ComponentTableTest, NothingForComponentsNotLoadedOrBeyondTheLimit) {
  struct Case {
    const char* name;
    int component, limit;
  };
  const Case cases[] = {{"negative", -1, 10}, {"beyond the limit", 0, -1}, {"not loaded", 1, 10}};
  PlotView view = labelled_view();
  view.components.push_back(nullptr);
  view.highest_component = 1;
  for (const Case& c : cases) {
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QImage before = image;
    QPainter painter(&image);
    EXPECT_EQ(draw_component_table(painter, table_metrics(), {0, 0, 400, 200}, c.limit, c.component,
                                   view),
              0)
        << c.name;
    painter.end();
    EXPECT_EQ(image, before) << c.name;
  }
}

TEST_F(ComponentTableTest, BoxStandsAtTheRightEdgeWithItsLinesUnderlinedDownToTheBottom) {
  struct Case {
    const char* name;
    int area_width, area_height;
    int lines;  // lines drawn
  };
  // Six lines of 11 pixels from row 3; a line must end above the area's bottom.
  const Case cases[] = {
      {"all lines", 400, 200, 6},
      {"the third line ends on the bottom", 400, 3 + 2 * 11 + 10, 3},
      {"broken to half the area", 200, 200, 7},  // "Class = alk-ane!ester" takes two lines
  };
  const PlotView view = labelled_view();
  const TextMetrics m = table_metrics();
  for (const Case& c : cases) {
    QImage image(c.area_width + 20, c.area_height + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    const ViewRect area{10, 10, 10 + c.area_width, 10 + c.area_height};
    int width = 0;
    {
      QPainter painter(&image);
      width = draw_component_table(painter, m, area, 0, 0, view);
    }
    ASSERT_EQ(width, component_table_width(view, 0, c.area_width, m)) << c.name;
    const int left = area.right - width;
    EXPECT_TRUE(dark(image, left, area.top)) << c.name;
    EXPECT_TRUE(dark(image, left, area.bottom - 1)) << c.name << ": the border's foot";
    EXPECT_TRUE(dark(image, area.right - 1, area.top)) << c.name << ": the top line";
    EXPECT_FALSE(dark(image, left - 1, area.top + 20)) << c.name << ": nothing left of the box";
    const int underline = area.top + 2 + m.external_leading + c.lines * (m.height + 1);
    EXPECT_TRUE(dark(image, area.right - 2, underline)) << c.name;
    EXPECT_FALSE(dark(image, area.right - 2, underline - 1)) << c.name;
  }
}

// Paints the label box of component 0 over the whole widget in a 12-pixel sans font.
class LabelBoxWidget : public QWidget {
 public:
  explicit LabelBoxWidget(const PlotView& view) : view_(view) {
    font_ = QFont("Liberation Sans");
    font_.setPixelSize(12);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font_);
    draw_component_table(painter, text_metrics_from(QFontMetrics(font_), 12),
                         {0, 0, width(), height()}, 0, 0, view_);
  }

 private:
  const PlotView& view_;
  QFont font_;
};

// A box narrower than its lines breaks them, but every number of the title is written whole.
TEST_F(ComponentTableTest, BrokenLinesWriteEveryNumberWhole) {
  PlotView view = labelled_view();
  std::strcpy(view.component_title,
              "Amount = 0.0238\r\nMax. Amount = 0.000071\r\nRange 12.5-13.25 min\r\nRT-5.120");
  LabelBoxWidget box(view);
  box.resize(240, 400);
  std::vector<std::string> painted;
  for (const testing_support::PaintedText& t : testing_support::painted_texts(box))
    painted.push_back(t.text.toStdString());
  EXPECT_GT(painted.size(), component_label_lines(view, 0).size()) << "lines were broken";
  for (const char* number : {"0.0238", "0.000071", "12.5-13.25", "-5.120"}) {
    const bool whole = std::any_of(painted.begin(), painted.end(), [&](const std::string& line) {
      return line.find(number) != std::string::npos;
    });
    EXPECT_TRUE(whole) << number << " is cut";
  }
}

}  // namespace
