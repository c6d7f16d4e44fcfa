// The Saturn and XCalibur formats where none of their outside components is present.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/core/data_file_library.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

TEST(OutsideComponentsAbsentTest, TableRowsOfTheMissingComponentsReadZero) {
  dorax::DataFileLibrary library;
  for (std::int16_t row : {21, 26, 27}) {
    std::int16_t flags = -1;
    ASSERT_EQ(library.GetSupportedFormatInfo(row, nullptr, nullptr, &flags), 1) << row;
    EXPECT_EQ(flags, 0) << row;
  }
}

TEST(OutsideComponentsAbsentTest, RealSaturnFileIsRecognisedButCannotBeRead) {
  const auto found = testing_support::test_data_path("vendor-other/varian-STRD15.SMS");
  if (!found) GTEST_SKIP() << "no test data";
  const std::string& path = *found;
  dorax::DataFileLibrary library;
  // Recognising the file works without the component; only the open needs it, and a failed open
  // leaves no object behind in the read context.
  EXPECT_EQ(library.FindFileType(path.c_str(), 0), kFormatSaturn2000);
  EXPECT_EQ(library.ReadFileOpen(path.c_str(), kFormatSaturn2000), kStatusReadFailure);
  EXPECT_EQ(library.read_context().objects[0], nullptr);
}

TEST(OutsideComponentsAbsentTest, WriteOpensFailAndCreateNoFile) {
  testing_support::TempDir temp;
  struct Case {
    const char* name;
    std::int16_t id;
  } cases[] = {{"run.sms", 21}, {"run.xms", 26}};
  for (const Case& c : cases) {
    const std::string path = temp.file(c.name);
    dorax::DataFileLibrary library;
    EXPECT_EQ(library.WriteFileOpen(path.c_str(), c.id), kStatusWriteFailure) << c.name;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
  }
}

}  // namespace
