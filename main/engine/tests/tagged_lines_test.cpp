// Tagged fields of result-text lines read as numbers, also from damaged lines.
#include "main/engine/tagged_lines.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TaggedLinesTest, WholeNumbersStayInRangeWhateverTheLineHolds) {
  struct Case {
    const char* line;
    double number;
    int whole;
  } cases[] = {
      {"|CN12|LT1", 12, 12},
      {"|CN12.7", 12.7, 12},
      {"|CN-3.9", -3.9, -3},
      {"|CNabc", 0, 0},
      {"|RT5.0", 0, 0},  // no such tag
      {"|CN1e99", 1e99, INT_MAX},
      {"|CN-1e99", -1e99, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(tag_number(c.line, "CN"), c.number) << c.line;
    EXPECT_EQ(tag_int(c.line, "CN"), c.whole) << c.line;
  }
  EXPECT_EQ(tag_int("|CNnan", "CN"), 0);
}

}  // namespace
