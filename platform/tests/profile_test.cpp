// Private-profile files: reading, writing, Windows buffer rules and the parse cache.
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/testing/deadline.h"
#include "platform/testing/fifo.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;

constexpr uid_t kOtherUser =
    65534;  // "nobody": a user the tests may give files to when run as root

// The oddities are deliberate: "lomass" repeats "LoMass" in another case, one line has no "=", one
// header has no "]", one value has unlike quotes, and the last section ends its lines with LF
// alone. Tests that read this text depend on the order of the keys and on the repeated one.
constexpr const char* kSample =
    "; settings of a run\r\n"
    "[DA-ZIDO PARMS]\r\n"
    "LoMass = 40\r\n"
    "Title=\"  quoted  \"\r\n"
    "Single='x'\r\n"
    "Mismatched=\"abc'\r\n"
    "no equals sign here\r\n"
    "[broken section\r\n"
    "MXMASS=400 \r\n"
    "lomass=999\r\n"
    "\r\n"
    "[Other]\n"
    "Key=other\n";

class ProfileTest : public ::testing::Test {
 protected:
  // Parsed files outlive a single test, so the cache is emptied first; values and parse counts
  // then do not depend on which tests ran before in the same process.
  void SetUp() override { platform::profile_clear_cache(); }
  TempDir dir;
};

// "MXMASS" stands after the broken header, so finding it under the first section proves that the
// header did not start a new one. "LOMASS" gives 40, not the 999 of the later line.
TEST_F(ProfileTest, ReadsValuesWithWindowsRules) {
  std::string ini = dir.write("a.ini", kSample);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"DA-ZIDO PARMS", "LOMASS", "40"},  // keys and sections ignore case; first key wins
      {"da-zido parms", "lomass", "40"},
      {"DA-ZIDO PARMS", "Title", "  quoted  "},  // one pair of quotes removed, inside kept
      {"DA-ZIDO PARMS", "Single", "x"},
      {"DA-ZIDO PARMS", "Mismatched", "\"abc'"},
      {"DA-ZIDO PARMS", "MXMASS", "400"},  // a line without "]" is skipped, not a new section
      {"Other", "KEY", "other"},           // LF line ends are read too
      {"Other", "missing", "dflt"},
      {"Nowhere", "Key", "dflt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::profile_read_string(ini, c.section, c.key, "dflt"), c.expected)
        << c.section << "/" << c.key;
  // The default loses its trailing blanks even when there is no file to read.
  EXPECT_EQ(platform::profile_read_string(dir.file("missing.ini"), "S", "K", "dflt  "), "dflt");
}

// The default is 5, which tells the two failures apart: a key with text but no leading number
// gives 0, while an absent or empty one gives 5. Numbers outside the 32-bit range also give 5
// instead of wrapping: 4294967297 is 2^32 + 1 and would otherwise come out as 1.
TEST_F(ProfileTest, ReadsIntegersAsWindowsDoes) {
  std::string ini = dir.write("i.ini",
                              "[S]\nplain=42\nneg=-7\nlead=  12abc\nword=abc\nempty=\n"
                              "max=2147483647\nmin=-2147483648\nover=2147483648\n"
                              "under=-2147483649\nwraps=4294967297\nlong=+000000000000012\n");
  // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
  // int before the minus sign is applied.
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"plain", 42}, {"neg", -7},  {"lead", 12},        {"word", 0},
               {"empty", 5},  {"none", 5},  {"max", 2147483647}, {"min", -2147483647 - 1},
               {"over", 5},   {"under", 5}, {"wraps", 5},        {"long", 12}};
  for (const Case& c : cases)
    EXPECT_EQ(platform::profile_read_int(ini, "S", c.key, 5), c.expected) << c.key;
}

TEST_F(ProfileTest, ListsSectionsAndKeys) {
  std::string ini = dir.write("a.ini", kSample);
  EXPECT_EQ(platform::profile_section_names(ini),
            (std::vector<std::string>{"DA-ZIDO PARMS", "Other"}));
  // Names keep the spelling of the file whatever case the section is asked for in. The second
  // "lomass" and the line without "=" are not listed.
  EXPECT_EQ(platform::profile_key_names(ini, "da-zido parms"),
            (std::vector<std::string>{"LoMass", "Title", "Single", "Mismatched", "MXMASS"}));
  auto pairs = platform::profile_read_section(ini, "Other");
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].first, "Key");
  EXPECT_EQ(pairs[0].second, "other");
  EXPECT_TRUE(platform::profile_key_names(ini, "absent").empty());
}

