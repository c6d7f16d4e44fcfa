// The selected-ion window rule and the window sums over one scan.
#include "datafiles/core/mass_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pins down how selected-ion windows are checked and then summed. Windows come as parallel lists
// of low and high bounds ended by a low bound of 0, and a low bound of -1 asks for the scan's
// total. CheckMassWindows gives a status and the window count, which SumMassWindows takes as an
// argument along with the scan's points.
TEST(MassWindowTest, ValidWindowsAreCountedUpToTheFirstLowBoundZero) {
  struct Case {
    std::vector<double> low, high;
    std::int16_t status;
    std::size_t count;
  } cases[] = {
      {{0}, {0}, kStatusOk, 0},
      {{-1, 0}, {0, 0}, kStatusOk, 1},
      {{-1, 0}, {-5, 0}, kStatusOk, 1},  // a total window ignores its high bound
      {{50, 60.5, -1, 0}, {50, 61, 0, 0}, kStatusOk, 3},
      {{60.5, 0}, {60.4, 0}, kStatusBadMassWindow, 0},
      {{-2, 0}, {60.4, 0}, kStatusBadMassWindow, 0},
      {{50, 0}, {-3, 0}, kStatusBadMassWindow, 0},
      {{50, 70, 0}, {60, 65, 0}, kStatusBadMassWindow, 0},  // the second window is reversed
      {{50, 0, 40}, {60, 0, 30}, kStatusOk, 1},             // nothing after the end is read
  };
  for (const Case& c : cases) {
    // 99 is no expected count, so a call that leaves the count unwritten fails, on the refused
    // lists too.
    std::size_t count = 99;
    EXPECT_EQ(dorax::CheckMassWindows(c.low.data(), c.high.data(), &count), c.status)
        << c.low[0] << " " << c.high[0];
    // One bad window voids the whole list: 50-60 followed by 70-65 counts 0, not 1.
    EXPECT_EQ(count, c.count) << c.low[0];
  }
}

TEST(MassWindowTest, MissingBoundListsAreInvalidUnlessOnlyTotalsAreAsked) {
  const double totals[] = {-1, 0};
  const double ranges[] = {50, 0};
  std::size_t count = 99;
  EXPECT_EQ(dorax::CheckMassWindows(nullptr, ranges, &count), kStatusBadMassWindow);
  EXPECT_EQ(dorax::CheckMassWindows(ranges, nullptr, &count), kStatusBadMassWindow);
  // A total window needs no high bound, so the high list may be null here.
  EXPECT_EQ(dorax::CheckMassWindows(totals, nullptr, &count), kStatusOk);
  EXPECT_EQ(count, 1u);
}

TEST(MassWindowTest, SumsIncludeBothBoundsAndTotalWindowsTakeTheTotal) {
  const double masses[] = {50, 51, 52.5, 60};
  const double abundances[] = {1, 10, 100, 1000};
  struct Case {
    double low, high, value;
  } cases[] = {
      {50, 50, 1},     {50, 51, 11}, {50.5, 52.5, 110}, {52.6, 59.9, 0},
      {0, 1000, 1111}, {-1, 0, 7},   {60, 60, 1000},
  };
  for (const Case& c : cases) {
    const double low[] = {c.low, 0};
    const double high[] = {c.high, 0};
    double value = -5;
    // The total passed is 7 while the abundances add up to 1111, so a total window that summed the
    // points would show. Starting from -5 shows that the sum is assigned, not added: 50.5-52.5
    // gives 10 + 100 = 110.
    dorax::SumMassWindows(low, high, 1, masses, abundances, 4, 7, &value);
    EXPECT_DOUBLE_EQ(value, c.value) << c.low << "-" << c.high;
  }
}

}  // namespace
