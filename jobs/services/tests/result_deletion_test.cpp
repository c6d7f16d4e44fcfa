// Deleting result files under the result-file options, and the options' mapping to their keys.
#include "jobs/services/result_deletion.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jobs/services/job_dialogs.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

using brenix::CDelResSetting;
using platform::RecordingUserInterface;
using platform::UiEvent;
using testing_support::TempDir;

// Runs DeleteResults and SettingDeleteResults against a settings file and a few small result
// files, with a recorder in place of the user interface. The settings decide whether a question is
// asked; the scripted answer, or the dialog a test installs, then decides whether the files go.
// The tests check which files remain, what was asked and which keys were stored. Recorder and
// dialog are installed globally, so they are set up before each test and removed after it.
constexpr const char* kDeletionSection = "DA-ZIDO PARMS";

class ResultDeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<RecordingUserInterface>();
    // The raw pointer is taken before ownership moves to the installed interface; the tests use it
    // to script answers and read events.
    ui = owned.get();
    platform::install_user_interface(std::move(owned));
    ini = dir.file("settings.ini");
    // The results belong to this data file: run1.FIN, run1.ELU and run1.RES beside it.
    data = dir.write("run1.cdf", "data");
  }
  void TearDown() override {
    // Without this the next test would find this test's recorder and dialog still installed.
    platform::install_user_interface(nullptr);
    brenix::install_job_dialogs({});
  }
  // The options dialog, shown as to a person; the questions stay with the recorder.
  void install_options_dialog(std::function<bool(CDelResSetting&)> dialog) {
    ui->shows_dialogs = true;
    brenix::install_job_dialogs({.result_options = std::move(dialog)});
  }
  // Replaces the whole file, so keys stored during an earlier case are gone.
  void write_ini(const std::string& keys) {
    dir.write("settings.ini", "[DA-ZIDO PARMS]\r\n" + keys);
  }
  void write_results(const char* fin = "run1.FIN", const char* elu = "run1.ELU",
                     const char* res = "run1.RES") {
    dir.write(fin, "fin");
    dir.write(elu, "elu");
    dir.write(res, "res");
  }
  bool exists(const char* name) const { return platform::file_exists(dir.file(name)); }
  // Gives -1 for a key that is not in the file, which tells "not stored" from a stored 0.
  int key(const char* name) const {
    return platform::profile_read_int(ini, kDeletionSection, name, -1);
  }

  TempDir dir;
  // Points to the installed recorder; the interface installation owns it.
  RecordingUserInterface* ui = nullptr;
  std::string ini;
  std::string data;
};

// The settings ask for the question, but with no .FIN beside the data file there is nothing to ask
// about, and the answer is 0.
TEST_F(ResultDeletionTest, WithoutAFinNothingIsAsked) {
  write_ini("SHOWCLEANDIALOG=1\r\n");
  EXPECT_EQ(DeleteResults(nullptr, ini.c_str(), data.c_str()), 0);
  EXPECT_TRUE(ui->events.empty());
  EXPECT_TRUE(exists("run1.cdf"));
}

// With SHOWCLEANDIALOG=0 the key YESTODELETE decides alone, and a missing YESTODELETE keeps the
// files. The call answers 0 in each case, deleted or not.
TEST_F(ResultDeletionTest, SilentSettingsDeleteOrKeepWithoutAsking) {
  struct Case {
    const char* keys;
    bool deleted;
  } cases[] = {
      {"SHOWCLEANDIALOG=0\r\nYESTODELETE=1\r\n", true},
      {"SHOWCLEANDIALOG=0\r\nYESTODELETE=0\r\n", false},
      {"SHOWCLEANDIALOG=0\r\n", false},
  };
  for (const Case& c : cases) {
    write_ini(c.keys);
    write_results();
    // A result of another data file in the same folder, which must survive.
    dir.write("run2.FIN", "other");
    EXPECT_EQ(DeleteResults(nullptr, ini.c_str(), data.c_str()), 0) << c.keys;
    EXPECT_TRUE(ui->events.empty()) << c.keys;
    for (const char* name : {"run1.FIN", "run1.ELU", "run1.RES"})
      EXPECT_EQ(exists(name), !c.deleted) << name << " with " << c.keys;
    EXPECT_TRUE(exists("run1.cdf"));
    EXPECT_TRUE(exists("run2.FIN"));
  }
}