// The returned length leaves out the final NUL, and a result that had to be cut is recognised by
// it: size - 1 for a single value, size - 2 for a list, which needs two NULs at its end.
TEST_F(ProfileTest, CutsValuesAndListsToTheBufferLikeWindows) {
  std::string ini = dir.write("b.ini", "[One]\nk=abcdef\n[Two]\n[Three]\n");
  char buffer[16];
  // Four bytes hold three characters and the NUL, so "abcdef" becomes "abc".
  EXPECT_EQ(platform::profile_get_string(ini.c_str(), "One", "k", "", buffer, 4), 3u);
  EXPECT_STREQ(buffer, "abc");
  // The key is absent, so the default is copied, without its trailing blanks: 4 characters, not 7.
  EXPECT_EQ(platform::profile_get_string(ini.c_str(), "One", "x", "dflt   ", buffer, 16), 4u);
  EXPECT_STREQ(buffer, "dflt");

  // The full list: "One\0Two\0Three\0\0", length without the last NUL.
  EXPECT_EQ(platform::profile_get_string(ini.c_str(), nullptr, nullptr, "", buffer, 16), 14u);
  // The length is given explicitly because the list holds NULs, at which a plain C string
  // comparison would stop. The names take 4 + 4 + 6 = 14 bytes with their NULs, and the closing
  // NUL is the fifteenth.
  EXPECT_EQ(std::string(buffer, 15), std::string("One\0Two\0Three\0\0", 15));
  // Cut: size - 2 characters and two NULs.
  EXPECT_EQ(platform::profile_get_string(ini.c_str(), nullptr, nullptr, "", buffer, 11), 9u);
  EXPECT_EQ(std::string(buffer, 11), std::string("One\0Two\0T\0\0", 11));
  // Keys of a section.
  EXPECT_EQ(platform::profile_get_string(ini.c_str(), "One", nullptr, "", buffer, 16), 2u);
  EXPECT_EQ(std::string(buffer, 3), std::string("k\0\0", 3));
}

// The input has LF line ends and the result CRLF throughout, since a rewrite puts out every line
// anew. The comments and the blank line stay where they were, and "New" goes before the blank line
// that closes the section, not after it.
TEST_F(ProfileTest, WritesKeepOtherLinesAndUseCrlf) {
  std::string ini = dir.write("w.ini", "; head\n[S]\nA=1\n; about B\nB=2\n\n[T]\nC=3\n");
  ASSERT_TRUE(platform::profile_write_string(ini, "s", "b", "20"));  // replaced in place, name kept
  ASSERT_TRUE(platform::profile_write_string(ini, "S", "New", "x"));  // after the last key of S
  ASSERT_TRUE(platform::profile_write_string(ini, "U", "D", "4"));    // new section at the end
  EXPECT_EQ(
      dir.read("w.ini"),
      "; head\r\n[S]\r\nA=1\r\n; about B\r\nB=20\r\nNew=x\r\n\r\n[T]\r\nC=3\r\n[U]\r\nD=4\r\n");
  // Reading after the writes shows that the cached parse did not keep the old value.
  EXPECT_EQ(platform::profile_read_string(ini, "S", "B", ""), "20");
}

// Deleting a key that is not there counts as success. A comment inside a section survives the
// deletion of a key but goes with the section, as "; of S" does here.
TEST_F(ProfileTest, DeletesKeysAndSections) {
  std::string ini = dir.write("d.ini", "[S]\nA=1\nB=2\n; of S\n[T]\nC=3\n");
  ASSERT_TRUE(platform::profile_delete_key(ini, "S", "a"));
  ASSERT_TRUE(platform::profile_delete_key(ini, "S", "nothing"));
  EXPECT_EQ(dir.read("d.ini"), "[S]\r\nB=2\r\n; of S\r\n[T]\r\nC=3\r\n");
  ASSERT_TRUE(platform::profile_delete_section(ini, "s"));
  EXPECT_EQ(dir.read("d.ini"), "[T]\r\nC=3\r\n");
  EXPECT_EQ(platform::profile_read_string(ini, "S", "B", "gone"), "gone");
}

