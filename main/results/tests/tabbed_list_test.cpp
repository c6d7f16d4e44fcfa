// Tab stops of the tabbed lists: dialog units to pixels, and where the text after a tab begins.
#include "main/results/tabbed_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TabbedListTest, TextAfterATabBeginsAtTheNextStop) {
  const std::vector<int> units = {8, 16, 16};
  const std::vector<int> stops = tab_stop_pixels(8, units);
  ASSERT_EQ(stops, (std::vector<int>{16, 32, 32}));
  struct Case {
    std::vector<int> stops;
    int x;
    int next;
    int base = 7;
  };
  const Case cases[] = {
      {stops, 0, 16},  {stops, 15, 16}, {stops, 16, 32}, {stops, 31, 32},
      {stops, 32, 64}, {stops, 63, 64}, {stops, 64, 96},  // past the last: its multiples
      {{}, 0, 56},     {{}, 56, 112},   {{0}, 3, 56},     // no stop: eight base widths of 7
      {{}, 5, 8, 0},   {{0}, 8, 16, 0},                   // a base width of 0 counts as 1
  };
  for (const Case& c : cases) EXPECT_EQ(next_tab_stop(c.stops, c.x, c.base), c.next) << c.x;
}

}  // namespace
