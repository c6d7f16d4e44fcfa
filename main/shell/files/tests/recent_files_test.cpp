// Tests of the recent-file list: the order of entries, the limit of ten, letter case, the menu
// texts and the commands that find an entry.
#include "main/shell/files/recent_files.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <string>
#include <vector>

#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/tests/shell_fixture.h"

namespace {

using Paths = std::vector<std::string>;

// Runs RecentFiles against an INI file and two real menus. A test seeds the numbered keys with
// store, calls load or add, and then compares the list in memory, the keys read back from the INI
// and the actions in the menus, which should agree. Triggered actions report their command numbers
// into dispatched. Menus are widgets and need a running application, so the suite starts one
// before its first test and stops it after the last.
class RecentFilesTest : public ShellFixture {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // Writes from 01_FILE on and leaves any keys behind the last path in place, so a shorter list
  // needs the section cleared first.
  void store(const Paths& paths) {
    for (std::size_t i = 0; i < paths.size(); ++i)
      write_string_setting(ini.c_str(), kRecentFilesSection, key(int(i) + 1).c_str(),
                           paths[i].c_str());
  }
  static std::string key(int number) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d_FILE", number);
    return text;
  }
  // The marker tells an absent key from one that is stored with an empty value.
  std::string stored(int number) {
    return platform::profile_read_string(ini, kRecentFilesSection, key(number), "<missing>");
  }
  // Gaps are passed over, so a leftover key behind the list would show up as an extra entry.
  Paths stored_list() {
    Paths paths;
    for (int number = 1; number <= kRecentFileLimit; ++number)
      if (std::string value = stored(number); value != "<missing>") paths.push_back(value);
    return paths;
  }
  static std::vector<QString> texts(const QMenu& menu) {
    std::vector<QString> result;
    for (QAction* action : menu.actions()) result.push_back(action->text());
    return result;
  }
  static std::vector<int> ids(const QMenu& menu) {
    std::vector<int> result;
    for (QAction* action : menu.actions()) result.push_back(action->data().toInt());
    return result;
  }
  static Paths numbered(int count) {
    Paths paths;
    for (int i = 1; i <= count; ++i) paths.push_back("/d/run" + std::to_string(i) + ".cdf");
    return paths;
  }

  std::string ini = dir.file("kelvo.ini");
  QMenu open_menu;
  QMenu add_menu;
  std::vector<int> dispatched;
  // Declared last because it holds the menus' addresses and its callback writes to dispatched;
  // members are destroyed in reverse order, so it goes before them.
  RecentFiles recent{&open_menu, &add_menu, [this](int id) { dispatched.push_back(id); }};
};

// 02 is empty, 03 repeats 01 in other letter case and 04 does not exist, so the entry of 05
// becomes the second one.
TEST_F(RecentFilesTest, LoadSkipsEmptyAndRepeatedEntriesAndWritesTheListBackInOrder) {
  write_string_setting(ini.c_str(), kRecentFilesSection, "01_FILE", "/d/a.cdf");
  write_string_setting(ini.c_str(), kRecentFilesSection, "02_FILE", "");
  write_string_setting(ini.c_str(), kRecentFilesSection, "03_FILE", "/D/A.CDF");
  write_string_setting(ini.c_str(), kRecentFilesSection, "05_FILE", "/d/b.cdf");
  recent.load(ini.c_str(), kRecentFilesSection);
  EXPECT_EQ(recent.paths(), (Paths{"/d/a.cdf", "/d/b.cdf"}));
  // Had 05_FILE stayed behind, "/d/b.cdf" would appear here twice.
  EXPECT_EQ(stored_list(), (Paths{"/d/a.cdf", "/d/b.cdf"}));
  EXPECT_EQ(ids(open_menu), (std::vector<int>{19991, 19992}));
  EXPECT_EQ(ids(add_menu), (std::vector<int>{20021, 20022}));
  EXPECT_EQ(texts(open_menu), (std::vector<QString>{"1 /d/a.cdf", "2 /d/b.cdf"}));
}

