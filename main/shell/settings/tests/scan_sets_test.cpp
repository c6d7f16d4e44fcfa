// Tests of the scan sets the settings keep: where the list ends, and the keys written.
#include "main/shell/settings/scan_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/shell/tests/shell_fixture.h"

namespace {

// Checks how a list of scan sets is validated, chained in time and stored in the INI. A test
// describes its sets as rows of start, end, low and high, which table_of copies into a
// ScanSetRecord. validate_scan_sets then cuts the record to its proper sets, sets its count and
// opens the last end. The INI test writes such a validated record and reads it back, so validation
// has to come before writing.
struct Window {
  double start, end, low, high;
};

// The count is not filled in here, so it is up to validate_scan_sets to set it from the number
// asked for.
ScanSetRecord table_of(const std::vector<Window>& windows) {
  ScanSetRecord table;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    table.sets[i].start_time = windows[i].start;
    table.sets[i].end_time = windows[i].end;
    table.sets[i].low_mz = windows[i].low;
    table.sets[i].high_mz = windows[i].high;
  }
  return table;
}

TEST(ScanSetsTest, TheListEndsAtTheFirstImproperSetOrAtAnOpenEnd) {
  struct Case {
    const char* name;
    std::vector<Window> windows;
    int asked;
    int kept;
  };
  // In the first case the second set already has the open end, so the third is dropped and 2
  // remain. Asking for 9 sets is cut to 4, and a negative count keeps none.
  const Case cases[] = {
      {"open end stops three", {{0, 5, 150, 400}, {5, 9999, 40, 650}, {0, 20, 40, 650}}, 3, 2},
      {"low above high", {{0, 5, 150, 400}, {5, 10, 500, 300}}, 2, 1},
      {"end before the start", {{0, 5, 150, 400}, {0, 4, 40, 650}}, 2, 1},
      {"no high m/z", {{0, 5, 150, 0}}, 1, 0},
      {"more than four", {{0, 1, 1, 2}, {0, 2, 1, 2}, {0, 3, 1, 2}, {0, 4, 1, 2}}, 9, 4},
      {"negative count", {{0, 5, 150, 400}}, -2, 0},
  };
  for (const Case& c : cases) {
    ScanSetRecord table = table_of(c.windows);
    EXPECT_EQ(validate_scan_sets(c.asked, &table), c.kept) << c.name;
    EXPECT_EQ(table.count, c.kept) << c.name;
    // With nothing kept there is no last set, and the index would be -1.
    if (c.kept > 0) {
      EXPECT_EQ(table.sets[c.kept - 1].end_time, kOpenEndTime) << c.name;
    }
  }
}

TEST(ScanSetsTest, EachSetStartsWhereThePreviousEnds) {
  // The given starts 1 and 2 overlap the earlier sets. They become 5 and 8, the ends before them,
  // and the last end of 12 gives way to the open end.
  ScanSetRecord table = table_of({{0, 5, 150, 400}, {1, 8, 40, 650}, {2, 12, 40, 650}});
  ASSERT_EQ(validate_scan_sets(3, &table), 3);
  EXPECT_EQ(table.sets[1].start_time, 5);
  EXPECT_EQ(table.sets[2].start_time, 8);
  EXPECT_EQ(table.sets[2].end_time, kOpenEndTime);
}

class ScanSetsIniTest : public ShellFixture {};

TEST_F(ScanSetsIniTest, KeptSetsAreWrittenWithThreeDecimalsAndReadBack) {
  const std::string ini = dir.file("kelvo.ini");
  ScanSetRecord table = table_of({{0, 5, 150, 400}, {5, 9999, 40, 650}});
  validate_scan_sets(2, &table);
  EXPECT_EQ(write_scan_sets(ini.c_str(), kMainSection, table), 2);
  EXPECT_EQ(read_key(ini, "NSCANSET"), "2");
  EXPECT_EQ(read_key(ini, "LOWMASS0"), "150.000");
  EXPECT_EQ(read_key(ini, "TIMEEND0"), "5.000");
  EXPECT_EQ(read_key(ini, "HIGHMASS1"), "650.000");
  EXPECT_EQ(read_key(ini, "TIMEEND1"), "9999.000");
  EXPECT_EQ(read_key(ini, "LOWMASS2"), "<missing>");
  ScanSetRecord back;
  ASSERT_EQ(read_scan_sets(ini.c_str(), kMainSection, &back), 2);
  EXPECT_EQ(back.sets[1].start_time, 5);
  EXPECT_EQ(back.sets[1].low_mz, 40);
}

}  // namespace
