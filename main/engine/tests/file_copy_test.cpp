// Whole-file copy: block boundaries, and the codes of each failure.
#include "main/engine/file_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// Copies files inside a temporary folder and compares the bytes and the returned code. The first
// test covers successful copies of several lengths, the second the code of each failure and what
// is left at the destination, and the third a destination that is the source itself under another
// name.
TEST(FileCopyTest, CopiesWholeBlocksAndTheShortLastOne) {
  TempDir dir;
  // An empty file, then lengths just below, exactly on and just above a multiple of 32000.
  for (std::size_t size :
       {std::size_t{0}, std::size_t{31999}, std::size_t{64000}, std::size_t{64001}}) {
    std::string bytes(size, '\0');
    // The i / 256 part shifts each run of 256 bytes against the one before, so a block written
    // twice or in the wrong place would not compare equal.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
    std::string source = dir.write("source.bin", bytes);
    // The old text must vanish completely, which the empty source shows best.
    dir.write("copy.bin", "old contents that are longer than nothing");
    ASSERT_EQ(copy_file(source.c_str(), dir.file("copy.bin").c_str()), kCopyDone) << size;
    EXPECT_EQ(dir.read("copy.bin"), bytes) << size;
  }
}

TEST(FileCopyTest, FailuresGiveTheirCodeAndLeaveNoPartialCopy) {
  TempDir dir;
  std::string source = dir.write("source.bin", std::string(1000, 'x'));
  EXPECT_EQ(copy_file(dir.file("missing.bin").c_str(), dir.file("copy.bin").c_str()),
            kCopySourceNotOpened);
  EXPECT_FALSE(platform::file_exists(dir.file("copy.bin")));
  EXPECT_EQ(copy_file(source.c_str(), dir.file("no/such/folder/copy.bin").c_str()),
            kCopyDestinationNotCreated);
  // A folder opens for reading but every read of it fails.
  platform::make_folders(dir.file("folder"));
  EXPECT_EQ(copy_file(dir.file("folder").c_str(), dir.file("copy.bin").c_str()), kCopyReadFailed);
  EXPECT_FALSE(platform::file_exists(dir.file("copy.bin")));
}

TEST(FileCopyTest, TheSourceIsNeverItsOwnDestination) {
  TempDir dir;
  std::string source = dir.write("source.bin", std::string(1000, 'x'));
  std::filesystem::create_symlink(source, dir.file("link.bin"));
  // The three names differ as text but lead to one file, so comparing the path strings would not
  // be enough.
  for (std::string destination : {source, dir.file("./source.bin"), dir.file("link.bin")}) {
    EXPECT_EQ(copy_file(source.c_str(), destination.c_str()), kCopyDestinationNotCreated)
        << destination;
    EXPECT_EQ(dir.read("source.bin"), std::string(1000, 'x')) << destination;
  }
}

}  // namespace