TEST_F(RecentFilesTest, AddingMovesOrBringsAPathToTheTop) {
  struct Case {
    const char* name;
    Paths before;
    std::string added;
    Paths after;
  };
  const Paths three = {"/d/one.cdf", "/d/two.cdf", "/d/three.cdf"};
  // The new path and runs 1 to 9 make the full ten; run10 is the one that drops off.
  Paths eleven_expected = {"/d/new.cdf"};
  for (const std::string& path : numbered(9)) eleven_expected.push_back(path);
  const Case cases[] = {
      {"first again", three, "/d/one.cdf", three},
      {"first in other case", three, "/D/ONE.CDF", three},
      {"third moves up", three, "/d/three.cdf", {"/d/three.cdf", "/d/one.cdf", "/d/two.cdf"}},
      {"case variant is the same entry",
       three,
       "/D/Two.cdf",
       {"/D/Two.cdf", "/d/one.cdf", "/d/three.cdf"}},
      {"new on an empty list", {}, "/d/x.cdf", {"/d/x.cdf"}},
      {"an eleventh drops the oldest", numbered(10), "/d/new.cdf", eleven_expected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One INI serves all cases, so keys of a longer earlier list must not reach a shorter one.
    platform::profile_delete_section(ini, kRecentFilesSection);
    store(c.before);
    // add compares the path with the first entry in memory, which still comes from the previous
    // case until this load.
    recent.load(ini.c_str(), kRecentFilesSection);
    recent.add(c.added, ini.c_str(), kRecentFilesSection);
    EXPECT_EQ(recent.paths(), c.after);
    EXPECT_EQ(stored_list(), c.after);
    EXPECT_EQ(open_menu.actions().size(), qsizetype(c.after.size()));
    EXPECT_EQ(add_menu.actions().size(), qsizetype(c.after.size()));
  }
}

TEST_F(RecentFilesTest, TheTenthKeyHoldsWhatWasNinthAfterAnEleventhFile) {
  store(numbered(10));
  recent.load(ini.c_str(), kRecentFilesSection);
  recent.add("/d/new.cdf", ini.c_str(), kRecentFilesSection);
  EXPECT_EQ(stored(10), "/d/run9.cdf");
  EXPECT_EQ(stored(1), "/d/new.cdf");
  // The tenth entry reaches the end of both command ranges: 19990 + 10 and 20020 + 10.
  EXPECT_EQ(open_menu.actions().back()->data().toInt(), 20000);
  EXPECT_EQ(add_menu.actions().back()->data().toInt(), 20030);
}

TEST_F(RecentFilesTest, AnAmpersandInAPathIsShownAsItself) {
  store({"/d/A&B/run.cdf"});
  recent.load(ini.c_str(), kRecentFilesSection);
  ASSERT_EQ(open_menu.actions().size(), 1);
  EXPECT_EQ(open_menu.actions().front()->text(), QStringLiteral("1 /d/A&&B/run.cdf"));
  // Qt derives the icon text from the text with mnemonics resolved, so the doubled "&" is single
  // again.
  EXPECT_EQ(open_menu.actions().front()->iconText(), QStringLiteral("1 /d/A&B/run.cdf"));
}

TEST_F(RecentFilesTest, CommandsFindTheirEntryAndItsMenu) {
  store({"/d/a.cdf", "/d/b.cdf"});
  recent.load(ini.c_str(), kRecentFilesSection);
  struct Case {
    int command;
    int base;
    std::string path;
  };
  // With two entries, 19993 and 20023 lie one past the end and 19990 is the base itself, which
  // stands for no entry. 20022 is too far from the first base and is found as entry 2 of the
  // second.
  const Case cases[] = {
      {19991, kOpenRecentBase, "/d/a.cdf"},
      {19992, kOpenRecentBase, "/d/b.cdf"},
      {19993, 0, ""},
      {19990, 0, ""},
      {20022, kAddRecentBase, "/d/b.cdf"},
      {20021, kAddRecentBase, "/d/a.cdf"},
      {20023, 0, ""},
      {1218, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The old text shows that the path is emptied even when no entry is found.
    std::string path = "stale";
    EXPECT_EQ(recent.path_for_command(c.command, &path), c.base);
    EXPECT_EQ(path, c.path);
  }
  // Triggering the actions checks the connection to the callback: the second add entry sends 20022
  // and the first open entry 19991, in the order of the clicks.
  add_menu.actions().at(1)->trigger();
  open_menu.actions().at(0)->trigger();
  EXPECT_EQ(dispatched, (std::vector<int>{20022, 19991}));
}

// The section has no keys at all here, so load must cope with an absent list and leave the menu
// empty.
TEST_F(RecentFilesTest, AnEmptyListAnswersNoCommand) {
  recent.load(ini.c_str(), kRecentFilesSection);
  std::string path;
  EXPECT_EQ(recent.path_for_command(19991, &path), 0);
  EXPECT_TRUE(open_menu.actions().isEmpty());
}

TEST_F(RecentFilesTest, WithoutMenusNothingIsListedOrWritten) {
  store({"/d/a.cdf"});
  RecentFiles no_menu(nullptr, nullptr, {});
  no_menu.load(ini.c_str(), kRecentFilesSection);
  // The new path does enter the list in memory, but without an open menu the INI keeps only what
  // the test stored, and with both menus null no command matches.
  no_menu.add("/d/b.cdf", ini.c_str(), kRecentFilesSection);
  std::string path;
  EXPECT_EQ(no_menu.path_for_command(19991, &path), 0);
  EXPECT_EQ(stored_list(), (Paths{"/d/a.cdf"}));
}

}  // namespace
