// Format codes of the data-file types.
#include "jobs/services/format_from_type.h"

#include <gtest/gtest.h>

namespace {

// Types 8, 9, 11 and 12 share code 12 while 10 keeps its own; -1, 20 and 99 lie outside the range
// and give 0.
TEST(FormatFromTypeTest, GatewayFoldersAndOutOfRangeTypes) {
  struct Case {
    int type;
    int code;
  } cases[] = {{0, 0},   {1, 1},   {7, 7},   {8, 12}, {9, 12}, {10, 10}, {11, 12},
               {12, 12}, {13, 13}, {19, 19}, {20, 0}, {-1, 0}, {99, 0}};
  for (const Case& c : cases) EXPECT_EQ(FormatFromType(c.type), c.code) << c.type;
}

}  // namespace
