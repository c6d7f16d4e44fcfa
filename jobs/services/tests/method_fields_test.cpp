// Values of instrument-method lines: text after a label, temperatures, run dates and dimensions.
#include "jobs/services/method_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace brenix {
namespace {

// Method texts are 8-bit: "\260" is the degree sign, "\265" the micro sign.

TEST(MethodFieldsTest, TextAfterALabelIsTrimmedCleanedAndCut) {
  struct Case {
    const char* line;
    const char* label;
    std::size_t size;
    bool found;
    const char* field;
  } cases[] = {
      {"Split Ratio                  20 :1", "Split Ratio ", 9, true, "20 :1"},
      {"#1 Hold Time   2 min\t", "Hold Time", 9, true, "2 min"},
      {"Hold Time 1 Hold Time 2", "Hold Time", 9, true, "1 Hold Ti"},  // first label, cut to 9
      {"Dimensions  0.25 \265m x 250 \265m", "Dimensions", 255, true, "0.25 um x 250 um"},
      {"Split Ratio", "Split Ratio ", 9, false, "kept"},  // the label needs its blank
      {"Split Ratio ", "Split Ratio ", 9, true, ""},
  };
  for (const Case& c : cases) {
    std::string field = "kept";
    EXPECT_EQ(take_after(c.line, c.label, c.size, field), c.found) << c.line;
    EXPECT_EQ(field, c.field) << c.line;
  }
}

TEST(MethodFieldsTest, ColonAfterALabelStartsTheValue) {
  struct Case {
    const char* line;
    bool found;
    const char* field;
  } cases[] = {
      {"Sample Inlet      :  GC", true, "GC"},
      {"Sample Inlet: GC: more", true, "GC: more"},
      {"Mode: Sample Inlet GC", false, "kept"},  // the colon must follow the label
      {"Sample Inlet GC", false, "kept"},
  };
  for (const Case& c : cases) {
    std::string field = "kept";
    EXPECT_EQ(take_after_label_colon(c.line, "Sample Inlet", 255, field), c.found) << c.line;
    EXPECT_EQ(field, c.field) << c.line;
  }
}

TEST(MethodFieldsTest, DegreeSignGoesWithTheBlankBeforeIt) {
  struct Case {
    const char* value;
    const char* text;
  } cases[] = {
      {"250 \260C", "250C"},
      {"10 \260C/min", "10C/min"},
      {"250\260C", "250\260C"},  // no blank before the sign
      {"1 \260C 2 \260C", "1C 2 \260C"},
      {"230 C", "230 C"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(without_degree_sign(c.value), c.text) << c.value;
}

TEST(MethodFieldsTest, RunDateKeepsItsFieldsInRange) {
  struct Case {
    const char* text;
    RunDate date;  // hour, minute, second, weekday, day, month, year
  } cases[] = {
      {"Mon Jan 09 11:51:37 2017", {11, 51, 37, 2, 9, 1, 2017}},
      {"Thu Dec 18 16:47:41 2008", {16, 47, 41, 5, 18, 12, 2008}},
      {"sat dec 31 23:59:60 2099", {23, 59, 60, 7, 31, 12, 2099}},
      {"Mon Jan 09 11:51:37 1975", {11, 51, 37, 2, 9, 1, 2017}},
      {"Mon Jan 09 11:51:37 2100", {11, 51, 37, 2, 9, 1, 2017}},
      {"Xyz Foo 32 24:61:61 1980", {0, 0, 0, 2, 0, 1, 1980}},
      {"Fri Oct 0 0:0:0 2001", {0, 0, 0, 6, 0, 10, 2001}},
      {"", {0, 0, 0, 2, 0, 1, 2017}},
  };
  for (const Case& c : cases) {
    const RunDate date = parse_run_date(c.text);
    EXPECT_EQ(date.hour, c.date.hour) << c.text;
    EXPECT_EQ(date.minute, c.date.minute) << c.text;
    EXPECT_EQ(date.second, c.date.second) << c.text;
    EXPECT_EQ(date.weekday, c.date.weekday) << c.text;
    EXPECT_EQ(date.day, c.date.day) << c.text;
    EXPECT_EQ(date.month, c.date.month) << c.text;
    EXPECT_EQ(date.year, c.date.year) << c.text;
  }
}

TEST(MethodFieldsTest, DimensionsSplitAtTheFirstTwoCrosses) {
  struct Case {
    const char* text;
    const char* length;
    const char* diameter;
    const char* film;
  } cases[] = {
      {"Dimensions    30 m x 250 um x 0.25 um", "30 m", "250 um", "0.25 um"},
      {"350 \260C: 30 m x 250 um x 0.25 um", "30 m", "250 um", "0.25 um"},
      {"30 m x 250 um x 0.25 um x 2", "30 m", "250 um", "0.25 um x 2"},
      {"Dimensions 30 m x 250 um", "", "", ""},
      {"30mx250umx0.25um", "", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    const ColumnDimensions parts = split_dimensions(c.text);
    EXPECT_EQ(parts.length, c.length) << c.text;
    EXPECT_EQ(parts.diameter, c.diameter) << c.text;
    EXPECT_EQ(parts.film, c.film) << c.text;
  }
}

}  // namespace
}  // namespace brenix
