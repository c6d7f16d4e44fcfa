// Exchanging entries of an integer list.
#include "main/results/pages/list_items.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ListItemsTest, SwapExchangesTwoEntriesAndLeavesIndicesOutsideAlone) {
  struct Case {
    int i;
    int j;
    std::vector<int> expected;
  } cases[] = {
      {0, 2, {30, 20, 10}},  {1, 1, {10, 20, 30}}, {2, 1, {10, 30, 20}},
      {-1, 0, {10, 20, 30}}, {0, 3, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    std::vector<int> list = {10, 20, 30};
    // The return value is j in each case, even where nothing moves: (-1, 0) returns 0 and (0, 3)
    // returns 3 while the list stays 10, 20, 30.
    EXPECT_EQ(swap_list_items(list, c.i, c.j), c.j) << c.i << " " << c.j;
    EXPECT_EQ(list, c.expected) << c.i << " " << c.j;
  }
}

}  // namespace
