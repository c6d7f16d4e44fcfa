// The scan header line of a component's scan spectra.
#include "main/results/reading/scan_header.h"

#include <gtest/gtest.h>

#include "main/results/reading/peak_list_reader.h"

namespace {

TEST(ScanHeaderTest, KeywordsAndTheirBounds) {
  // A negative bound is set to 0 and reported by its own code. FIRST is checked before LAST and
  // ends the check: with both negative, FIRST becomes 0 while LAST keeps its -1. A keyword that is
  // missing, has no number or lacks its bracket, as RT does in one row, also answers
  // kReadBadFirst, so that code alone does not prove that FIRST was negative.
  struct Case {
    const char* line;
    int result;
    int center;
    double rt;
    double interval;
    int first;
    int last;
    bool values = true;  // false: a keyword is missing, the values are not all read
  } cases[] = {
      {"CENTER=120 (RT=5.125) INTERVAL=0.2 FIRST=3 LAST=4", kReadOk, 120, 5.125, 0.2, 3, 4},
      {"CENTER=120 (RT=5.1) INTERVAL=0.2 FIRST=-3 LAST=4", kReadBadFirst, 120, 5.1, 0.2, 0, 4},
      {"CENTER=120 (RT=5.1) INTERVAL=0.2 FIRST=3 LAST=-1", kReadBadLast, 120, 5.1, 0.2, 3, 0},
      {"CENTER=120 (RT=5.1) INTERVAL=0.2 FIRST=-1 LAST=-1", kReadBadFirst, 120, 5.1, 0.2, 0, -1},
      {"CENTER=120 RT=5.1 INTERVAL=0.2 FIRST=3 LAST=4", kReadBadFirst, 0, 0, 0, 0, 0, false},
      {"CENTER=120 (RT=5.1) INTERVAL=0.2 FIRST=x LAST=4", kReadBadFirst, 0, 0, 0, 0, 0, false},
      {"CENTER=120 (RT=5.1) INTERVAL=0.2 FIRST=3", kReadBadFirst, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    // A new header for each line keeps values of the line before from hiding one that was not
    // read.
    ScanHeader header;
    EXPECT_EQ(read_scan_header(c.line, header), c.result) << c.line;
    if (!c.values) continue;
    EXPECT_EQ(header.center, c.center) << c.line;
    EXPECT_DOUBLE_EQ(header.retention_time, c.rt) << c.line;
    EXPECT_DOUBLE_EQ(header.interval, c.interval) << c.line;
    EXPECT_EQ(header.first, c.first) << c.line;
    EXPECT_EQ(header.last, c.last) << c.line;
  }
}

}  // namespace
