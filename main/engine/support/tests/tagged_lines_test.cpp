// Tagged fields of result-text lines read as numbers, also from damaged lines.
#include "main/engine/support/tagged_lines.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Table-driven checks of the text-field helpers: each test runs its rows through one helper, or a
// pair that must agree, and prints the row at fault. The same field is read as a double and as an
// int, fields are fetched with and without being cut out of their text, and the trimming rules are
// pinned by inputs that mix blanks, tabs and line ends. The tests share no data, so their order
// does not matter.
TEST(TaggedLinesTest, WholeNumbersStayInRangeWhateverTheLineHolds) {
  struct Case {
    const char* line;
    double number;
    // The double cut toward zero and held to the int range: -3.9 expects -3, not -4.
    int whole;
  } cases[] = {
      {"|CN12|LT1", 12, 12},      {"|CN12.7", 12.7, 12},
      {"|CN-3.9", -3.9, -3},      {"|CNabc", 0, 0},
      {"|RT5.0", 0, 0},  // no such tag
      {"|CN1e99", 1e99, INT_MAX}, {"|CN-1e99", -1e99, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(tag_number(c.line, "CN"), c.number) << c.line;
    EXPECT_EQ(tag_int(c.line, "CN"), c.whole) << c.line;
  }
  // Stands outside the table because its double is NaN, which equals nothing and would fail the
  // comparison there.
  EXPECT_EQ(tag_int("|CNnan", "CN"), 0);
}

// The value runs to the next occurrence of the tag's first character: a bar for bar tags, a blank
// for blank-led keys; a short tag reads the first longer tag it begins.
TEST(TaggedLinesTest, TaggedFieldsEndAtTheTagsFirstCharacter) {
  struct Case {
    const char* line;
    const char* tag;
    // Counts one place more than the text kept: with 4, "benzene" comes back as "ben".
    std::size_t capacity;
    bool found;
    const char* value;
  } cases[] = {
      {"STATE:|F70|W12|S3|L35 (auto)|M600|D0", "|M", 261, true, "600"},
      {"STATE:|F70|W12|S3|L35 (auto)|M600|D0", "|L", 261, true, "35 (auto)"},
      {"|SC12|MN80|MP91", "|M", 261, true, "N80"},  // the field of |MN, read behind "|M"
      {"NOISE: K=2.31 %1=0 MinAb=120", " K=", 261, true, "2.31"},
      {"NOISE: K=2.31 %1=0 MinAb=120", " MinAb=", 261, true, "120"},
      {"|SC12|NAbenzene  \r\n", "|NA", 261, true, "benzene"},
      {"|NA  two\nlines|SC1", "|NA", 261, true, "two"},
      {"|NAbenzene", "|NA", 4, true, "ben"},
      {"|NA|SC3", "|NA", 261, true, ""},
      {"|SC3", "|NA", 261, false, ""},
      {"|FM1|Fm2", "|Fm", 261, true, "2"},
  };
  for (const Case& c : cases) {
    // Starts non-empty, so the rows that expect no text also prove that the old contents are
    // cleared.
    std::string out = "left over";
    EXPECT_EQ(get_tagged_field(c.line, out, c.tag, c.capacity), c.found) << c.line << c.tag;
    EXPECT_EQ(out, c.value) << c.line << c.tag;
  }
  // This reader takes the tag without its bar and matches it as a prefix: "M" first fits |MN5,
  // which leaves "N5" and not 600.
  EXPECT_EQ(*tag_value("STATE:|F70|MN5|M600", "M"), "N5");
}

TEST(TaggedLinesTest, TrimLineStopsAtTabsFromTheRight) {
  struct Case {
    const char* text;
    // A tab ends the cut on either side, so in the first row the blank before the tab survives.
    const char* trimmed;
  } cases[] = {
      {"  abc \t \r\n", "abc \t"},
      {" \r\n \r", ""},
      {"\tx ", "\tx"},
      {"a\rb\n", "a\rb"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    trim_line(text);
    EXPECT_EQ(text, c.trimmed) << c.text;
  }
}

TEST(TaggedLinesTest, TakeTaggedFieldCutsTheFieldOutOfTheText) {
  struct Case {
    const char* text;
    const char* tag;
    bool found;
    const char* value;
    // The blank behind the field goes with it and the one in front stays, so one blank is left
    // between "run.ms" and "/D".
    const char* rest;
  } cases[] = {
      {"run.ms /F:my.ini /D", "/F:", true, "my.ini", "run.ms /D"},
      {"/F:my.ini", "/F:", true, "my.ini", ""},
      {"run.ms /D", "/F:", false, "", "run.ms /D"},
      {"|C64-17-5 |Fc2h6o |RI1200", "|F", true, "c2h6o", "|C64-17-5 |RI1200"},
      {"|C64-17-5 |RI1200", "|C", true, "64-17-5", "|RI1200"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    std::string out = "left over";
    EXPECT_EQ(take_tagged_field(text, out, c.tag), c.found) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(TaggedLinesTest, CutFieldValueEndsAtBarOrLineEnd) {
  struct Case {
    const char* text;
    const char* value;
  } cases[] = {
      {"  name  |x", "name"},
      {"two words \r\nnext", "two words"},
      {"\tname\t|", "\tname\t"},
      {"   |x", ""},
      {"", ""},
  };
  // Only blanks are trimmed around the value; tabs stay part of it.
  for (const Case& c : cases) EXPECT_EQ(cut_field_value(c.text), c.value) << c.text;
}

}  // namespace
