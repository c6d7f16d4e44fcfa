// Private-profile files: reading, writing, Windows buffer rules and the parse cache.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/testing/file_size_limit.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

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
  void SetUp() override { platform::profile_clear_cache(); }
  TempDir dir;
};

TEST_F(ProfileTest, ReadsValuesWithWindowsRules) {
  std::string ini = dir.write("a.ini", kSample);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"DA-ZIDO PARMS", "LOMASS", "40"},        // keys and sections ignore case; first key wins
      {"da-zido parms", "lomass", "40"},
      {"DA-ZIDO PARMS", "Title", "  quoted  "},  // one pair of quotes removed, inside kept
      {"DA-ZIDO PARMS", "Single", "x"},
      {"DA-ZIDO PARMS", "Mismatched", "\"abc'"},
      {"DA-ZIDO PARMS", "MXMASS", "400"},  // a line without "]" is skipped, not a new section
      {"Other", "KEY", "other"},            // LF line ends are read too
      {"Other", "missing", "dflt"},
      {"Nowhere", "Key", "dflt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::profile_read_string(ini, c.section, c.key, "dflt"), c.expected)
        << c.section << "/" << c.key;
  EXPECT_EQ(platform::profile_read_string(dir.file("missing.ini"), "S", "K", "dflt  "), "dflt");
}

TEST_F(ProfileTest, ReadsIntegersAsWindowsDoes) {
  std::string ini = dir.write("i.ini", "[S]\nplain=42\nneg=-7\nlead=  12abc\nword=abc\nempty=\n");
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"plain", 42}, {"neg", -7}, {"lead", 12}, {"word", 0}, {"empty", 5}, {"none", 5}};
  for (const Case& c : cases) EXPECT_EQ(platform::profile_read_int(ini, "S", c.key, 5), c.expected) << c.key;
}

TEST_F(ProfileTest, ListsSectionsAndKeys) {
  std::string ini = dir.write("a.ini", kSample);
  EXPECT_EQ(platform::profile_section_names(ini), (std::vector<std::string>{"DA-ZIDO PARMS", "Other"}));
  EXPECT_EQ(platform::profile_key_names(ini, "da-zido parms"),
            (std::vector<std::string>{"LoMass", "Title", "Single", "Mismatched", "MXMASS"}));
  auto pairs = platform::profile_read_section(ini, "Other");
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].first, "Key");
  EXPECT_EQ(pairs[0].second, "other");
  EXPECT_TRUE(platform::profile_key_names(ini, "absent").empty());
}

TEST_F(ProfileTest, CutsValuesAndListsToTheBufferLikeWindows) {
  std::string ini = dir.write("b.ini", "[One]\nk=abcdef\n[Two]\n[Three]\n");
  char buffer[16];
  EXPECT_EQ(platform::profile_get_string(ini.c_str(), "One", "k", "", buffer, 4), 3u);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(platform::profile_get_string(ini.c_str(), "One", "x", "dflt   ", buffer, 16), 4u);
  EXPECT_STREQ(buffer, "dflt");

  // The full list: "One\0Two\0Three\0\0", length without the last NUL.
  EXPECT_EQ(platform::profile_get_string(ini.c_str(), nullptr, nullptr, "", buffer, 16), 14u);
  EXPECT_EQ(std::string(buffer, 15), std::string("One\0Two\0Three\0\0", 15));
  // Cut: size - 2 characters and two NULs.
  EXPECT_EQ(platform::profile_get_string(ini.c_str(), nullptr, nullptr, "", buffer, 11), 9u);
  EXPECT_EQ(std::string(buffer, 11), std::string("One\0Two\0T\0\0", 11));
  // Keys of a section.
  EXPECT_EQ(platform::profile_get_string(ini.c_str(), "One", nullptr, "", buffer, 16), 2u);
  EXPECT_EQ(std::string(buffer, 3), std::string("k\0\0", 3));
}

TEST_F(ProfileTest, WritesKeepOtherLinesAndUseCrlf) {
  std::string ini = dir.write("w.ini", "; head\n[S]\nA=1\n; about B\nB=2\n\n[T]\nC=3\n");
  ASSERT_TRUE(platform::profile_write_string(ini, "s", "b", "20"));  // replaced in place, name kept
  ASSERT_TRUE(platform::profile_write_string(ini, "S", "New", "x"));  // after the last key of S
  ASSERT_TRUE(platform::profile_write_string(ini, "U", "D", "4"));    // new section at the end
  EXPECT_EQ(dir.read("w.ini"),
            "; head\r\n[S]\r\nA=1\r\n; about B\r\nB=20\r\nNew=x\r\n\r\n[T]\r\nC=3\r\n[U]\r\nD=4\r\n");
  EXPECT_EQ(platform::profile_read_string(ini, "S", "B", ""), "20");
}

