// The header parts that most formats fill the same way.
#include "datafiles/core/header_fill.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// HeaderInfo is packed: its fields are checked as copies (unary +), which gtest can bind to.

TEST(HeaderFillTest, TheDisplayWindowIsTheRunsTimesAndRangeAndTheMassLimitsAreUnrecorded) {
  // Each run field gets a different value, so a display bound taken from the wrong one would show.
  HeaderInfo header{};
  header.startTime = 1.5;
  header.endTime = 42.0;
  header.rangeLow = -3.0;
  header.rangeHigh = 900.0;
  // Real limits go in first, so finding -DBL_MAX afterwards proves that the call overwrites them.
  header.massLow = 50;
  header.massHigh = 600;
  header.channelCount = 4;
  dorax::FillDisplayFromRun(header);
  EXPECT_EQ(+header.displayStart, 1.5);
  EXPECT_EQ(+header.displayEnd, 42.0);
  EXPECT_EQ(+header.displayLow, -3.0);
  EXPECT_EQ(+header.displayHigh, 900.0);
  EXPECT_EQ(+header.massLow, -DBL_MAX);
  EXPECT_EQ(+header.massHigh, -DBL_MAX);
  EXPECT_EQ(+header.startTime, 1.5) << "the run itself is kept";
  EXPECT_EQ(+header.rangeHigh, 900.0) << "the run itself is kept";
  EXPECT_EQ(+header.channelCount, 4) << "nothing else is touched";
}

TEST(HeaderFillTest, NoHeaderCodesMarksBothCodesAndTheVialAbsent) {
  HeaderInfo header{};
  // A count set beforehand shows that the call marks single fields and does not reset the whole
  // header.
  header.channelCount = 2;
  dorax::MarkNoHeaderCodes(header);
  EXPECT_EQ(+header.headerCode1, -1);
  EXPECT_EQ(+header.vialNumber, -1);
  EXPECT_EQ(+header.headerCode3, -1);
  EXPECT_EQ(+header.channelCount, 2) << "nothing else is touched";
}

TEST(HeaderFillTest, OnlyNumbersAreKnownValues) {
  struct Case {
    double value;
    double expected;
  } cases[] = {
      {1.5, 1.5},
      {-3.0, -3.0},
      {0.0, 0.0},
      {DBL_MAX, DBL_MAX},
      {HUGE_VAL, -DBL_MAX},
      {-HUGE_VAL, -DBL_MAX},
      {std::nan(""), -DBL_MAX},
  };
  // -DBL_MAX is the mark for an unrecorded value: both infinities and NaN turn into it, while
  // DBL_MAX, still a finite number, passes through unchanged. Zero is a known value too and must
  // not be taken for a missing one.
  for (const Case& c : cases) EXPECT_EQ(dorax::KnownOrUnset(c.value), c.expected) << c.value;
}

}  // namespace