// The second path lies in a folder that does not exist, so a removal must notice the missing file
// before it tries to make a lock file there.
TEST_F(ProfileTest, RemovingFromAMissingFileSucceedsWithoutWriting) {
  for (const std::string& ini : {dir.file("none.ini"), dir.file("no/folder/none.ini")}) {
    EXPECT_TRUE(platform::profile_delete_key(ini, "S", "K")) << ini;
    EXPECT_TRUE(platform::profile_delete_section(ini, "S")) << ini;
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));  // no file, lock file or folder was made
}

TEST_F(ProfileTest, CreatesFileOnFirstWriteButNotItsFolder) {
  std::string ini = dir.file("new.ini");
  ASSERT_TRUE(platform::profile_write_string(ini, "S", "K", "v"));
  EXPECT_EQ(dir.read("new.ini"), "[S]\r\nK=v\r\n");
  // For a path given in full a missing folder is an error; it is not created.
  EXPECT_FALSE(platform::profile_write_string(dir.file("no/such/folder.ini"), "S", "K", "v"));
}

// The value is cut at its first line end. Written whole, it would add a section and a key of its
// own to the file.
TEST_F(ProfileTest, AValueIsOneLine) {
  std::string ini = dir.file("inject.ini");
  ASSERT_TRUE(
      platform::profile_write_string(ini, "S", "Name", "sample\r\n[ADMINISTRATOR]\r\nPW=1"));
  EXPECT_EQ(dir.read("inject.ini"), "[S]\r\nName=sample\r\n");
}

// The unchanged inode shows that no new file was put in place, and the LF line ends show that
// nothing was rewritten, as a rewrite would have turned them into CRLF.
TEST_F(ProfileTest, WritingTheStoredValueLeavesTheFileAlone) {
  std::string ini = dir.write("same.ini", "[S]\nK=1\n");
  const auto before = platform::file_status(ini);
  ASSERT_TRUE(before);
  EXPECT_TRUE(platform::profile_write_string(ini, "S", "K", "1"));
  const auto after = platform::file_status(ini);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->inode, before->inode);
  EXPECT_EQ(dir.read("same.ini"), "[S]\nK=1\n");
}

// A write of the value that the file held when it was read, and still holds, reads nothing and
// writes nothing; once another process has replaced the file, even within the clock's resolution,
// the write reads it anew and puts the value back.
TEST_F(ProfileTest, AWriteOfTheValueReadIsMadeOnlyOnceTheFileHasChanged) {
  struct Case {
    const char* change;
    const char* replacement;
    bool same_time;
  } cases[] = {
      {"another size", "[S]\nK=22\n", false},
      {"the same size and time, a new inode", "[S]\nK=2\n", true},
  };
  // Both cases use the same file name, so the second also starts from a file whose earlier
  // contents may be cached.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const std::string ini = dir.write("w.ini", "[S]\nK=1\n");
    ASSERT_EQ(platform::profile_read_int(ini, "S", "K", 0), 1);
    // The count is taken after the first read, so that read's own parse is not charged to the
    // three writes below.
    const std::uint64_t parsed = platform::profile_parse_count();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(platform::profile_write_string(ini, "S", "K", "1"));
    EXPECT_EQ(platform::profile_parse_count(), parsed);
    EXPECT_EQ(dir.read("w.ini"), "[S]\nK=1\n");

    const auto modified = fs::last_write_time(ini);
    const std::string replacement = dir.write("w.new", c.replacement);
    // The replacement gets the old file's time and has the same size, which leaves the inode as
    // the only sign that the file changed.
    if (c.same_time) fs::last_write_time(replacement, modified);
    fs::rename(replacement, ini);
    EXPECT_TRUE(platform::profile_write_string(ini, "S", "K", "1"));
    // CRLF line ends prove that a write took place; the value alone would also match the text the
    // case began with.
    EXPECT_EQ(dir.read("w.ini"), "[S]\r\nK=1\r\n");
  }
}