TEST_F(ProfileTest, DeletesKeysAndSections) {
  std::string ini = dir.write("d.ini", "[S]\nA=1\nB=2\n; of S\n[T]\nC=3\n");
  ASSERT_TRUE(platform::profile_delete_key(ini, "S", "a"));
  ASSERT_TRUE(platform::profile_delete_key(ini, "S", "nothing"));
  EXPECT_EQ(dir.read("d.ini"), "[S]\r\nB=2\r\n; of S\r\n[T]\r\nC=3\r\n");
  ASSERT_TRUE(platform::profile_delete_section(ini, "s"));
  EXPECT_EQ(dir.read("d.ini"), "[T]\r\nC=3\r\n");
  EXPECT_EQ(platform::profile_read_string(ini, "S", "B", "gone"), "gone");
}

TEST_F(ProfileTest, CreatesFileOnFirstWriteButNotItsFolder) {
  std::string ini = dir.file("new.ini");
  ASSERT_TRUE(platform::profile_write_string(ini, "S", "K", "v"));
  EXPECT_EQ(dir.read("new.ini"), "[S]\r\nK=v\r\n");
  EXPECT_FALSE(platform::profile_write_string(dir.file("no/such/folder.ini"), "S", "K", "v"));
}

TEST_F(ProfileTest, AValueIsOneLine) {
  std::string ini = dir.file("inject.ini");
  ASSERT_TRUE(platform::profile_write_string(ini, "S", "Name", "sample\r\n[ADMINISTRATOR]\r\nPW=1"));
  EXPECT_EQ(dir.read("inject.ini"), "[S]\r\nName=sample\r\n");
}

TEST_F(ProfileTest, ReadOnlyFileIsNotReplaced) {
  std::string ini = dir.write("ro.ini", "[S]\nK=1\n");
  std::filesystem::permissions(ini, std::filesystem::perms::owner_read);
  EXPECT_FALSE(platform::profile_write_string(ini, "S", "K", "probe"));
  EXPECT_EQ(platform::profile_read_string(ini, "S", "K", ""), "1");
  EXPECT_EQ(dir.read("ro.ini"), "[S]\nK=1\n");
}

TEST_F(ProfileTest, FailedRewriteKeepsTheOldFileAndItsValues) {
  std::string ini = dir.write("full.ini", "; kept\r\n[S]\r\nK=1\r\n");
  EXPECT_EQ(platform::profile_read_string(ini, "S", "K", ""), "1");
  bool written = true;
  {
    testing_support::FileSizeLimit disk_full(1024);
    written = platform::profile_write_string(ini, "S", "K", std::string(8192, 'v'));
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(dir.read("full.ini"), "; kept\r\n[S]\r\nK=1\r\n");
  EXPECT_EQ(platform::profile_read_string(ini, "S", "K", ""), "1");
}

TEST_F(ProfileTest, RewriteLeavesNoTemporaryFiles) {
  std::string ini = dir.write("t.ini", "[S]\nK=1\n");
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(platform::profile_write_string(ini, "S", "K", std::to_string(i)));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(ProfileTest, ParsesAnUnchangedFileOnceAndSeesChanges) {
  std::string ini = dir.write("c.ini", "[S]\nK=1\n");
  std::uint64_t before = platform::profile_parse_count();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(platform::profile_read_int(ini, "S", "K", 0), 1);
  EXPECT_EQ(platform::profile_parse_count() - before, 1u);

  dir.write("c.ini", "[S]\nK=22\n");  // another size: seen at once
  EXPECT_EQ(platform::profile_read_int(ini, "S", "K", 0), 22);

  // The same size with another modification time is seen too.
  auto modified = std::filesystem::last_write_time(ini);
  dir.write("c.ini", "[S]\nK=33\n");
  std::filesystem::last_write_time(ini, modified + std::chrono::seconds(1));
  EXPECT_EQ(platform::profile_read_int(ini, "S", "K", 0), 33);
  EXPECT_EQ(platform::profile_parse_count() - before, 3u);
}

TEST_F(ProfileTest, BareNamesLieInTheConfigFolder) {
  testing_support::ScopedEnvironment config("XDG_CONFIG_HOME", dir.path().c_str());
  {
    testing_support::ScopedEnvironment no_win_ini("KELVO_WININI", nullptr);
    EXPECT_EQ(platform::win_ini_path(), dir.file("kelvo/win.ini"));
    ASSERT_TRUE(platform::profile_write_string("WIN.INI", "VORNMS", "Path", "/opt/search"));
    EXPECT_EQ(dir.read("kelvo/win.ini"), "[VORNMS]\r\nPath=/opt/search\r\n");
    ASSERT_TRUE(platform::profile_write_string("dazido.ini", "S", "K", "v"));
    EXPECT_EQ(dir.read("kelvo/dazido.ini"), "[S]\r\nK=v\r\n");
  }
  testing_support::ScopedEnvironment win_ini("KELVO_WININI", dir.file("mine.ini").c_str());
  EXPECT_EQ(platform::win_ini_path(), dir.file("mine.ini"));
}

}  // namespace
