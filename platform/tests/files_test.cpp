// File services: status, private temporary files and whole-file replacement.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

TEST(FilesTest, StatusOfFilesAndFolders) {
  TempDir dir;
  std::string file = dir.write("f.bin", "12345");
  auto status = platform::file_status(file);
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->is_folder);
  EXPECT_EQ(status->size, 5u);
  EXPECT_GT(status->modified_ns, 0);
  EXPECT_GT(status->created_ns, 0);
  EXPECT_TRUE(platform::file_exists(file));
  EXPECT_FALSE(platform::folder_exists(file));
  EXPECT_TRUE(platform::folder_exists(dir.path()));
  EXPECT_FALSE(platform::file_status(dir.file("none")));
}

TEST(FilesTest, OnlyRegularFilesAndLinksToThemAreRegular) {
  TempDir dir;
  std::string file = dir.write("f.bin", "12345");
  fs::create_symlink(file, dir.file("link"));
  struct Case {
    std::string path;
    bool regular;
  };
  for (const Case& c : std::vector<Case>{{file, true},
                                         {dir.file("link"), true},
                                         {dir.path(), false},
                                         {"/dev/null", false},
                                         {dir.file("none"), false}})
    EXPECT_EQ(platform::regular_file_exists(c.path), c.regular) << c.path;
}

TEST(FilesTest, TempFilesArePrivate) {
  TempDir dir;
  auto path = platform::make_temp_file(dir.path(), "tmp");
  ASSERT_TRUE(path);
  EXPECT_EQ(fs::status(*path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  auto other = platform::make_temp_file(dir.path(), "tmp");
  ASSERT_TRUE(other);
  EXPECT_NE(*path, *other);
}

TEST(FilesTest, ReplaceKeepsModeAndLinks) {
  TempDir dir;
  std::string file = dir.write("r.txt", "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(file, dir.file("link.txt"));
  ASSERT_TRUE(platform::replace_file_contents(dir.file("link.txt"), "new contents"));
  EXPECT_TRUE(fs::is_symlink(dir.file("link.txt")));
  EXPECT_EQ(dir.read("r.txt"), "new contents");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(FilesTest, ReplaceFailsWithoutTouchingTheTarget) {
  TempDir dir;
  EXPECT_FALSE(platform::replace_file_contents(dir.file("missing/folder/x"), "x"));
  std::string file = dir.write("keep.txt", "keep");
  fs::permissions(file, fs::perms::owner_read);
  EXPECT_FALSE(platform::replace_file_contents(file, "probe"));
  EXPECT_EQ(dir.read("keep.txt"), "keep");
}

TEST(FilesTest, WriteFailingHalfWayLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  std::string file = dir.write("whole.ini", "[S]\r\nK=old\r\n");
  bool replaced = true;
  {
    testing_support::FileSizeLimit limit(4096);
    replaced = platform::replace_file_contents(file, std::string(64 * 1024, 'n'));
  }
  EXPECT_FALSE(replaced);
  EXPECT_EQ(dir.read("whole.ini"), "[S]\r\nK=old\r\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"whole.ini"});
}

TEST(FilesTest, MakesFolderChains) {
  TempDir dir;
  ASSERT_TRUE(platform::make_folders(dir.file("a/b/c")));
  EXPECT_TRUE(platform::folder_exists(dir.file("a/b/c")));
  EXPECT_TRUE(platform::make_folders(dir.file("a/b/c")));
}

}  // namespace
