// Path rules: separators, the last-component dot rule, and looking names up without regard to case.
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/temp_dir.h"

namespace {

// Feeds tables of cases to the path functions and compares the text they return. The separator,
// extension and join rules need no files, while the folder rules read environment variables that
// each case sets anew, and the lookups work on real folders under a TempDir. In the tables a null
// variable means unset and "" means set but empty; both must lead to the same fallback where they
// are tried.
TEST(PathsTest, ExtensionLivesInTheLastComponentOnly) {
  // A dot counts only after the last separator, of either kind, and not as the first character of
  // the name: "run.d\file" and ".profile" have no extension. With several dots the last one
  // decides, so "a.b.c" gives "c" and "a.b".
  struct Case {
    const char* path;
    const char* extension;
    const char* stripped;
  } cases[] = {
      {"../data/run1.cdf", "cdf", "../data/run1"},
      {"/home/u/.cache/run", "", "/home/u/.cache/run"},
      {"/home/u/.profile", "", "/home/u/.profile"},
      {"RUN1.D/DATA.MS", "MS", "RUN1.D/DATA"},
      {"C:\\data\\run.d\\file", "", "C:\\data\\run.d\\file"},
      {"a.b.c", "c", "a.b"},
      {"noext", "", "noext"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::path_extension(c.path), c.extension) << c.path;
    EXPECT_EQ(platform::strip_extension(c.path), c.stripped) << c.path;
  }
}

TEST(PathsTest, FoldersAndJoins) {
  EXPECT_EQ(platform::to_native_separators("C:\\a\\b.ini"), "C:/a/b.ini");
  EXPECT_EQ(platform::parent_folder("/a/b/c.txt"), "/a/b");
  // The root keeps its slash, since an empty answer stands for a path with no folder part, as in
  // the next line.
  EXPECT_EQ(platform::parent_folder("/c.txt"), "/");
  EXPECT_EQ(platform::parent_folder("c.txt"), "");
  EXPECT_EQ(platform::join_path("/a/", "b"), "/a/b");
  // A leading separator on the second part does not restart the path at the root; the two are
  // joined with a single slash.
  EXPECT_EQ(platform::join_path("/a", "\\b"), "/a/b");
  // No slash is added to an empty folder, or the relative "b" would turn into "/b".
  EXPECT_EQ(platform::join_path("", "b"), "b");
}

TEST(PathsTest, ProgramFolderIsTheFolderOfTheExecutable) {
  EXPECT_TRUE(platform::file_exists(platform::program_folder() + "/platform_tests"))
      << platform::program_folder();
}

TEST(PathsTest, TempFolderComesFromTmpdir) {
  // Trailing slashes are dropped, even two of them, but "/" stays whole, because trimming it would
  // leave nothing.
  struct Case {
    const char* tmpdir;  // null: unset
    const char* expected;
  } cases[] = {
      {nullptr, "/tmp"}, {"", "/tmp"}, {"/var/tmp", "/var/tmp"}, {"/scratch/me//", "/scratch/me"},
      {"/", "/"},
  };
  testing_support::ScopedEnvironment tmpdir("TMPDIR", nullptr);
  for (const Case& c : cases) {
    tmpdir.set(c.tmpdir);
    EXPECT_EQ(platform::temp_folder(), c.expected) << (c.tmpdir ? c.tmpdir : "(unset)");
  }
}

TEST(PathsTest, UserCacheFolderComesFromXdgCacheHomeElseTheHomeFolder) {
  // The program's own "kelvo" folder is added to the cache home, or to .cache under the home
  // folder when the variable is unset, empty or relative.
  struct Case {
    const char* cache_home;  // null: unset
    const char* home;
    const char* expected;
  } cases[] = {
      {"/scratch/cache", "/home/u", "/scratch/cache/kelvo"},
      {"/scratch/cache/", "/home/u", "/scratch/cache/kelvo"},
      {nullptr, "/home/u", "/home/u/.cache/kelvo"},
      {"", "/home/u", "/home/u/.cache/kelvo"},
      {"relative/cache", "/home/u", "/home/u/.cache/kelvo"},  // only an absolute path counts
  };
  testing_support::ScopedEnvironment cache_home("XDG_CACHE_HOME", nullptr);
  testing_support::ScopedEnvironment home("HOME", nullptr);
  for (const Case& c : cases) {
    cache_home.set(c.cache_home);
    home.set(c.home);
    EXPECT_EQ(platform::user_cache_folder(), c.expected)
        << (c.cache_home ? c.cache_home : "(unset)");
  }
}

TEST(PathsTest, WorkFolderIsAWritableProgramFolderElseThePrivateStateFolder) {
  testing_support::TempDir dir;
  const std::string writable = dir.file("bin");
  const std::string read_only = dir.file("installed");
  ASSERT_TRUE(platform::make_folders(writable));
  ASSERT_TRUE(platform::make_folders(read_only));
  ASSERT_EQ(chmod(read_only.c_str(), 0555), 0);
  // Root passes the permission check in spite of mode 0555, so the read-only cases count only when
  // the folder really reports as not writable.
  const bool read_only_holds = !platform::file_status(read_only)->writable;
  const std::string state = dir.file("state");
  const std::string shared_temp = dir.file("tmp");
  ASSERT_TRUE(platform::make_folders(shared_temp));
  // Makes shared_temp the temporary folder. The last case passes it as the program folder, and it
  // must be turned down although it is writable.
  testing_support::ScopedEnvironment tmpdir("TMPDIR", shared_temp.c_str());
  const std::string blocked = dir.write("a-file", "");  // no folder can be made under a file
  // An unset or relative state home falls back to .local/state under HOME. An absolute one that
  // can't be used does not: `blocked` is a plain file, and the answer is empty.
  struct Case {
    std::string program_folder;
    const char* state_home;  // null: unset
    std::string expected;
  } cases[] = {
      {writable, "/never/used", writable},
      {read_only, state.c_str(), dir.file("state/kelvo")},
      {dir.file("missing"), state.c_str(), dir.file("state/kelvo")},
      {read_only, nullptr, dir.file("home/.local/state/kelvo")},
      {read_only, "relative/state", dir.file("home/.local/state/kelvo")},
      {read_only, blocked.c_str(), ""},
      {"", state.c_str(), dir.file("state/kelvo")},
      {shared_temp, state.c_str(), dir.file("state/kelvo")},
  };
  testing_support::ScopedEnvironment state_home("XDG_STATE_HOME", nullptr);
  // This folder is not made beforehand, so the cases that end up under it also show that
  // work_folder creates the whole chain.
  testing_support::ScopedEnvironment home("HOME", dir.file("home").c_str());
  for (const Case& c : cases) {
    if (c.program_folder == read_only && !read_only_holds) continue;  // root writes anywhere
    state_home.set(c.state_home);
    EXPECT_EQ(platform::work_folder(c.program_folder), c.expected) << c.program_folder;
    // An empty answer names no folder, and a program folder is used as it stands; only the state
    // folders must pass the ownership check below.
    if (c.expected.empty() || c.expected == c.program_folder) continue;
    EXPECT_TRUE(platform::is_owned_by_user(c.expected, platform::OwnedKind::folder, 077, false))
        << c.expected;
  }
  chmod(read_only.c_str(), 0755);
}

TEST(PathsTest, HomeFolderComesFromHomeElseThePasswordDatabase) {
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  // Copied at once, because getpwuid returns static storage that a later lookup may overwrite.
  const std::string from_database = entry->pw_dir;
  struct Case {
    const char* home;  // null: unset
    std::string expected;
  } cases[] = {{"/home/someone", "/home/someone"}, {"", from_database}, {nullptr, from_database}};
  testing_support::ScopedEnvironment home("HOME", nullptr);
  for (const Case& c : cases) {
    home.set(c.home);
    EXPECT_EQ(platform::home_folder(), c.expected) << (c.home ? c.home : "(unset)");
  }
}

TEST(PathsTest, FindsNamesWithoutRegardToCase) {
  testing_support::TempDir dir;
  dir.write("Run1.D/data.ms", "x");
  // Only the name is matched loosely here; the folder is given in its exact spelling.
  EXPECT_EQ(platform::find_in_folder_nocase(dir.file("Run1.D"), "DATA.MS"),
            dir.file("Run1.D/data.ms"));
  // Here the folder part differs in case too, and the answer carries the spelling found on disk:
  // "RUN1.D/DATA.MS" comes back as "Run1.D/data.ms".
  EXPECT_EQ(platform::find_path_nocase(dir.path() + "/RUN1.D/DATA.MS"), dir.file("Run1.D/data.ms"));
  EXPECT_EQ(platform::find_path_nocase(dir.path() + "\\run1.d\\Data.Ms"),
            dir.file("Run1.D/data.ms"));
  // A folder missing in the middle of the path gives no result, not a partly matched path.
  EXPECT_FALSE(platform::find_path_nocase(dir.path() + "/RUN2.D/DATA.MS"));
  EXPECT_FALSE(platform::find_in_folder_nocase(dir.path(), "other"));
}

}  // namespace