// The call answers 1 once the question was asked, whatever was chosen. With no scripted answer the
// files are kept.
TEST_F(ResultDeletionTest, TheAnswerDecides) {
  struct Case {
    std::deque<int> answers;  // empty: a run without a person
    bool deleted;
  } cases[] = {
      {{platform::kAnswerYes}, true},      // Delete
      {{platform::kAnswerCancel}, false},  // Keep
      {{}, false},
  };
  for (const Case& c : cases) {
    write_ini("SHOWCLEANDIALOG=1\r\n");
    write_results();
    // Events add up over the cases; cleared here so that events[0] is this case's question.
    ui->events.clear();
    ui->answers = c.answers;
    EXPECT_EQ(DeleteResults(nullptr, ini.c_str(), data.c_str()), 1);
    ASSERT_EQ(ui->count(UiEvent::Question), 1);
    EXPECT_EQ(ui->events[0].caption, "Delete Result Files for RUN1.CDF");
    EXPECT_EQ(ui->events[0].buttons, (std::vector<std::string>{"Delete", "Options...", "Keep"}));
    EXPECT_EQ(ui->events[0].text,
              "KELVO generates two files containing results for each analysis of a GC/MS data "
              "file.\r\n\r\nWould you like to delete these files now?\r\n\r\n(Select 'Keep' if "
              "you are searching VORN Library!)");
    for (const char* name : {"run1.FIN", "run1.ELU", "run1.RES"})
      EXPECT_EQ(exists(name), !c.deleted) << name;
  }
}

// The data file is run1.cdf, while two of its results are written in capitals. They must be found
// and deleted all the same.
TEST_F(ResultDeletionTest, FindsResultsWrittenInAnotherCase) {
  write_ini("SHOWCLEANDIALOG=1\r\n");
  write_results("RUN1.FIN", "RUN1.ELU", "run1.res");
  ui->answers = {platform::kAnswerYes};
  EXPECT_EQ(DeleteResults(nullptr, ini.c_str(), data.c_str()), 1);
  EXPECT_FALSE(exists("RUN1.FIN"));
  EXPECT_FALSE(exists("RUN1.ELU"));
  EXPECT_FALSE(exists("run1.res"));
}

TEST_F(ResultDeletionTest, DeletesOnlyBesideTheDataSet) {
  write_ini("SHOWCLEANDIALOG=0\r\nYESTODELETE=1\r\n");
  dir.write("RUN1.D/DATA.MS", std::string("\x01\x32\x00\x00", 4) + std::string(60, '\0'));
  dir.write("RUN1.D/DATA.FIN", "inside");
  dir.write("RUN1.FIN", "fin");
  // A folder that differs from the data path's folder only in case is another folder.
  dir.write("OTHER/run3.FIN", "other");
  // A data file in a folder that holds a header file is not that folder's data set.
  dir.write("HDR/_header.txt", "header");
  // Its own result, HDR/run4.FIN, is deleted, while the HDR results beside the folder stay.
  dir.write("HDR/run4.cdf", "data");
  dir.write("HDR/run4.FIN", "fin");
  for (const char* name : {"HDR.FIN", "HDR.ELU", "HDR.RES"}) dir.write(name, "folder results");
  DeleteResults(nullptr, ini.c_str(), dir.file("RUN1.D/DATA.MS").c_str());
  // The path says "other", but the folder on disk is "OTHER". File names are matched without
  // regard to case, folder names are not.
  DeleteResults(nullptr, ini.c_str(), dir.file("other/run3.cdf").c_str());
  DeleteResults(nullptr, ini.c_str(), dir.file("HDR/run4.cdf").c_str());
  EXPECT_FALSE(exists("RUN1.FIN"));
  EXPECT_TRUE(exists("RUN1.D/DATA.FIN"));
  EXPECT_TRUE(exists("RUN1.D/DATA.MS"));
  EXPECT_TRUE(exists("OTHER/run3.FIN"));
  EXPECT_FALSE(exists("HDR/run4.FIN"));
  for (const char* name : {"HDR.FIN", "HDR.ELU", "HDR.RES"}) EXPECT_TRUE(exists(name)) << name;
}

