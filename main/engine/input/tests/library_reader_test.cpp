// The data-file library adapter, over a fake of the library's exports.
#include "main/engine/input/library_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "main/engine/input/data_file_access.h"
#include "main/engine/input/tests/fake_data_library.h"

namespace {

// Runs the library adapter against a fake that replaces the library's exports, so no real file is
// needed. The fixture installs the fake and points a context of type 2 at a path; each test then
// fills the fake's scan list before it reads a header or a scan. The fake's counters show how
// often the adapter opened and closed the library's file.
class LibraryReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library.install();
    data.type = 2;
    data.path = path;
    data.mass_defect_offset = 0.351;
  }
  FakeLibrary library;
  DataFileContext data;
  char path[32] = "/data/Run1.CDF";
};

TEST_F(LibraryReaderTest, HeaderCountsEveryScanAndLeavesThePathAlone) {
  for (int i = 0; i < 100; ++i) library.scans.push_back({5.0 + i * 0.01, {50.0}, {10.0}});
  char description[64];
  ASSERT_EQ(read_library_header(&data, description, sizeof description), 0);
  EXPECT_EQ(data.scan_count, 100);
  EXPECT_DOUBLE_EQ(data.first_time, 5.0);
  // The last time is that of scan 99 counted from 0: 5.0 + 99 x 0.01.
  EXPECT_DOUBLE_EQ(data.last_time, 5.99);
  EXPECT_STREQ(description, "Title :: Lab 2007");
  EXPECT_STREQ(path, "/data/Run1.CDF");
  EXPECT_EQ(library.opened, "/data/Run1.CDF");
  EXPECT_EQ(library.close_count, 1);
}

TEST_F(LibraryReaderTest, DescriptionPartsThatDoNotFitAreLeftOut) {
  library.scans.push_back({1.0, {}, {}});
  // With 13 bytes the origin is dropped but the date still goes in, so a part that does not fit
  // does not stop a later one. With 5 bytes not even the title fits beside its terminator.
  struct Case {
    std::size_t capacity;
    const char* expected;
  } cases[] = {
      {13, "Title 2007"}, {12, "Title"}, {17, "Title :: Lab"}, {20, "Title :: Lab 2007"}, {5, ""}};
  for (const Case& c : cases) {
    char description[32];
    ASSERT_EQ(read_library_header(&data, description, static_cast<int>(c.capacity)), 0);
    EXPECT_STREQ(description, c.expected) << c.capacity;
  }
  EXPECT_DOUBLE_EQ(data.last_time, 2.0);  // one scan: first time + count
}

TEST_F(LibraryReaderTest, ScanPointsFollowTheMassRules) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Point {
    int mz;
    float abundance;
    bool operator==(const Point&) const = default;
  };
  struct Case {
    const char* name;
    std::vector<double> masses;
    std::vector<double> abundances;
    std::vector<Point> expected;
  };
  // The offset of 0.351 is added before truncation: 45.6 becomes 45.951 and counts as 45, while
  // 45.9 becomes 46.251 and counts as 46. A mass of 1.5 ends as m/z 1 and is not stored. A mass
  // that is infinite or not a number loses only its own point, but a finite one that is too large,
  // such as 1e308, also drops everything after it.
  const std::vector<Case> cases = {
      // 46.251 and 46.551 summed; -1 and 2e20 skipped, 0 not stored, 2000 ends the scan.
      {"mass rules",
       {1.5, 45.6, 45.9, 46.2, 50.0, 60.0, 70.0, 2000.0, 80.0},
       {9.0, 1.0, 2.0, 3.0, -1.0, 2e20, 0.0, 5.0, 6.0},
       {{45, 1}, {46, 5}}},
      {"mass not a number", {45.9, kNaN, 46.2, 47.0}, {2, 7, 3, 4}, {{46, 5}, {47, 4}}},
      {"infinite masses", {45.0, kInf, -kInf, 47.0}, {2, 7, 8, 4}, {{45, 2}, {47, 4}}},
      {"abundance not a number", {45.0, 45.2, 46.0}, {2, kNaN, 4}, {{45, 2}, {46, 4}}},
      {"first abundance not a number", {45.0, 45.2}, {kNaN, 3}, {{45, 3}}},
      {"mass beyond every m/z", {45.0, 1e308, 47.0}, {2, 7, 4}, {{45, 2}}},
  };
  for (const Case& c : cases) {
    // The list is replaced for each case, so scan 0 is the case at hand.
    library.scans = {{7.5, c.masses, c.abundances}};
    ASSERT_EQ(read_library_scan(&data, 0), 0) << c.name;
    std::vector<Point> points;
    for (int k = 0; k < data.point_count; ++k)
      points.push_back({data.mz_list[k], data.abundance_list[k]});
    EXPECT_EQ(points, c.expected) << c.name;
    EXPECT_DOUBLE_EQ(data.scan_time, 7.5);
  }
  // The fake holds a single scan here, so index 5 has nothing to read.
  EXPECT_EQ(read_library_scan(&data, 5), -1);
}

// The fake answers 10 for a path with .cdf and 100 for others; these map to type 2 and to no type.
TEST_F(LibraryReaderTest, DetectionMapsTheLibrarysAnswer) {
  EXPECT_EQ(detect_file_format("/data/run.cdf"), 2);
  EXPECT_EQ(detect_file_format("/data/notes.txt"), -1);
}

TEST_F(LibraryReaderTest, AnalysisOpenKeepsTheFileOpenInTheLibrary) {
  library.scans.push_back({1.0, {50.0}, {10.0}});
  AnalysisContext context;
  set_context_path(context.data_path, path);
  // The start values differ from the expected ones, so both must have been written by the call.
  int opened = 0, reader = -1;
  char description[64];
  ASSERT_EQ(
      open_data_for_analysis(&context, description, sizeof description, &opened, &reader, &data),
      0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(reader, 2);
  EXPECT_EQ(library.open_count, 2);  // the header read and the run's own open
  close_data_context(&data);
  EXPECT_EQ(library.close_count, 2);
}

}  // namespace
