// Mapped files: which files are mapped, and that their bytes stay while the file is replaced.
#include "platform/mapped_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Writes files into a temporary folder, maps them with map_private_file and compares the mapped
// bytes with what was written. A refusal is an empty optional, which keeps it apart from an empty
// file that maps to no bytes. The later tests hold a mapping while its file is replaced or
// removed, and while the mapping is moved between objects.
constexpr uid_t kMappingOtherUser =
    65534;  // "nobody": a user the tests may give files to when root

// Copies the bytes out, because the mapping ends with `mapped` when the function returns.
std::optional<std::string> mapped_bytes(const std::string& path) {
  const std::optional<platform::MappedFile> mapped = platform::map_private_file(path);
  if (!mapped) return std::nullopt;
  return std::string(mapped->bytes());
}

TEST(MappedFileTest, MapsPrivateFilesOnlyWhenNoOneElseControlsThem) {
  TempDir dir;
  const std::string own = dir.file("own");
  ASSERT_TRUE(platform::write_private_file(own, "cached"));
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const std::string empty = dir.file("empty");
  ASSERT_TRUE(platform::write_private_file(empty, ""));
  const std::string readable = dir.write("readable", "cached");
  // One read bit for others, on top of the owner's own, is enough for a refusal.
  fs::permissions(readable,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  const std::string link = dir.file("link");
  // The target is a file that maps by itself, so only the link can be the reason for the refusal.
  fs::create_symlink(own, link);
  // A plain open of a FIFO for reading waits for a writer, so a mapping that did this would hang
  // the test.
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::optional<std::string> bytes;
  } cases[] = {{own, "cached"},
               {empty, ""},
               {readable, std::nullopt},
               {link, std::nullopt},
               {dir.file("fifo"), std::nullopt},
               {dir.path(), std::nullopt},
               {dir.file("none"), std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(mapped_bytes(c.path), c.bytes) << c.path;

  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  // The mode stays 0600, so the owner alone decides the refusal, even though root could read the
  // file.
  ASSERT_EQ(chown(own.c_str(), kMappingOtherUser, kMappingOtherUser), 0);
  EXPECT_EQ(mapped_bytes(own), std::nullopt);
}

TEST(MappedFileTest, BytesStayWhileTheFileIsReplacedOrRemoved) {
  TempDir dir;
  const std::string path = dir.file("cache");
  // 12305 bytes: more than three pages of 4096, with the end inside a page.
  const std::string bytes(3 * 4096 + 17, 'k');
  ASSERT_TRUE(platform::write_private_file(path, bytes));
  std::optional<platform::MappedFile> mapped = platform::map_private_file(path);
  ASSERT_TRUE(mapped);
  // Only 8 bytes long, so truncating the mapped file in place would show up as changed bytes or a
  // bus error.
  ASSERT_TRUE(platform::write_private_file(path, "replaced"));
  EXPECT_EQ(mapped->bytes(), bytes);
  fs::remove(path);
  EXPECT_EQ(mapped->bytes(), bytes);
}

TEST(MappedFileTest, AMoveHandsTheBytesOver) {
  TempDir dir;
  const std::string first = dir.file("first");
  const std::string second = dir.file("second");
  ASSERT_TRUE(platform::write_private_file(first, "first bytes"));
  ASSERT_TRUE(platform::write_private_file(second, "second bytes"));
  std::optional<platform::MappedFile> a = platform::map_private_file(first);
  std::optional<platform::MappedFile> b = platform::map_private_file(second);
  ASSERT_TRUE(a && b);
  platform::MappedFile moved(std::move(*a));
  EXPECT_EQ(moved.bytes(), "first bytes");
  // Moving from *a leaves the optional engaged; what it holds is a mapping with no bytes.
  EXPECT_TRUE(a->bytes().empty());
  moved = std::move(*b);  // the first mapping is given up
  EXPECT_EQ(moved.bytes(), "second bytes");
  EXPECT_TRUE(b->bytes().empty());
  // A self-move must not release the mapping that it is about to keep.
  moved = std::move(moved);
  EXPECT_EQ(moved.bytes(), "second bytes");
}

}  // namespace
