// Tests of the data-file choice: the folder the data-file dialog starts in, the dialog types it
// takes, what a cancelled dialog leaves, and a given path that needs no dialog.
#include "main/shell/files/data_file_choice.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <string>
#include <vector>

#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/files/recent_files.h"
#include "main/shell/tests/shell_widget_fixture.h"
#include "platform/files.h"

namespace {

// What the data-file dialog was asked, and the answer it gives.
struct DialogScript {
  int calls = 0;
  // The path as the dialog receives it, recorded before an answer can overwrite it.
  std::string start;
  // Returned as the dialog's result; only 1 also hands chosen back as the path.
  int answer = 0;
  std::string chosen;
  int type_out = 0;
  int new_window_out = 0;
};

// Puts a scripted function in place of the data-file dialog, so a test sets the answer in script
// beforehand and reads from it afterwards whether a dialog was shown and where it started.
class DataFileChoiceTest : public ShellWidgetFixture {
 protected:
  DataFileChoiceTest() : ShellWidgetFixture("kelvo.ini") {}
  void SetUp() override {
    ShellWidgetFixture::SetUp();
    platform::make_folders(dir.file("program"));
    // RUN1.D is a folder, as the start-folder cases need both it and its parent f to exist.
    platform::make_folders(dir.file("f/RUN1.D"));
    set_context_path(context().program_folder, dir.file("program").c_str());
    install_data_file_dialog(
        [this](void*, std::string* path, const char*, int* type, int* new_window) {
          ++script.calls;
          script.start = *path;
          *type = script.type_out;
          *new_window = script.new_window_out;
          if (script.answer == 1) *path = script.chosen;
          return script.answer;
        });
  }
  void TearDown() override {
    // The installed function holds a pointer to this fixture, so it is replaced before the fixture
    // goes away.
    install_data_file_dialog({});
    ShellWidgetFixture::TearDown();
  }

  DialogScript script;
};

// For "/RUN1.D/DATA.MS" in f, the folder dialog starts in f, outside the run's folder, and the
// file dialog starts inside RUN1.D. Adding kDataDialogKeepPrevious changes neither. An empty data
// path, or one whose folder does not exist, such as "gone", starts in the program folder.
TEST_F(DataFileChoiceTest, TheDialogStartsInTheFolderOfTheDataFile) {
  struct Case {
    std::string data_path;
    int dialog_type;
    std::string start;
  };
  const std::string f = dir.file("f");
  const std::string program = dir.file("program") + "/";
  const Case cases[] = {
      {"", kDataDialogFolder, program},
      {"", kDataDialogFile, program},
      {f + "/RUN1.D/DATA.MS", kDataDialogFolder, f + "/"},
      {f + "/RUN1.D/DATA.MS", kDataDialogFolder + kDataDialogKeepPrevious, f + "/"},
      {f + "/RUN1.D/DATA.MS", kDataDialogFile, f + "/RUN1.D/"},
      {f + "/RUN1.D/DATA.MS", kDataDialogFile + kDataDialogKeepPrevious, f + "/RUN1.D/"},
      {dir.file("gone/run.cdf"), kDataDialogFile, program},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data_path + " " + std::to_string(c.dialog_type));
    set_context_path(context().data_path, c.data_path.c_str());
    EXPECT_EQ(data_start_folder(context(), c.dialog_type), c.start);
    // The script lives through the whole loop, so the count starts over for each case.
    script.calls = 0;
    int new_window = 0;
    // The scripted answer is 0, so this call only shows that the dialog is given the same folder
    // data_start_folder returned.
    EXPECT_EQ(select_data_file(nullptr, "t", c.dialog_type, &context(), &new_window), 0);
    EXPECT_EQ(script.calls, 1);
    EXPECT_EQ(script.start, c.start);
  }
}

// The count is checked once after the loop: a 0 result alone could also be a cancelled dialog.
TEST_F(DataFileChoiceTest, OtherDialogTypesShowNothing) {
  for (int type : {-1, 1, 7, 9, 11, 19, 21, 25, 44}) {
    SCOPED_TRACE(type);
    int new_window = 0;
    EXPECT_EQ(select_data_file(nullptr, "t", type, &context(), &new_window), 0);
  }
  EXPECT_EQ(script.calls, 0);
}

