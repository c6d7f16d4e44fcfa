// The Saturn 2000 class beside stand-in libraries of which one lacks a function.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/core/data_file_library.h"
#include "datafiles/vendors/varian_saturn/s2k_ms_file.h"
#include "datafiles/vendors/varian_saturn/tests/saturn_fake.h"
#include "platform/testing/temp_dir.h"

namespace {

TEST(SaturnMissingNameTest, ObjectAnswersOneToEveryRead) {
  saturn_testing::FakeSectionLibrary fake("wsmsdata.dll");
  ASSERT_TRUE(fake.present());
  dorax::LibraryCache libraries;
  dorax::TS2kMSFile object(libraries);
  EXPECT_EQ(object.status, kStatusReadFailure);
  ReadRequest request{};
  HeaderInfo header{};
  ScanRecord record{};
  double value = 0;
  SignalPoint point{0, &value};
  EXPECT_EQ(object.OpenRead("run.sms"), kStatusReadFailure);
  EXPECT_EQ(object.ReadHeaderInfo(&header, &request), kStatusReadFailure);
  EXPECT_EQ(object.ReadRecord(&record, &request), kStatusReadFailure);
  EXPECT_EQ(object.ReadSignal(&point, &request), kStatusReadFailure);
  EXPECT_EQ(object.ReadSEL(&point, &request), kStatusReadFailure);
  EXPECT_EQ(object.CloseRead(), kStatusReadFailure);
  EXPECT_EQ(object.GetFileType(), kNotADataFile);
  EXPECT_EQ(fake.Calls("OpenAcquSection"), 0) << "nothing is called through a partial binding";
}

// The folder is new for this test, so a file at `path` could only come from the failed
// WriteFileOpen itself.
TEST(SaturnMissingNameTest, WriteOpenFailsAndLeavesNoFile) {
  testing_support::TempDir temp;
  const std::string path = temp.file("run.sms");
  dorax::DataFileLibrary library;
  EXPECT_EQ(library.WriteFileOpen(path.c_str(), kFormatSaturn2000), kStatusWriteFailure);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
