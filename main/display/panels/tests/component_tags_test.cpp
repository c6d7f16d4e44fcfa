// The number scanners, hyphen stripping, the current component's label texts, its time and the
// extracted-spectrum title.
#include "main/display/panels/component_tags.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "main/display/panels/component_lines.h"
#include "main/display/views/view_alloc.h"

namespace {

// Shows how parse_int_at skips leading non-digits, reads digits and leaves pos on the first
// character after them. In "Y:57(%80.0)" it passes "Y:", returns 57 and stops at index 4, the "(".
// A text that runs out during the scan sets pos to -1, even when a number was read, so "57" gives
// 57 with -1. Starts outside the text give 0 with -1.
TEST(NumberScanners, IntegersStopAtTheirEndOrAtTenDigits) {
  struct Case {
    const char* text;
    int from;
    long value;
    int pos;  // after the scan; -1 when the text ended first
  };
  const Case cases[] = {
      {"Y:57(%80.0)", 0, 57, 4}, {"57", 0, 57, -1},
      {"abc", 0, 0, -1},         {"123456789012x", 0, 1234567890, 10},
      {"12-34", 3, 34, -1},      {"x9", 5, 0, -1},
      {"12", -1, 0, -1},
  };
  for (const Case& c : cases) {
    int pos = c.from;
    EXPECT_EQ(parse_int_at(pos, c.text), c.value) << c.text;
    EXPECT_EQ(pos, c.pos) << c.text;
  }
}

// Unlike parse_int_at, the float scanner leaves pos at the text's length when the text runs out,
// so "12.5" ends at 4 and "none" gives 0.0 at 4. The limit counts characters: "123456789.5" stops
// after eight of them and yields 12345678.
TEST(NumberScanners, FloatsTakeDigitsAndPointsUpToEightCharacters) {
  struct Case {
    const char* text;
    double value;
    int pos;
  };
  const Case cases[] = {
      {"(%80.0)-71", 80.0, 6}, {"12.5", 12.5, 4}, {"123456789.5", 12345678.0, 8}, {"none", 0.0, 4}};
  for (const Case& c : cases) {
    int pos = 0;
    EXPECT_DOUBLE_EQ(parse_float_at(pos, c.text), c.value) << c.text;
    EXPECT_EQ(pos, c.pos) << c.text;
  }
  // A line without an RT tag reads as 0.0, the same value as a true time of zero.
  EXPECT_DOUBLE_EQ(parse_rt_tag("NAME: |SC12|RT5.125|FR1-3"), 5.125);
  EXPECT_DOUBLE_EQ(parse_rt_tag("NAME: |SC12|FR1-3"), 0.0);
}

// One hyphen goes from each run and the rest of the run stays, so "A---B" becomes "A--B" and a
// lone "-" leaves an empty text.
TEST(StripHyphens, ASingleHyphenGoesAndADoubledOneKeepsOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"Al-kanes", "Alkanes"}, {"A--B", "A-B"}, {"A---B", "A--B"}, {"-", ""}, {"--", "-"},
      {"plain", "plain"}};
  for (auto [in, out] : cases) {
    std::string text = in;
    strip_hyphens_in_place(text);
    EXPECT_EQ(text, out) << in;
  }
}

constexpr int kTitleCapacity = sizeof(PlotView::spectrum_title);

// Every test gets a fresh view set with its panes and component arrays. The header describes 11
// scans from 1.0 to 2.0, so neighbouring scans lie 0.1 apart, and the expected times below rest on
// that. A failed ASSERT in SetUp keeps the test body from running on a missing view.
class ComponentLabelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(alloc_view_set(master_, kAllocNew), nullptr);
    ASSERT_EQ(alloc_component_arrays(kAllocNew, master_.get()), 0);
    header().scan_count = 11;
    header().first_scan_time = 1.0f;
    header().last_scan_time = 2.0f;
  }
  void TearDown() override { alloc_view_set(master_, kAllocFree); }
  PlotView& view() { return *master_; }
  ViewDataHeader& header() { return *master_->header; }

  std::unique_ptr<PlotView> master_;
};

