// The scan rows: the non-zero values of a row are visited as a loop over every m/z visits them, and
// a scan's total sums them in that order.
#include "main/engine/input/scan_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Visited = std::vector<std::pair<int, float>>;

// The reference the visitor is held to: a plain loop over the half-open range from..to. Its test
// against 0 skips -0.0f, which compares equal to zero, and keeps NaN, which compares unequal to
// everything.
Visited every_nonzero(const std::vector<float>& row, int from, int to) {
  Visited visited;
  for (int mz = from; mz < to; ++mz)
    if (row[static_cast<std::size_t>(mz)] != 0) visited.emplace_back(mz, row[mz]);
  return visited;
}

TEST(ScanRowsTest, NonZeroValuesAreVisitedInOrderWhereverTheyLie) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<std::pair<int, float>> values;  // on a row of 40 zeros
    // The end is exclusive: with the range 2 to 33, the values at 30 and 32 are visited and the
    // one at 33 is not.
    int from, to;
  } cases[] = {
      {"empty row", {}, 2, 40},
      {"a value in every place of a group of four", {{4, 1}, {9, 2}, {14, 3}, {19, 4}}, 2, 40},
      {"a full group", {{8, 5}, {9, 6}, {10, 7}, {11, 8}}, 0, 40},
      {"values at both ends of a block of eight", {{8, 1}, {15, 2}, {16, 3}, {31, 4}}, 0, 40},
      {"negative zeros are zeros", {{5, -0.0f}, {6, -0.0f}, {7, 3}}, 2, 40},
      {"a block of negative zeros",
       {{8, -0.0f},
        {9, -0.0f},
        {10, -0.0f},
        {11, -0.0f},
        {12, -0.0f},
        {13, -0.0f},
        {14, -0.0f},
        {15, -0.0f}},
       0,
       40},
      {"negative and tiny values count", {{12, -4}, {13, 1e-40f}}, 2, 40},
      {"NaN counts, as it is not zero", {{20, nan}}, 2, 40},
      {"the range ends within a group", {{30, 1}, {32, 2}, {33, 3}}, 2, 33},
      {"the range starts at an odd place", {{2, 9}, {3, 1}, {38, 2}, {39, 3}}, 3, 40},
      {"a range shorter than a group", {{5, 1}, {6, 2}}, 5, 7},
      {"an empty range", {{5, 1}}, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> row(40, 0.0f);
    // Values outside the range are set too, such as m/z 2 when the range starts at 3, so a visit
    // that strays past either end shows up as an extra pair.
    for (auto [mz, value] : c.values) row[static_cast<std::size_t>(mz)] = value;
    Visited visited;
    for_each_nonzero(row.data(), c.from, c.to,
                     [&](int mz, float value) { visited.emplace_back(mz, value); });
    const Visited expected = every_nonzero(row, c.from, c.to);
    // Must stop the test on a mismatch, as the loop below indexes both lists by the size of the
    // first.
    ASSERT_EQ(visited.size(), expected.size());
    for (std::size_t i = 0; i < visited.size(); ++i) {
      EXPECT_EQ(visited[i].first, expected[i].first);
      // NaN is not equal even to itself, so a matching pair has to bypass the comparison; a NaN on
      // one side only still reaches it and fails.
      const bool both_nan = std::isnan(visited[i].second) && std::isnan(expected[i].second);
      if (!both_nan) {
        EXPECT_EQ(visited[i].second, expected[i].second);
      }
    }
  }
}

// The total is a sum in double in ascending m/z, so that its rounding is that of the plain loop.
TEST(ScanRowsTest, TheScanTotalSumsItsRangeInAscendingOrder) {
  std::vector<std::vector<float>> storage(kScanRingRows, std::vector<float>(64, 0.0f));
  std::vector<float*> rows;
  for (auto& row : storage) rows.push_back(row.data());
  float* row = rows[5];
  // The values at 2 and 60 lie just outside the summed range 3 to 60. Near 2e7 neighbouring floats
  // are 2 apart, so a float sum would lose the 0.1 that follows.
  const std::vector<std::pair<int, float>> values = {
      {1, 777}, {2, 1e8f}, {3, 1.5f}, {17, 3.25f}, {18, 1e-3f}, {40, 2e7f}, {41, 0.1f}, {60, 9}};
  for (auto [mz, value] : values) row[mz] = value;
  double expected = 0;
  for (int mz = 3; mz < 60; ++mz) expected += row[mz];
  EXPECT_EQ(store_scan_tic(rows.data(), 5, 3, 60), expected);
  // The slot keeps the total narrowed to float, while the call returns the full double.
  EXPECT_EQ(row[kTicSlot], static_cast<float>(expected));
  EXPECT_EQ(store_scan_tic(rows.data(), 5, 0, 2), 0.0) << "slots below 2 never count";
}

}  // namespace