TEST_F(DataFileChoiceTest, ACancelledDialogStillStoresTheTypeAndTheNewWindowChoice) {
  set_context_path(context().data_path, "/d/old.cdf");
  // The dialog fills in the type and the new-window choice even though it answers 0, and both are
  // expected to reach the caller.
  script = {.answer = 0, .type_out = 2, .new_window_out = 1};
  int new_window = 0;
  EXPECT_EQ(select_data_file(nullptr, "t", kDataDialogFile, &context(), &new_window), 0);
  EXPECT_EQ(context().data_file_type, 2);
  EXPECT_EQ(new_window, 1);
  // The path and LASTDATA belong to a confirmed choice, so a cancel leaves the old path and writes
  // no key.
  EXPECT_STREQ(context().data_path, "/d/old.cdf");
  EXPECT_EQ(read_key(ini, "LASTDATA"), "<missing>");
}

TEST_F(DataFileChoiceTest, AChosenFileKeepsItsCaseAndBecomesLastData) {
  // The text is no valid run, which shows that select_data_file answers 1 without judging the
  // content. The mixed case of the name makes a changed letter visible in the exact comparisons
  // below.
  const std::string chosen = dir.write("f/Run2.cdf", "not a run");
  script = {.answer = 1, .chosen = chosen, .type_out = 2};
  int new_window = 0;
  EXPECT_EQ(select_data_file(nullptr, "t", kDataDialogFile, &context(), &new_window), 1);
  EXPECT_EQ(std::string(context().data_path), chosen);
  EXPECT_EQ(read_key(ini, "LASTDATA"), chosen);
}

TEST_F(DataFileChoiceTest, AReadablePathTakesNoDialogAndGoesToTheTopOfTheRecentFiles) {
  QMenu open_menu;
  QMenu add_menu;
  // Real menus are needed here, because RecentFiles writes nothing to the INI without its open
  // menu.
  RecentFiles recent(&open_menu, &add_menu, {});
  write_string_setting(ini.c_str(), kRecentFilesSection, "01_FILE", "/d/older.cdf");
  recent.load(ini.c_str(), kRecentFilesSection);
  const std::string path = dir.write("f/run3.cdf", "not a run");
  int new_window = 0;
  EXPECT_EQ(choose_data_file(nullptr, path.c_str(), &context(), 1, &recent, &new_window), 1);
  EXPECT_EQ(script.calls, 0);
  EXPECT_EQ(std::string(context().data_path), path);
  EXPECT_EQ(read_key(ini, "LASTDATA"), path);
  // The given path is put before the entry loaded from 01_FILE.
  EXPECT_EQ(recent.paths(), (std::vector<std::string>{path, "/d/older.cdf"}));
}

TEST_F(DataFileChoiceTest, AFileOfNoKnownTypeShowsTheNoDataCode) {
  const std::string chosen = dir.write("f/notes.txt", "text");
  // Type 2 is set both here and in the dialog's answer, so the negative type at the end can only
  // come from looking at the chosen file.
  context().data_file_type = 2;
  script = {.answer = 1, .chosen = chosen, .type_out = 2};
  int new_window = 0;
  EXPECT_EQ(choose_data_file(nullptr, nullptr, &context(), 0, nullptr, &new_window), 0);
  EXPECT_EQ(script.calls, 1);
  EXPECT_LT(context().data_file_type, 0);
  // Stops the test here when nothing was shown, since back() on an empty list is undefined.
  ASSERT_FALSE(ui->events.empty());
  EXPECT_EQ(ui->events.back().caption, "KELVO - Analysis");
}

// Without a given path the context's type decides whether a dialog appears; these values lead to
// none, and the result is 0.
TEST_F(DataFileChoiceTest, TypesWithoutADialogTakeNothing) {
  for (int type : {-2, 20, 99}) {
    SCOPED_TRACE(type);
    context().data_file_type = type;
    int new_window = 0;
    EXPECT_EQ(choose_data_file(nullptr, nullptr, &context(), 0, nullptr, &new_window), 0);
  }
  EXPECT_EQ(script.calls, 0);
}

}  // namespace
