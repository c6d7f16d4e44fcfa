// The data-file library adapter, over a fake of the library's exports.
#include "main/engine/library_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/engine/data_file_access.h"
#include "main/engine/tests/fake_data_library.h"

namespace {

// Runs the data-file adapter against a fake library that the fixture installs before each test. A
// test adds scans to the fake, calls the adapter with the shared context, and then checks both
// what reached the context and what the fake recorded, such as the path opened and the numbers of
// opens and closes. The fake must be installed before the first adapter call, and the scans added
// before the header is read.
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
  // The last of the 100 scans lies at 5.0 + 99 * 0.01 = 5.99, the last time expected below.
  for (int i = 0; i < 100; ++i) library.scans.push_back({5.0 + i * 0.01, {50.0}, {10.0}});
  char description[64];
  ASSERT_EQ(read_library_header(&data, description, sizeof description), 0);
  EXPECT_EQ(data.scan_count, 100);
  EXPECT_DOUBLE_EQ(data.first_time, 5.0);
  EXPECT_DOUBLE_EQ(data.last_time, 5.99);
  EXPECT_STREQ(description, "Title :: Lab 2007");
  EXPECT_STREQ(path, "/data/Run1.CDF");
  EXPECT_EQ(library.opened, "/data/Run1.CDF");
  // The header read closes what it opened, so a later scan read or run needs its own open.
  EXPECT_EQ(library.close_count, 1);
}

TEST_F(LibraryReaderTest, DescriptionPartsThatDoNotFitAreLeftOut) {
  library.scans.push_back({1.0, {}, {}});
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
  library.scans.push_back({7.5,
                           {1.5, 45.6, 45.9, 46.2, 50.0, 60.0, 70.0, 2000.0, 80.0},
                           {9.0, 1.0, 2.0, 3.0, -1.0, 2e20, 0.0, 5.0, 6.0}});
  ASSERT_EQ(read_library_scan(&data, 0), 0);
  // Two of nine points remain. With the offset 0.351 added, 45.6 becomes 45.951 and counts as 45,
  // while 45.9 and 46.2 both fall on 46. Abundances of -1, 0 and 2e20 are left out, as are m/z 1.5
  // and 2000, and 80.0 is not expected either, as it stands behind 2000.
  ASSERT_EQ(data.point_count, 2);
  EXPECT_EQ(data.mz_list[0], 45);
  EXPECT_FLOAT_EQ(data.abundance_list[0], 1.0f);
  EXPECT_EQ(data.mz_list[1], 46);
  EXPECT_FLOAT_EQ(data.abundance_list[1], 5.0f);  // 46.251 and 46.551 summed
  EXPECT_DOUBLE_EQ(data.scan_time, 7.5);
  // Only scan 0 exists, so index 5 must be refused.
  EXPECT_EQ(read_library_scan(&data, 5), -1);
}

TEST_F(LibraryReaderTest, DetectionMapsTheLibrarysAnswer) {
  EXPECT_EQ(detect_file_format("/data/run.cdf"), 2);
  EXPECT_EQ(detect_file_format("/data/notes.txt"), -1);
}

TEST_F(LibraryReaderTest, AnalysisOpenKeepsTheFileOpenInTheLibrary) {
  library.scans.push_back({1.0, {50.0}, {10.0}});
  AnalysisContext context;
  set_context_path(context.data_path, path);
  // Both start at values other than those expected, so an output left unwritten would show.
  int opened = 0, reader = -1;
  char description[64];
  ASSERT_EQ(
      open_data_for_analysis(&context, description, sizeof description, &opened, &reader, &data),
      0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(reader, 2);
  EXPECT_EQ(library.open_count, 2);  // the header read and the run's own open
  close_data_context(&data);
  // The second close comes only from closing the context; until then the run's own open stays in
  // force.
  EXPECT_EQ(library.close_count, 2);
}

}  // namespace