TEST_F(ComponentLabelsTest, TheTagsFillTheirLabelTextsAndTheLastModelWins) {
  const std::string line =
      "NAME: |SC6|FR4-9|RT1.500|PC88|MN12|WD5|SN40|RA2.5|RI1234|TA1.1|MOHex-ane|CLAl-kanes|XN77"
      "|MP2-MODY:57(%80.0)-71|MODN:43(%55.5)";
  parse_component_line(view(), line, 0);
  // The stale text makes the empty value expected below prove that the call clears a label the
  // line does not fill.
  std::strcpy(view().label_texts[kLabelTextSpare], "old");
  EXPECT_EQ(parse_component_labels(line, 1041, 0, view()), 0);
  // Hyphens are stripped from the class text only: "Al-kanes" arrives as "Alkanes", while the MO
  // text keeps "Hex-ane".
  const std::pair<int, const char*> labels[] = {
      {kLabelTextPercent, "88"},       {kLabelTextMn, "12"},  {kLabelTextWidth, "5"},
      {kLabelTextSignalToNoise, "40"}, {kLabelTextSpare, ""}, {kLabelTextRa, "2.5"},
      {kLabelTextRi, "1234"},          {kLabelTextTa, "1.1"}, {kLabelTextMo, "Hex-ane"},
      {kLabelTextClass, "Alkanes"},    {kLabelTextXn, "77"}};
  for (auto [label, text] : labels) EXPECT_STREQ(view().label_texts[label], text) << label;
  EXPECT_EQ(view().ri_present, 1);
  EXPECT_EQ(view().component_scan, 6);
  EXPECT_DOUBLE_EQ(view().current_component_time, 1.5);
  EXPECT_EQ(view().left_extent, 1);   // 6 - 4 - 1
  EXPECT_EQ(view().right_extent, 3);  // 9 - 6
  // The span is divided by the intervals, not the scans: (2.0 - 1.0) / (11 - 1) = 0.1.
  EXPECT_DOUBLE_EQ(view().scan_step, 0.1);
  EXPECT_NEAR(view().component_time, 1.5, 1e-6);  // 1.0 + (6 - 1) x 0.1
  // Both panes take the model of the last tag, 43 at 55.5 %, and not the earlier 57 at 80.0 %.
  for (PlotView* pane : {view().upper_view, view().lower_view}) {
    EXPECT_EQ(pane->model_mz, 43);
    EXPECT_DOUBLE_EQ(pane->model_percent, 55.5);
  }
  EXPECT_NE(std::string(view().component_title).find("Scan = 6"), std::string::npos)
      << view().component_title;

  // A line without tags clears the texts and gives the panes model 1 at 100 %.
  EXPECT_EQ(parse_component_labels("NA", 1041, 0, view()), 0);
  EXPECT_STREQ(view().label_texts[kLabelTextPercent], "");
  EXPECT_EQ(view().ri_present, 0);
  EXPECT_EQ(view().upper_view->model_mz, 1);
  EXPECT_DOUBLE_EQ(view().lower_view->model_percent, 100.0);
}

// SC30 lies beyond FR4-9, so the middle replaces it; the integer division 5 / 2 gives 2 and the
// scan becomes 6. The extents are taken from the replaced scan, since 9 - 30 would give a negative
// right extent.
TEST_F(ComponentLabelsTest, AScanOutsideTheRangeGoesToItsMiddle) {
  const std::string line = "NAME: |SC30|FR4-9|RT1.5";
  parse_component_line(view(), line, 0);
  parse_component_labels(line, 1041, 0, view());
  EXPECT_EQ(view().component_scan, 6);  // 4 + (9 - 4) / 2
  EXPECT_EQ(view().left_extent, 1);
  EXPECT_EQ(view().right_extent, 3);
}

// A class text longer than its label ends at its last whole name, not inside the cut one.
TEST_F(ComponentLabelsTest, ALongClassTextIsCutAtItsLastMark) {
  // The label runs out of room before the second " !" is complete, so the cut falls after the
  // first mark. Everything from that last mark on is dropped, its blank included, which leaves
  // just the 200 "a"s.
  const std::string classes = std::string(200, 'a') + " !" + std::string(60, 'b') + " !tail";
  const std::string line = "NAME: |SC5|FR4-9|CL" + classes + "|RT1.0";
  parse_component_line(view(), line, 0);
  parse_component_labels(line, 1041, 0, view());
  EXPECT_EQ(std::string(view().label_texts[kLabelTextClass]), std::string(200, 'a'));
  // A class text that fits keeps its marks, because the trimming applies only after a cut.
  const std::string short_line = "NAME: |SC5|FR4-9|CLEsters !Alkanes";
  parse_component_labels(short_line, 1041, 0, view());
  EXPECT_STREQ(view().label_texts[kLabelTextClass], "Esters !Alkanes");
}

TEST_F(ComponentLabelsTest, TheStepBetweenScansFollowsTheDataFile) {
  struct Case {
    int scans;
    float first, last;
    double step;
  };
  // A single scan has no interval, so its step must be 0 rather than a division by zero. The
  // others give 0.5 / 1 = 0.5 and 10 / 100 = 0.1.
  const Case cases[] = {{1, 3.0f, 3.0f, 0.0}, {2, 1.0f, 1.5f, 0.5}, {101, 0.0f, 10.0f, 0.1}};
  for (const Case& c : cases) {
    header().scan_count = c.scans;
    header().first_scan_time = c.first;
    header().last_scan_time = c.last;
    // At scan 1 no steps are added, so the component time must equal the first scan's time
    // whatever the step is.
    view().component_scan = 1;
    EXPECT_EQ(set_component_time(view()), 0);
    EXPECT_NEAR(view().scan_step, c.step, 1e-9) << c.scans;
    EXPECT_NEAR(view().component_time, c.first, 1e-6) << c.scans;
  }
  PlotView bare;
  EXPECT_EQ(set_component_time(bare), -1);
}

TEST_F(ComponentLabelsTest, TheExtractedTitleGoesToTheViewAndItsLibraryPane) {
  std::snprintf(view().upper_view->spectrum_title, kTitleCapacity, "Scan 12");
  EXPECT_EQ(set_extracted_title(view()), 0);
  EXPECT_STREQ(view().spectrum_title, "EXTRACTED SPECTRUM");
  EXPECT_STREQ(view().lower_view->spectrum_title, "EXTRACTED SPECTRUM");
  EXPECT_STREQ(view().upper_view->spectrum_title, "Scan 12");  // the scan pane keeps its own
  // A view without its panes is refused before anything is written, so its own title stays empty
  // too.
  PlotView alone;
  EXPECT_EQ(set_extracted_title(alone), -1);
  EXPECT_STREQ(alone.spectrum_title, "");
}

}  // namespace