// The dialog must be given the state read from the keys, and its choice is both stored and carried
// out in the same call.
TEST_F(ResultDeletionTest, OptionsAnswerRunsTheDialogAndStoresItsChoice) {
  struct Case {
    bool dialog_installed;
    bool ok;
    int action;
    int show_clean_dialog;  // key after the call; -1 unchanged from the file
    int yes_to_delete;
    bool deleted;
  } cases[] = {
      {true, true, CDelResSetting::kDelete, 0, 1, true},
      {true, true, CDelResSetting::kKeep, 0, 0, false},
      {true, true, CDelResSetting::kAsk, 1, 0, false},
      {true, false, CDelResSetting::kDelete, 1, -1, false},  // Cancel writes nothing
      {false, false, 0, 1, -1, false},                       // no dialog ends like Cancel
  };
  for (const Case& c : cases) {
    write_ini("SHOWCLEANDIALOG=1\r\nPATHTOHELP=/help/kelvo.chm\r\n");
    write_results();
    // Stands for the middle button, "Options...": Yes is Delete and Cancel is Keep.
    ui->answers = {platform::kAnswerNo};
    CDelResSetting seen;
    // Removes the dialog of the previous case, so that the last case runs without one.
    brenix::install_job_dialogs({});
    if (c.dialog_installed)
      install_options_dialog([&](CDelResSetting& options) {
        // Copied before the change below, to check what the dialog was given.
        seen = options;
        options.action = c.action;
        return c.ok;
      });
    // The answer is 1 even when the dialog is cancelled, as the question was asked.
    EXPECT_EQ(DeleteResults(nullptr, ini.c_str(), data.c_str()), 1);
    if (c.dialog_installed) {
      EXPECT_EQ(seen.action, CDelResSetting::kAsk);
      EXPECT_EQ(seen.help_path, "/help/kelvo.chm");
    }
    EXPECT_EQ(key("SHOWCLEANDIALOG"), c.show_clean_dialog) << c.action;
    EXPECT_EQ(key("YESTODELETE"), c.yes_to_delete) << c.action;
    EXPECT_EQ(key("READLASTOPEN"), -1) << "not touched here";
    EXPECT_EQ(exists("run1.FIN"), !c.deleted) << c.action;
  }
}

// Asking takes precedence over YESTODELETE. The way back is therefore not exact: keys 1 and 1
// become kAsk, which writes 1 and 0.
TEST(CDelResSettingTest, RadioIndexFromAndToTheKeys) {
  struct Case {
    int show_clean_dialog, yes_to_delete, action;
  } cases[] = {
      {1, 0, CDelResSetting::kAsk},
      {1, 1, CDelResSetting::kAsk},
      {0, 1, CDelResSetting::kDelete},
      {0, 0, CDelResSetting::kKeep},
  };
  for (const Case& c : cases) {
    CDelResSetting options = CDelResSetting::from_keys(c.show_clean_dialog, c.yes_to_delete, 1, "");
    EXPECT_EQ(options.action, c.action) << c.show_clean_dialog << c.yes_to_delete;
    EXPECT_TRUE(options.start_with_last_file);
    EXPECT_EQ(options.show_clean_dialog(), c.action == CDelResSetting::kAsk ? 1 : 0);
    EXPECT_EQ(options.yes_to_delete(), c.action == CDelResSetting::kDelete ? 1 : 0);
  }
}

// The settings dialog works without a question or result files. Its return value tells whether it
// ended with OK, and nothing is stored otherwise.
TEST_F(ResultDeletionTest, SettingDeleteResultsStoresAllThreeKeysOnOk) {
  write_ini("SHOWCLEANDIALOG=0\r\nYESTODELETE=1\r\n");
  EXPECT_EQ(SettingDeleteResults(nullptr, ini.c_str()), 0);  // no dialog: cancelled
  EXPECT_EQ(key("READLASTOPEN"), -1);

  CDelResSetting seen;
  install_options_dialog([&](CDelResSetting& options) {
    seen = options;
    options.action = CDelResSetting::kKeep;
    options.start_with_last_file = true;
    return true;
  });
  EXPECT_EQ(SettingDeleteResults(nullptr, ini.c_str()), 1);
  // The dialog starts from the stored keys: 0 and 1 mean delete, and a missing READLASTOPEN means
  // not starting with the last file.
  EXPECT_EQ(seen.action, CDelResSetting::kDelete);
  EXPECT_FALSE(seen.start_with_last_file);
  EXPECT_EQ(key("SHOWCLEANDIALOG"), 0);
  EXPECT_EQ(key("YESTODELETE"), 0);
  EXPECT_EQ(key("READLASTOPEN"), 1);
}

}  // namespace
