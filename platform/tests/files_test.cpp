// File services: status, private temporary files and whole-file replacement.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/deadline.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Sets up real files, folders, links and devices, calls the file services on them and looks at the
// outcome with other means, chiefly std::filesystem. Two questions run through the tests: which
// kinds, owners and modes a service accepts, and whether a refused or failed call leaves the old
// contents in place and no temporary file beside them. Checks that need a file of another user
// need root, so they stand at the end of their tests, behind a skip.
constexpr uid_t kFilesOtherUser =
    65534;  // "nobody": a user the tests may give files to when run as root

// The special files a user may put where a regular file is expected: a FIFO, a folder, a character
// device (only root may make one), a link to a FIFO and a link that leads nowhere. Returns the
// names made in `dir`.
std::vector<std::string> make_special_files(const TempDir& dir) {
  std::vector<std::string> names = {"fifo", "folder", "link-to-fifo", "dangling"};
  EXPECT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  fs::create_directory(dir.file("folder"));
  fs::create_symlink(dir.file("fifo"), dir.file("link-to-fifo"));
  // Nothing makes "nowhere" beforehand, so a test that finds it afterwards knows that a service
  // wrote through the link.
  fs::create_symlink(dir.file("nowhere"), dir.file("dangling"));
  // Even root may be denied a device, in a container for example, so the name is listed only once
  // the device is there.
  if (geteuid() == 0 && mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    names.push_back("null");
  return names;
}

// The kind of file system object a name is, without following a link.
fs::file_type kind_of(const std::string& path) {
  // A link is reported as a link even when it dangles, and a missing name gives not_found rather
  // than an exception.
  return fs::symlink_status(path).type();
}

TEST(FilesTest, ReplacedFileHasANewInode) {
  TempDir dir;
  std::string file = dir.write("f.ini", "same");
  auto before = platform::file_status(file);
  // The bytes are the same as before, so only the inode can tell a replacement from a write in
  // place or a skipped one.
  ASSERT_TRUE(platform::replace_file_contents(file, "same"));
  auto after = platform::file_status(file);
  ASSERT_TRUE(before && after);
  // Inode numbers mean something only within one device, so the comparison below needs this one.
  EXPECT_EQ(before->device, after->device);
  EXPECT_NE(before->inode, after->inode);
}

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

// /dev/null exists and can be opened, so its false comes from its kind and not from its absence. A
// link is judged by what it leads to.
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

TEST(FilesTest, CanonicalFolderPathOnlyForExistingFolders) {
  TempDir dir;
  // The temporary folder may itself be reached through a link, so expected paths are built on its
  // resolved form.
  const std::string root = fs::canonical(dir.path()).string();
  fs::create_directories(dir.file("a/b"));
  fs::create_directory_symlink(dir.file("a/b"), dir.file("link"));
  dir.write("a/file", "x");
  struct Case {
    std::string path;
    std::optional<std::string> canonical;
  };
  for (const Case& c : std::vector<Case>{
           {dir.file("a/b/"), root + "/a/b"},
           {dir.file("a/./b/../b//"), root + "/a/b"},
           {dir.file("link"), root + "/a/b"},
           {dir.file("a\\b\\"), root + "/a/b"},
           {"/", "/"},
           {dir.file("a/file"), std::nullopt},
           {dir.file("link/file"), std::nullopt},
           {dir.file("none"), std::nullopt},
           {"", std::nullopt},
       })
    EXPECT_EQ(platform::canonical_folder_path(c.path), c.canonical) << c.path;
}

TEST(FilesTest, TellsWhatOnlyTheUserControls) {
  TempDir dir;
  std::string own = dir.file("own");
  fs::create_directory(own);
  // Modes are set explicitly here and below, because those given at creation depend on the umask.
  fs::permissions(own, fs::perms::owner_all);
  std::string shared = dir.file("shared");
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  std::string open_folder = dir.file("open");
  fs::create_directory(open_folder);
  fs::permissions(open_folder, fs::perms::all);
  std::string file = dir.write("file", "x");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  std::string link = dir.file("link");
  fs::create_symlink(own, link);
  using platform::OwnedKind;
  struct Case {
    std::string path;
    OwnedKind kind;
    // Mode bits that must all be clear. The shared folder is 0750: 0750 & 077 leaves 050 and is
    // refused, 0750 & 022 leaves 0 and passes.
    unsigned forbidden;
    bool follow_links;
    bool owned;
  } cases[] = {
      {own, OwnedKind::folder, 077, true, true},
      {shared, OwnedKind::folder, 077, true, false},  // others may look in
      {shared, OwnedKind::folder, 022, true, true},   // but not write
      {open_folder, OwnedKind::folder, 022, true, false},
      {file, OwnedKind::regular_file, 022, true, true},
      {file, OwnedKind::folder, 022, true, false},  // the wrong kind
      {own, OwnedKind::regular_file, 022, true, false},
      {link, OwnedKind::folder, 077, true, true},
      {link, OwnedKind::folder, 077, false,
       false},  // a link is refused where links are not followed
      {dir.file("none"), OwnedKind::folder, 0, true, false},
  };
  // The two rows for the link differ only in follow_links: followed, it is judged by the 0700
  // folder behind it. The missing name fails even with a mask of 0, so existence is required
  // whatever is forbidden.
  for (const Case& c : cases)
    EXPECT_EQ(platform::is_owned_by_user(c.path, c.kind, c.forbidden, c.follow_links), c.owned)
        << c.path << " forbidden " << c.forbidden << " follow " << c.follow_links;

  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  ASSERT_EQ(chown(file.c_str(), kFilesOtherUser, kFilesOtherUser), 0);
  ASSERT_EQ(chown(own.c_str(), kFilesOtherUser, kFilesOtherUser), 0);
  // The modes, 0604 and 0700, still pass these masks, so only the owner can be the reason for the
  // refusal.
  EXPECT_FALSE(platform::is_owned_by_user(file, OwnedKind::regular_file, 022));
  EXPECT_FALSE(platform::is_owned_by_user(own, OwnedKind::folder, 077));
}

TEST(FilesTest, PrivateFolderIsMadeOrRefusedWhenOthersMayLookIn) {
  TempDir dir;
  // None of the three folders exists yet, so the parents have to be made as well.
  const std::string made = dir.file("a/b/cache");
  EXPECT_TRUE(platform::make_private_folder(made));
  // The mask drops the bits above the nine permission bits, such as a set-group-ID bit taken over
  // from the parent folder.
  EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(platform::make_private_folder(made));  // an existing one is used as it is

  const std::string shared = dir.file("shared");
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const std::string link = dir.file("link");
  // The link leads to a folder that was accepted just above, so its refusal is due to the link
  // alone.
  fs::create_symlink(made, link);
  const std::string file = dir.write("file", "x");
  struct Case {
    std::string path;
    const char* what;
  } refused[] = {{shared, "others may look in"}, {link, "a link"}, {file, "a file"}};
  for (const Case& c : refused) EXPECT_FALSE(platform::make_private_folder(c.path)) << c.what;

  if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  // Done last, as the link case needs its target to be acceptable still.
  ASSERT_EQ(chown(made.c_str(), kFilesOtherUser, kFilesOtherUser), 0);
  // Root could go on using the folder, so the refusal must come from comparing owners, not from a
  // failed access.
  EXPECT_FALSE(platform::make_private_folder(made));
}

TEST(FilesTest, PrivateWriteReplacesALinkInsteadOfWritingThroughIt) {
  TempDir dir;
  const std::string target = dir.write("target", "theirs");
  const std::string link = dir.file("link");
  fs::create_symlink(target, link);
  ASSERT_TRUE(platform::write_private_file(link, "ours"));
  EXPECT_EQ(kind_of(link), fs::file_type::regular);
  EXPECT_EQ(dir.read("link"), "ours");
  EXPECT_EQ(dir.read("target"), "theirs");
  // Counts the entries: only the target and what was the link, so no temporary file stays.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
  // A missing parent folder is a failure; it is not made on the way.
  EXPECT_FALSE(platform::write_private_file(dir.file("missing/file"), "ours"));
}

// What each way of opening a file for reading gives: its bytes, or nothing.
std::optional<std::string> read_by_each_open(const std::string& path) {
  // Opens the path in three ways, as a string, a C stream and a C++ stream, and expects them to
  // agree on whether it may be read and on its bytes. A new way of opening belongs here, so that
  // it meets the same refusals.
  std::string whole;
  const bool whole_read = platform::read_whole_file(path, whole);
  std::string from_file;
  std::FILE* file = platform::open_regular_file(path);
  if (file != nullptr) {
    // c is an int because EOF lies outside the byte values; in a char, a byte 0xFF could be taken
    // for the end.
    for (int c; (c = std::fgetc(file)) != EOF;) from_file.push_back(static_cast<char>(c));
    std::fclose(file);
  }
  std::ifstream stream;
  const bool stream_opened = platform::open_regular_file(path, stream);
  // A refused stream must be closed and also in a failed state, since callers may test either one.
  EXPECT_EQ(stream_opened, stream.is_open());
  EXPECT_EQ(stream_opened, static_cast<bool>(stream));
  // These iterators take the bytes as they are, blanks included, and on a stream that was never
  // opened they give an empty string.
  std::string from_stream((std::istreambuf_iterator<char>(stream)),
                          std::istreambuf_iterator<char>());
  EXPECT_EQ(whole_read, file != nullptr) << path;
  EXPECT_EQ(whole_read, stream_opened) << path;
  // Nothing, rather than an empty string, keeps a refused file apart from an empty one.
  if (!whole_read) return std::nullopt;
  EXPECT_EQ(from_file, whole);
  EXPECT_EQ(from_stream, whole);
  return whole;
}

TEST(FilesTest, OpensOnlyRegularFilesForReadingAndNeverWaits) {
  TempDir dir;
  std::string file = dir.write("f.txt", "contents");
  fs::create_symlink(file, dir.file("link.txt"));
  std::vector<std::string> special = make_special_files(dir);
  testing_support::Deadline deadline(10);
  EXPECT_EQ(read_by_each_open(file), "contents");
  EXPECT_EQ(read_by_each_open(dir.file("link.txt")), "contents");
  // A FIFO without a writer would block an open for reading, /dev/zero would never end.
  special.insert(special.end(), {"missing", "/dev/zero", "/dev/null"});
  // Names with a leading slash are taken as they stand, the rest lie in the temporary folder.
  for (const std::string& name : special) {
    std::string path = name.front() == '/' ? name : dir.file(name);
    EXPECT_EQ(read_by_each_open(path), std::nullopt) << path;
  }
  // A stream that was open is closed by a refused open.
  std::ifstream stream;
  // Opened first, so that the refused call has something to close; a stream left open would go on
  // reading the earlier file.
  ASSERT_TRUE(platform::open_regular_file(file, stream));
  EXPECT_FALSE(platform::open_regular_file(dir.file("fifo"), stream));
  EXPECT_FALSE(stream.is_open());
}

// Bytes that differ from one place to the next, so that a piece read to the wrong place shows.
std::string patterned(std::size_t size) {
  std::string bytes(size, '\0');
  // i * 7 alone repeats every 256 bytes. i / 251 shifts the pattern as it goes on: byte 0 is 0,
  // byte 256 is 1 and byte 4096 is 16, so swapped or repeated blocks do not match.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

TEST(FilesTest, ReadsWholeFilesOfEverySize) {
  TempDir dir;
  // An empty file, sizes around the room a file of unknown size starts with, and a large file.
  for (std::size_t size : {0, 1, 4095, 4096, 4097, 3 * 1024 * 1024 + 5}) {
    const std::string bytes = patterned(size);
    // Filled beforehand to show that old contents are replaced, not added to; with size 0 it has
    // to end up empty.
    std::string read = "left from before";
    ASSERT_TRUE(platform::read_whole_file(dir.write("file", bytes), read)) << size;
    EXPECT_EQ(read, bytes) << size;
  }
}

TEST(FilesTest, ReadsFilesWhoseSizeSaysNothing) {
  // The kernel's files say they are empty and hold text all the same.
  std::string version;
  // A size of 0 cannot be taken as the end of the matter: the reader has to read until nothing
  // more comes.
  if (!platform::read_whole_file("/proc/version", version)) GTEST_SKIP() << "no /proc";
  std::ifstream stream("/proc/version", std::ios::binary);
  EXPECT_EQ(version, std::string((std::istreambuf_iterator<char>(stream)),
                                 std::istreambuf_iterator<char>()));
  EXPECT_FALSE(version.empty());
  // Longer than the first room: the mappings of this process, the stack among the last of them.
  std::string maps;
  ASSERT_TRUE(platform::read_whole_file("/proc/self/maps", maps));
  // A shorter text could not show that reading goes on past the first room, so there is nothing to
  // check.
  if (maps.size() <= 4096) GTEST_SKIP() << "too few mappings to fill the first room";
  // The search starts at byte 4096, so a match can only come from what was read after the first
  // room was full.
  EXPECT_NE(maps.find("[stack]\n", 4096), std::string::npos);
  // A newline at the end and no null byte anywhere show that the string was cut to the bytes read
  // and carries no unused room.
  EXPECT_EQ(maps.back(), '\n');
  EXPECT_EQ(maps.find('\0'), std::string::npos);
}

TEST(FilesTest, ReplaceRefusesWhatIsNotARegularFile) {
  TempDir dir;
  for (const std::string& name : make_special_files(dir)) {
    // The kind of the name itself: the link to the FIFO has to stay a link, not become a file that
    // holds the bytes.
    fs::file_type before = kind_of(dir.file(name));
    EXPECT_FALSE(platform::replace_file_contents(dir.file(name), "bytes")) << name;
    EXPECT_EQ(kind_of(dir.file(name)), before) << name;
  }
  EXPECT_FALSE(fs::exists(dir.file("nowhere")));  // a link that leads nowhere makes no file there
  std::vector<std::string> names;
  // Counts what the folder holds after all the refusals, hidden names included.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(entry.path().filename());
  EXPECT_EQ(names.size(), geteuid() == 0 ? 5u : 4u);  // no temporary file left behind
}

TEST(FilesTest, ReplaceWritesThroughALinkChainAndGivesNewFilesTheirMode) {
  TempDir dir;
  std::string file = dir.write("real.txt", "old");
  fs::create_symlink(file, dir.file("first"));
  fs::create_symlink(dir.file("first"), dir.file("second"));
  // second leads to first and first to real.txt. Renaming over the name as given would turn second
  // into a file and leave real.txt old, so the chain has to be followed to its end first.
  ASSERT_TRUE(platform::replace_file_contents(dir.file("second"), "new"));
  EXPECT_EQ(kind_of(dir.file("second")), fs::file_type::symlink);
  EXPECT_EQ(kind_of(dir.file("first")), fs::file_type::symlink);
  EXPECT_EQ(dir.read("real.txt"), "new");

  // The mode given counts here because the file is new; an existing file keeps its own.
  ASSERT_TRUE(platform::replace_file_contents(dir.file("private.txt"), "p", 0600));
  EXPECT_EQ(fs::status(dir.file("private.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(FilesTest, TempFilesArePrivate) {
  TempDir dir;
  auto path = platform::make_temp_file(dir.path(), "tmp");
  ASSERT_TRUE(path);
  EXPECT_EQ(fs::status(*path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Same folder and same prefix while the first file still exists, so the two can differ only in a
  // part chosen by the call.
  auto other = platform::make_temp_file(dir.path(), "tmp");
  ASSERT_TRUE(other);
  EXPECT_NE(*path, *other);
}

TEST(FilesTest, ReplaceKeepsModeAndLinks) {
  TempDir dir;
  std::string file = dir.write("r.txt", "old");
  // 0640 differs from the 0600 of a temporary file, so the mode found at the end must have been
  // carried over.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(file, dir.file("link.txt"));
  ASSERT_TRUE(platform::replace_file_contents(dir.file("link.txt"), "new contents"));
  EXPECT_TRUE(fs::is_symlink(dir.file("link.txt")));
  EXPECT_EQ(dir.read("r.txt"), "new contents");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The temporary copy beside the target has a name the file system takes, whatever the length of
// the target's own name.
TEST(FilesTest, ReplacesAndWritesFilesWithTheLongestNames) {
  TempDir dir;
  // 255 bytes is the usual limit for a name on Linux. An addition of eight bytes fits a name of
  // 247, which makes 255, but not one of 248, so a temporary name built by lengthening the
  // target's own would fail on the last two.
  for (std::size_t length : {1u, 247u, 248u, 255u}) {
    const std::string name(length, 'n');
    EXPECT_TRUE(platform::replace_file_contents(dir.file(name), "replaced")) << length;
    EXPECT_EQ(dir.read(name), "replaced") << length;
    // The file exists by now, so each length is tried once as a new file and once as an existing
    // one.
    EXPECT_TRUE(platform::write_private_file(dir.file(name), "private")) << length;
    EXPECT_EQ(dir.read(name), "private") << length;
  }
  // The targets are all named with n, so a name with a leading dot would be a temporary file left
  // behind. Comparing lists rather than counts prints its path on failure.
  std::vector<std::string> hidden;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with(".")) hidden.push_back(entry.path().string());
  EXPECT_EQ(hidden, std::vector<std::string>{});
}

TEST(FilesTest, ReplaceFailsWithoutTouchingTheTarget) {
  TempDir dir;
  EXPECT_FALSE(platform::replace_file_contents(dir.file("missing/folder/x"), "x"));
  std::string file = dir.write("keep.txt", "keep");
  // Renaming over a file needs write permission on its folder, not on the file. The rename would
  // therefore succeed, and the refusal has to come from a look at the file's own mode.
  fs::permissions(file, fs::perms::owner_read);
  EXPECT_FALSE(platform::replace_file_contents(file, "probe"));
  EXPECT_EQ(dir.read("keep.txt"), "keep");
}

// A file written beforehand takes the target's place as a replacement's temporary file would: the
// link stays, an existing target's mode stays, a new one gets the mode asked for.
TEST(FilesTest, PutsAFileInPlaceOfATarget) {
  TempDir dir;
  std::string real = dir.write("real.txt", "old");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(real, dir.file("link.txt"));
  // The new file has to land on real.txt, behind the link, with the 0640 that real.txt had.
  ASSERT_TRUE(platform::put_file_in_place(dir.write(".new", "new"), dir.file("link.txt")));
  EXPECT_TRUE(fs::is_symlink(dir.file("link.txt")));
  EXPECT_EQ(dir.read("real.txt"), "new");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The file is moved, not copied: its old name is gone.
  EXPECT_FALSE(fs::exists(dir.file(".new")));

  std::optional<std::string> made = platform::make_temp_file(dir.path(), ".made");  // mode 0600
  ASSERT_TRUE(made);
  // fresh.txt does not exist, so there is no mode to keep and 0640 replaces the 0600 that the
  // temporary file was made with.
  ASSERT_TRUE(platform::put_file_in_place(*made, dir.file("fresh.txt"), 0640));
  EXPECT_EQ(fs::status(dir.file("fresh.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// What a replacement refuses is refused here too, and a file that is not there or no regular file
// puts nothing in place: the target stays as it was and so does the file.
TEST(FilesTest, PutsNothingInPlaceOfWhatItMayNotReplace) {
  TempDir dir;
  std::string read_only = dir.write("read-only.txt", "kept");
  fs::permissions(read_only, fs::perms::owner_read);
  std::vector<std::string> targets = make_special_files(dir);
  targets.push_back("read-only.txt");
  for (const std::string& name : targets) {
    // Taken before the call for each target, since the list mixes links, special files and a
    // read-only file.
    const fs::file_type before = kind_of(dir.file(name));
    EXPECT_FALSE(platform::put_file_in_place(dir.write(".new", "new"), dir.file(name))) << name;
    EXPECT_EQ(kind_of(dir.file(name)), before) << name;
    // The caller still has its file after a refusal and may put it elsewhere or remove it.
    EXPECT_EQ(dir.read(".new"), "new") << name;
  }
  EXPECT_EQ(dir.read("read-only.txt"), "kept");
  EXPECT_FALSE(platform::put_file_in_place(dir.file("missing"), dir.file("target")));
  // A plain rename would move a folder to a free name without complaint, so the kind of the source
  // must be checked first.
  EXPECT_FALSE(platform::put_file_in_place(dir.file("folder"), dir.file("target")));
  EXPECT_FALSE(fs::exists(dir.file("target")));
}

// A file of one's own is written over in place; a link or a missing file is not written.
TEST(FilesTest, RewritesOnlyExistingRegularFiles) {
  TempDir dir;
  std::string file = dir.write("own.txt", "a longer text than the next");
  // The old text has 27 bytes and the new one 7. Without cutting the file, the last 20 old bytes
  // would follow the new text.
  ASSERT_TRUE(platform::rewrite_file(file, "shorter"));
  EXPECT_EQ(dir.read("own.txt"), "shorter");
  fs::create_symlink(file, dir.file("link.txt"));
  // The target is a regular file that was rewritten just before, so the link alone is what is
  // refused.
  EXPECT_FALSE(platform::rewrite_file(dir.file("link.txt"), "through the link"));
  EXPECT_EQ(dir.read("own.txt"), "shorter");
  EXPECT_FALSE(platform::rewrite_file(dir.file("missing.txt"), "x"));
  EXPECT_FALSE(fs::exists(dir.file("missing.txt")));
}

TEST(FilesTest, WriteFailingHalfWayLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  std::string file = dir.write("whole.ini", "[S]\r\nK=old\r\n");
  bool replaced = true;
  {
    // The 64 KiB do not fit under this limit, so the write fails with part of the bytes out. The
    // block ends the limit before the checks and before the test framework writes anything.
    testing_support::FileSizeLimit limit(4096);
    replaced = platform::replace_file_contents(file, std::string(64 * 1024, 'n'));
  }
  EXPECT_FALSE(replaced);
  // Writing straight into the file would have lost the old text by the time the limit was met.
  EXPECT_EQ(dir.read("whole.ini"), "[S]\r\nK=old\r\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"whole.ini"});
}

TEST(FilesTest, AppendAddsBytesOrCutsTheFileBackToItsLength) {
  TempDir dir;
  std::string file = dir.write("library.msl", "first\r\n");
  ASSERT_TRUE(platform::append_file_contents(file, "second\r\n"));
  EXPECT_EQ(dir.read("library.msl"), "first\r\nsecond\r\n");
  // A missing file is made, though a missing folder, tried further down, is not.
  ASSERT_TRUE(platform::append_file_contents(dir.file("new.msl"), "made"));
  EXPECT_EQ(dir.read("new.msl"), "made");
  bool appended = true;
  {
    testing_support::FileSizeLimit limit(4096);
    // The file holds 15 bytes by now, so up to 4081 more may be written before the limit stops the
    // call.
    appended = platform::append_file_contents(file, std::string(64 * 1024, 'n'));
  }
  EXPECT_FALSE(appended);
  // What was written before the failure is cut off again, back to 15 bytes; otherwise half a
  // record would stay at the end of the file.
  EXPECT_EQ(dir.read("library.msl"), "first\r\nsecond\r\n");
  EXPECT_FALSE(platform::append_file_contents(dir.file("missing/folder/x"), "x"));
  EXPECT_FALSE(platform::append_file_contents(dir.path(), "x"));

  // 7 is the length of "first" with its line end, so the cut falls between the two lines.
  ASSERT_TRUE(platform::truncate_file(file, 7));
  EXPECT_EQ(dir.read("library.msl"), "first\r\n");
  // The system call would lengthen the file with zero bytes; here a length beyond the end is
  // refused.
  EXPECT_FALSE(platform::truncate_file(file, 100));
  EXPECT_EQ(dir.read("library.msl"), "first\r\n");
}

TEST(FilesTest, MakesFolderChains) {
  TempDir dir;
  ASSERT_TRUE(platform::make_folders(dir.file("a/b/c")));
  EXPECT_TRUE(platform::folder_exists(dir.file("a/b/c")));
  // A chain that is already there counts as success, so callers need not look first.
  EXPECT_TRUE(platform::make_folders(dir.file("a/b/c")));
}

}  // namespace
