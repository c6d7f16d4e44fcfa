// Tests of the axis label formats and decimals.
#include "main/display/drawing/axis_labels.h"

#include <gtest/gtest.h>

namespace {

TEST(AxisLabelDecimals, FollowsQuarterStepAndItsValues) {
  struct Case {
    double low, high, full_scale;
    int decimals;
  };
  const Case cases[] = {
      {0, 50, 1000, 1},    // quarter 1.25 %, but 3.75 % needs one decimal
      {0, 1000, 1000, 0},  // 100, 75, 50, 25, 0
      {0, 0, 1000, 0},     // empty range
      {0, 0.4, 0, 1},      // no full scale: the quarter is the range itself
      {0, 0.5, 0, 2},      // 0.125 needs a third decimal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " of " << c.full_scale);
    // The function takes the high end before the low one, the reverse of the table's columns.
    EXPECT_EQ(axis_label_decimals(c.high, c.low, c.full_scale), c.decimals);
  }
}

TEST(DistinctTickDecimals, RaisesUntilValuesReadApart) {
  const double close[] = {0.31, 0.34};
  // Both values read 0.3 with one decimal, so the starting count of 1 rises to 2, where 0.31 and
  // 0.34 differ.
  EXPECT_EQ(distinct_tick_decimals(1, 2, close), 2);
  const double apart[] = {25, 50, 75};
  EXPECT_EQ(distinct_tick_decimals(0, 3, apart), 0);
  const double equal[] = {1.5, 1.5};
  // Equal values cannot read apart at any count, so the starting count comes back unraised.
  EXPECT_EQ(distinct_tick_decimals(0, 2, equal), 0);
  const double tiny[] = {1e-12, 2e-12};
  // These two still read alike with eight decimals, which is where the raising stops.
  EXPECT_EQ(distinct_tick_decimals(0, 2, tiny), 8);
}

TEST(FormatDecimals, CutsOrRoundsByCount) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // Zero decimals cuts toward zero, 12.99 to 12 and -3.7 to -3, while one decimal rounds 12.99 up
  // to 13.0. Counts of 9 and -1 give an empty text.
  const Case cases[] = {{12.99, 0, "12"}, {12.99, 1, "13.0"}, {0.125, 3, "0.125"},
                        {1.0, 9, ""},     {1.0, -1, ""},      {-3.7, 0, "-3"}};
  for (const Case& c : cases) EXPECT_EQ(format_decimals(c.value, c.decimals), c.text);
}

TEST(StripTrailingZeros, LeavesIntegersAndLeadingPointAlone) {
  // Zeros go only from behind a decimal point, and the point goes with them when no digit is left
  // after it.
  const char* cases[][2] = {{"75.00", "75"},  {"12.50", "12.5"}, {"100", "100"},
                            {".500", ".500"}, {"0.0", "0"},      {"3.125", "3.125"}};
  for (const auto& c : cases) {
    std::string text = c[0];
    strip_trailing_zeros(text);
    EXPECT_EQ(text, c[1]) << c[0];
  }
}

TEST(FormatBracketValue, DecimalsByMagnitudeAndKind) {
  // With 0 or 1 as the last argument just the high value is written, 1 adding a percent sign; 2
  // writes both ends.
  EXPECT_EQ(format_bracket_value(0, 250, 0), "[250]");
  EXPECT_EQ(format_bracket_value(0, 12.34, 1), "[12.3%]");
  EXPECT_EQ(format_bracket_value(0, 1.5, 0), "[1.50]");
  EXPECT_EQ(format_bracket_value(0.1, 0.5, 2), "[0.100-0.500]");
}

TEST(TimeLabels, ThreeDecimalsBelowOneAndAHalfMinutes) {
  EXPECT_EQ(time_label_decimals(1.2), 3);
  EXPECT_EQ(time_label_decimals(10), 2);
  EXPECT_EQ(format_two_or_three(3.14159, time_label_decimals(1.2)), "3.142");
  EXPECT_EQ(format_two_or_three(3.14159, time_label_decimals(10)), "3.14");
}

}  // namespace