// Edits of every kind that change nothing are found so on the cached parse.
TEST_F(ProfileTest, EditsThatChangeNothingUseTheCachedParse) {
  std::string ini = dir.write("cached.ini", "[S]\r\nK=1\r\n");
  // This read fills the cache; without it the first edit would have to parse the file and the
  // count would rise.
  EXPECT_EQ(platform::profile_read_int(ini, "S", "K", 0), 1);
  struct Case {
    const char* name;
    std::function<bool()> edit;
  } cases[] = {
      {"the stored value", [&] { return platform::profile_write_string(ini, "S", "K", "1"); }},
      {"a missing key", [&] { return platform::profile_delete_key(ini, "S", "Other"); }},
      {"a missing section", [&] { return platform::profile_delete_section(ini, "T"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t parses = platform::profile_parse_count();
    EXPECT_TRUE(c.edit());
    EXPECT_EQ(platform::profile_parse_count(), parses);
    EXPECT_EQ(dir.read("cached.ini"), "[S]\r\nK=1\r\n");
  }
}

// Renaming a new file over an old one needs write permission on the folder alone, so the file's
// own mode has to be respected separately. The refusal is expected for root too, as this test is
// not skipped there.
TEST_F(ProfileTest, ReadOnlyFileIsNotReplaced) {
  std::string ini = dir.write("ro.ini", "[S]\nK=1\n");
  std::filesystem::permissions(ini, std::filesystem::perms::owner_read);
  EXPECT_FALSE(platform::profile_write_string(ini, "S", "K", "probe"));
  EXPECT_EQ(platform::profile_read_string(ini, "S", "K", ""), "1");
  EXPECT_EQ(dir.read("ro.ini"), "[S]\nK=1\n");
}

TEST_F(ProfileTest, UnreadableFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::string ini = dir.write("wo.ini", "[S]\nK=1\nOther=2\n");
  // The file can be written but not read. A rewrite that went ahead without the old lines would
  // lose "Other=2".
  fs::permissions(ini, fs::perms::owner_write);
  EXPECT_FALSE(platform::profile_write_string(ini, "S", "K", "probe"));
  // Read permission is given back first, or the test could not look at the contents itself.
  fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(dir.read("wo.ini"), "[S]\nK=1\nOther=2\n");
}

// A failure halfway through writing must leave both the file and the cached values as they were,
// so the old value is read from each afterwards.
TEST_F(ProfileTest, FailedRewriteKeepsTheOldFileAndItsValues) {
  std::string ini = dir.write("full.ini", "; kept\r\n[S]\r\nK=1\r\n");
  EXPECT_EQ(platform::profile_read_string(ini, "S", "K", ""), "1");
  // Starts as true, so the expectation below holds only if the write itself reports the failure.
  bool written = true;
  {
    // The 8192-character value cannot fit under this limit. The block ends the limit before any
    // check runs, so that reporting a failure is not itself hindered by it.
    testing_support::FileSizeLimit disk_full(1024);
    written = platform::profile_write_string(ini, "S", "K", std::string(8192, 'v'));
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(dir.read("full.ini"), "; kept\r\n[S]\r\nK=1\r\n");
  EXPECT_EQ(platform::profile_read_string(ini, "S", "K", ""), "1");
}

// After five rewrites the INI must be the only entry in the folder; any temporary file left behind
// would raise the count.
TEST_F(ProfileTest, RewriteLeavesNoTemporaryFiles) {
  std::string ini = dir.write("t.ini", "[S]\nK=1\n");
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(platform::profile_write_string(ini, "S", "K", std::to_string(i)));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(ProfileTest, ParsesAnUnchangedFileOnceAndSeesChanges) {
  std::string ini = dir.write("c.ini", "[S]\nK=1\n");
  // The parse count keeps running across tests, so only differences from this starting value mean
  // anything.
  std::uint64_t before = platform::profile_parse_count();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(platform::profile_read_int(ini, "S", "K", 0), 1);
  // One hundred reads of an unchanged file cost one parse.
  EXPECT_EQ(platform::profile_parse_count() - before, 1u);

  dir.write("c.ini", "[S]\nK=22\n");  // another size: seen at once
  EXPECT_EQ(platform::profile_read_int(ini, "S", "K", 0), 22);

  // The same size with another modification time is seen too.
  auto modified = std::filesystem::last_write_time(ini);
  dir.write("c.ini", "[S]\nK=33\n");
  // The time is moved on by hand, because two writes in quick succession can get the same
  // timestamp, and the size is the same too.
  std::filesystem::last_write_time(ini, modified + std::chrono::seconds(1));
  EXPECT_EQ(platform::profile_read_int(ini, "S", "K", 0), 33);
  // One parse for each of the values 1, 22 and 33.
  EXPECT_EQ(platform::profile_parse_count() - before, 3u);

  // Another process's rewrite within the clock's resolution: same size and time, a new inode.
  modified = std::filesystem::last_write_time(ini);
  std::string other = dir.write("c.new", "[S]\nK=44\n");
  std::filesystem::last_write_time(other, modified);
  // The rename brings in the new inode; writing "c.ini" in place could have kept the old one.
  std::filesystem::rename(other, ini);
  EXPECT_EQ(platform::profile_read_int(ini, "S", "K", 0), 44);
}

// A name without a folder is looked up in the "kelvo" folder under XDG_CONFIG_HOME. That folder is
// created by the first write, unlike the missing folder of a path given in full.
TEST_F(ProfileTest, BareNamesLieInTheConfigFolder) {
  testing_support::ScopedEnvironment config("XDG_CONFIG_HOME", dir.path().c_str());
  {
    // An inherited KELVO_WININI would take precedence over the configuration folder, so it is
    // unset for this block.
    testing_support::ScopedEnvironment no_win_ini("KELVO_WININI", nullptr);
    EXPECT_EQ(platform::win_ini_path(), dir.file("kelvo/win.ini"));
    // The name is given in capitals, but the file is "win.ini" in small letters; on a
    // case-sensitive file system the two would otherwise be different files.
    ASSERT_TRUE(platform::profile_write_string("WIN.INI", "VORNMS", "Path", "/opt/search"));
    EXPECT_EQ(dir.read("kelvo/win.ini"), "[VORNMS]\r\nPath=/opt/search\r\n");
    ASSERT_TRUE(platform::profile_write_string("dazido.ini", "S", "K", "v"));
    EXPECT_EQ(dir.read("kelvo/dazido.ini"), "[S]\r\nK=v\r\n");
  }
  testing_support::ScopedEnvironment win_ini("KELVO_WININI", dir.file("mine.ini").c_str());
  EXPECT_EQ(platform::win_ini_path(), dir.file("mine.ini"));
}

// Every text must give the same two keys. The "mixed" one also ends without a line end, so its
// last key has to be read up to the end of the file.
TEST_F(ProfileTest, LinesEndAtCrLfLfOrCrAlone) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"crlf", "[S]\r\nA=1\r\nB=2\r\n"},
      {"lf", "[S]\nA=1\nB=2\n"},
      {"cr", "[S]\rA=1\rB=2\r"},
      {"mixed", "[S]\rA=1\nB=2"},
      {"cr before crlf", "[S]\r\r\nA=1\r\rB=2\r\n"},  // CR alone then CR LF: an empty line between
  };
  for (const Case& c : cases) {
    std::string ini = dir.write(std::string(c.name) + ".ini", c.text);
    EXPECT_EQ(platform::profile_read_string(ini, "S", "A", ""), "1") << c.name;
    EXPECT_EQ(platform::profile_read_string(ini, "S", "B", ""), "2") << c.name;
    EXPECT_EQ(platform::profile_key_names(ini, "S"), (std::vector<std::string>{"A", "B"}))
        << c.name;
  }
  // A rewrite keeps every line and leaves no CR inside one.
  ASSERT_TRUE(platform::profile_write_string(dir.file("cr before crlf.ini"), "S", "C", "3"));
  // In this file each lone CR ended a line, so the empty lines between header and keys come back
  // as CRLF lines of their own.
  EXPECT_EQ(dir.read("cr before crlf.ini"), "[S]\r\n\r\nA=1\r\n\r\nB=2\r\nC=3\r\n");
}

// Two processes write 500 different keys each into one INI, one write a key, at the same time.
TEST_F(ProfileTest, ConcurrentWritersOfOneFileLoseNoKey) {
  constexpr int kKeysEach = 500;
  std::string ini = dir.write("shared.ini", "; shared\r\n[Other]\r\nKeep=1\r\n");
  fs::create_symlink(ini, dir.file("link.ini"));
  // The second writer goes through a link: the lock belongs to the file, not to the name.
  const std::string helper = platform::program_folder() + "/platform_test_helper";
  std::vector<platform::ProcessId> writers;
  // Both writers are started before either is waited for, so that they overlap. Their prefixes
  // keep the keys apart: A0 to A499 and B0 to B499, 1000 in all.
  for (const auto& [name, prefix] : {std::pair{ini, "A"}, std::pair{dir.file("link.ini"), "B"}}) {
    std::string error;
    auto process = platform::start_process(
        helper, {"profile", name, "Keys", prefix, std::to_string(kKeysEach)},
        platform::StartMode::waited, &error);
    ASSERT_TRUE(process) << error;
    writers.push_back(*process);
  }
  for (platform::ProcessId writer : writers) EXPECT_EQ(platform::wait_process(writer), 0);

  auto keys = platform::profile_read_section(ini, "Keys");
  EXPECT_EQ(keys.size(), 2u * kKeysEach);
  for (const char* prefix : {"A", "B"}) {
    for (int i = 0; i < kKeysEach; ++i) {
      // Each key holds its own number, so a value stored under the wrong key is found as well. The
      // default -1 is none of these numbers, and the assertion stops at the first loss instead of
      // reporting hundreds.
      ASSERT_EQ(platform::profile_read_int(ini, "Keys", prefix + std::to_string(i), -1), i)
          << prefix << i;
    }
  }
  EXPECT_EQ(platform::profile_read_string(ini, "Other", "Keep", ""), "1");
  // No lock file or temporary file is left beside the INI.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(entry.path().filename());
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link.ini", "shared.ini"}));
}

// What another user or a stray program may leave at the INI's lock-file name: a write is refused
// without waiting for ever, and the message names the lock file.
TEST_F(ProfileTest, AnUnusableLockFileFailsTheWriteWithAMessage) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"FIFO", [](const std::string& lock) { ASSERT_TRUE(testing_support::make_fifo(lock)); }},
      {"link",
       [this](const std::string& lock) { fs::create_symlink(dir.file("elsewhere"), lock); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ini = dir.write(std::string(c.name) + ".ini", "[S]\r\nK=1\r\n");
    // The lock file lies beside the INI, with a dot before its name and ".lock" after it:
    // ".FIFO.ini.lock" for "FIFO.ini".
    const std::string lock = dir.file(std::string(".") + c.name + ".ini.lock");
    c.make(lock);
    testing_support::RecordingUi ui;
    // If the write blocks on the FIFO after all, the deadline ends the wait.
    testing_support::Deadline deadline(10);
    EXPECT_FALSE(platform::profile_write_string(ini, "S", "K", "2"));
    EXPECT_EQ(dir.read(std::string(c.name) + ".ini"), "[S]\r\nK=1\r\n");
    // The recording interface is new for each case, so exactly one message belongs to this write.
    ASSERT_EQ(ui->message_texts().size(), 1u);
    EXPECT_NE(ui->message_texts()[0].find(lock), std::string::npos) << ui->message_texts()[0];
  }
  // The link's target was not created, so the link was not followed.
  EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
}

// Reading must not block or fail loudly, and writing must not replace the special file with a
// regular one. A dangling link also refuses the deletion of a section, whereas a path with nothing
// at all there accepts it.
TEST_F(ProfileTest, SpecialFilesReadAsEmptyAndAreNeverWritten) {
  ASSERT_EQ(mkfifo(dir.file("fifo.ini").c_str(), 0600), 0);
  fs::create_directory(dir.file("folder.ini"));
  fs::create_symlink(dir.file("fifo.ini"), dir.file("to-fifo.ini"));
  fs::create_symlink(dir.file("nowhere.ini"), dir.file("dangling.ini"));
  std::vector<std::string> names = {"fifo.ini", "folder.ini", "to-fifo.ini", "dangling.ini"};
  // Making a device node needs root and may be forbidden even then, so the device joins the list
  // only if mknod succeeds.
  if (geteuid() == 0 && mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    names.push_back("null");  // a device named as the INI, as "/F:/dev/null" does
  for (const std::string& name : names) {
    std::string path = dir.file(name);
    // symlink_status looks at the link itself, so a link replaced by a regular file would show as
    // a changed type.
    fs::file_type before = fs::symlink_status(path).type();
    EXPECT_EQ(platform::profile_read_string(path, "S", "K", "dflt"), "dflt") << name;
    EXPECT_TRUE(platform::profile_section_names(path).empty()) << name;
    EXPECT_FALSE(platform::profile_write_string(path, "S", "K", "v")) << name;
    EXPECT_FALSE(platform::profile_delete_section(path, "S")) << name;
    EXPECT_EQ(fs::symlink_status(path).type(), before) << name;
  }
  EXPECT_FALSE(fs::exists(dir.file("nowhere.ini")));
  // A FIFO as WIN.INI does not block either.
  ScopedEnvironment win_ini("KELVO_WININI", dir.file("fifo.ini").c_str());
  char buffer[16];
  // A null file name stands for WIN.INI, here the FIFO, so the default's 4 characters are
  // returned.
  EXPECT_EQ(platform::profile_get_string(nullptr, "S", "K", "dflt", buffer, sizeof buffer), 4u);
}

// Renaming a new file over the link would leave "real.ini" with its old contents and turn the link
// into a separate file. The link is therefore checked after both writes and again after the
// deletion.
TEST_F(ProfileTest, LinkedIniIsReadAndWrittenThroughItsFile) {
  std::string real = dir.write("real.ini", "[S]\r\nK=1\r\n");
  fs::create_symlink(real, dir.file("link.ini"));
  std::string link = dir.file("link.ini");
  EXPECT_EQ(platform::profile_read_string(link, "S", "K", ""), "1");
  ASSERT_TRUE(platform::profile_write_string(link, "S", "K", "2"));
  ASSERT_TRUE(platform::profile_write_string(link, "S", "New", "3"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(dir.read("real.ini"), "[S]\r\nK=2\r\nNew=3\r\n");
  // Read under the other name, the file must show what was written through the link.
  EXPECT_EQ(platform::profile_read_string(real, "S", "K", ""), "2");
  ASSERT_TRUE(platform::profile_delete_key(link, "S", "New"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(dir.read("real.ini"), "[S]\r\nK=2\r\n");
}

// The configuration comes from the user's own home folder, never from a shared folder.
TEST_F(ProfileTest, ConfigFolderWithoutHomeComesFromThePasswordDatabase) {
  ScopedEnvironment no_config("XDG_CONFIG_HOME", nullptr);
  ScopedEnvironment no_home("HOME", nullptr);
  ScopedEnvironment no_win_ini("KELVO_WININI", nullptr);
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  // The path is copied at once, because getpwuid returns static storage that a later lookup,
  // perhaps inside home_folder, may overwrite.
  std::string home = entry->pw_dir;
  EXPECT_EQ(platform::home_folder(), home);
  EXPECT_EQ(platform::config_folder(), home + "/.config/kelvo");
  EXPECT_EQ(platform::win_ini_path(), home + "/.config/kelvo/win.ini");
  // A search backwards from position 0 can match at the start alone, so a result other than 0
  // means that the folder does not begin with the temporary folder's path.
  EXPECT_NE(platform::config_folder().rfind(platform::temp_folder(), 0), 0u);
}

// The write creates "config/kelvo" with mode 0700 and the file with mode 0600. The mask leaves out
// the set-id and sticky bits, which the folder may inherit.
TEST_F(ProfileTest, MakesTheConfigFolderAndItsFilesPrivate) {
  ScopedEnvironment config("XDG_CONFIG_HOME", dir.file("config").c_str());
  ScopedEnvironment no_win_ini("KELVO_WININI", nullptr);
  ASSERT_TRUE(platform::profile_write_string("WIN.INI", "VORNMS", "Path32", "/opt/search/"));
  EXPECT_EQ(fs::status(dir.file("config/kelvo")).permissions() & fs::perms::all,
            fs::perms::owner_all);
  EXPECT_EQ(fs::status(dir.file("config/kelvo/win.ini")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(platform::config_refusal(), "");
  EXPECT_EQ(platform::profile_read_string("win.ini", "VORNMS", "Path32", ""), "/opt/search/");
}

// WIN.INI names the folder of a program the system starts: settings another local user could have
// planted are not used, and the caller learns why.
TEST_F(ProfileTest, RefusesConfigurationThatOthersControl) {
  constexpr const char* kPlanted = "[VORNMS]\r\nPath32=/planted/\r\n";
  // A case departs from a private setup in its folder or its file: the mode, the owner, or the
  // place of WIN.INI. The flags default to false, so a case names them only where they matter.
  struct Case {
    const char* name;
    fs::perms folder_mode;
    fs::perms file_mode;
    bool folder_of_other = false;
    bool file_of_other = false;
    bool win_ini_elsewhere = false;  // named by KELVO_WININI, outside the configuration folder
  };
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  const std::vector<Case> cases = {
      {"folder writable by others", fs::perms::owner_all | fs::perms::others_all, rw},
      {"folder writable by its group", fs::perms::owner_all | fs::perms::group_all, rw},
      {"win.ini writable by others", fs::perms::owner_all, rw | fs::perms::others_write},
      {"win.ini writable by its group", fs::perms::owner_all, rw | fs::perms::group_write},
      {"named win.ini writable by others", fs::perms::owner_all, rw | fs::perms::others_write,
       false, false, true},
      {"folder of another user", fs::perms::owner_all, rw, true, false},
      {"win.ini of another user", fs::perms::owner_all, rw, false, true},
      {"named win.ini of another user", fs::perms::owner_all, rw, false, true, true},
  };
  for (const Case& c : cases) {
    // Without root these cases are passed over singly, so the ones about modes still run.
    if ((c.folder_of_other || c.file_of_other) && geteuid() != 0) continue;  // needs root to chown
    SCOPED_TRACE(c.name);
    TempDir home;
    std::string folder = home.file("config/kelvo");
    std::string win_ini = c.win_ini_elsewhere ? home.file("named/win.ini") : folder + "/win.ini";
    home.write(c.win_ini_elsewhere ? "named/win.ini" : "config/kelvo/win.ini", kPlanted);
    home.write("config/kelvo/search.ini", kPlanted);
    // The modes are set after the files are written, so that neither the umask nor the way the
    // files were made decides them.
    fs::permissions(win_ini, c.file_mode);
    fs::permissions(folder, c.folder_mode);
    const std::string& given = c.folder_of_other ? folder : win_ini;
    if (c.folder_of_other || c.file_of_other) {
      ASSERT_EQ(chown(given.c_str(), kOtherUser, kOtherUser), 0);
    }
    ScopedEnvironment config("XDG_CONFIG_HOME", home.file("config").c_str());
    ScopedEnvironment named("KELVO_WININI", c.win_ini_elsewhere ? win_ini.c_str() : nullptr);
    // The environment now points to another folder, so nothing kept from the previous case may
    // answer the reads below.
    platform::profile_clear_cache();

    std::string reason = platform::config_refusal();
    // The message must name the culprit: the folder if its owner or mode is wrong, otherwise
    // WIN.INI itself.
    EXPECT_NE(
        reason.find(c.folder_of_other || c.folder_mode != fs::perms::owner_all ? folder : win_ini),
        std::string::npos)
        << reason;
    EXPECT_EQ(platform::profile_read_string("win.ini", "VORNMS", "Path32", "none"), "none");
    // Giving WIN.INI's full path must not get round the refusal of the bare name.
    EXPECT_EQ(platform::profile_read_string(win_ini, "VORNMS", "Path32", "none"), "none");
    char buffer[32];
    EXPECT_EQ(platform::profile_get_string(nullptr, "VORNMS", "Path32", "none", buffer, 32), 4u);
    EXPECT_FALSE(platform::profile_write_string("WIN.INI", "VORNMS", "Kelvo32Path", "/x/"));
    EXPECT_EQ(home.read(c.win_ini_elsewhere ? "named/win.ini" : "config/kelvo/win.ini"), kPlanted);
    // Every other file of a refused folder is refused with it.
    bool folder_refused = c.folder_of_other || c.folder_mode != fs::perms::owner_all;
    // A fault in WIN.INI alone does not affect its neighbours: with a private folder, "search.ini"
    // is still read and gives "/planted/".
    EXPECT_EQ(platform::profile_read_string("search.ini", "VORNMS", "Path32", "none"),
              folder_refused ? "none" : "/planted/");
  }
  // The same files, the user's own and private: used.
  TempDir home;
  // The counterpart of the cases above: with the same text, private modes are enough for it to be
  // accepted, so the refusals come from ownership and modes and not from the contents.
  home.write("config/kelvo/win.ini", kPlanted);
  fs::permissions(home.file("config/kelvo"), fs::perms::owner_all);
  fs::permissions(home.file("config/kelvo/win.ini"), rw);
  ScopedEnvironment config("XDG_CONFIG_HOME", home.file("config").c_str());
  ScopedEnvironment named("KELVO_WININI", nullptr);
  EXPECT_EQ(platform::config_refusal(), "");
  EXPECT_EQ(platform::profile_read_string("win.ini", "VORNMS", "Path32", "none"), "/planted/");
  EXPECT_TRUE(platform::profile_write_string("WIN.INI", "VORNMS", "Kelvo32Path", "/x/"));
}

}  // namespace
