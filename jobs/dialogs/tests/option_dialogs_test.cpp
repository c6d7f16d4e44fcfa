// The result-file options window, the Save/Restore Default Values dialog and the folder choice,
// driven through their exports and clicked as a user clicks them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/default_values_dialog.h"
#include "jobs/dialogs/folder_chooser.h"
#include "jobs/dialogs/job_application.h"
#include "jobs/dialogs/message_box_dialogs.h"
#include "jobs/dialogs/picture_button.h"
#include "jobs/dialogs/result_options_window.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/shown_dialogs_test.h"
#include "jobs/services/dialog_exports.h"
#include "jobs/services/result_deletion.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/recording_common_dialogs.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::checked;
using testing_support::click_control;
using testing_support::DialogActs;

// Every test queues what the user does as acts in a DialogActs, calls the export under test, and
// then reads its return value and the keys left in the profile. The acts must exist before the
// call, because the export comes back only once its dialog has ended. A test's folder and profile
// path belong to that test, so keys and result files are not shared between tests.
class OptionDialogsTest : public testing_support::ShownDialogsTest {
 protected:
  // Only the path is set here. The profile does not exist until a test calls write_ini.
  void SetUp() override {
    ShownDialogsTest::SetUp();
    ini = dir.file("settings.ini");
  }
  // Takes away the recorder that the help test installs, so a later test does not run against it.
  void TearDown() override {
    ShownDialogsTest::TearDown();
    platform::install_common_dialogs(nullptr);
  }
  // Replaces the whole profile, so keys stored by an earlier case are gone. The Cancel case
  // further down depends on this: READLASTOPEN, written by the cases before it, must read as
  // missing again. Each key in `keys` brings its own line end.
  void write_ini(const std::string& keys) {
    dir.write("settings.ini", "[DA-ZIDO PARMS]\r\n" + keys);
  }
  // A missing key reads as -1, which keeps "not written" apart from a stored 0.
  int key(const char* name) const {
    return platform::profile_read_int(ini, "DA-ZIDO PARMS", name, -1);
  }

  testing_support::TempDir dir;
  std::string ini;
};

// Two dialogs follow one another here: button 5 of the deletion question opens the options window,
// and the choice made there also answers the question. The two acts therefore have to stand in
// that order.
TEST_F(OptionDialogsTest, OptionsOfTheDeletionQuestionDeleteTheResults) {
  write_ini("SHOWCLEANDIALOG=1\r\n");
  const std::string data = dir.write("run1.cdf", "data");
  for (const char* name : {"run1.FIN", "run1.ELU", "run1.RES"}) dir.write(name, "x");
  QString title;
  DialogActs acts({[](QDialog& box) {
                     testing_support::save_screenshot(box, "MyMsgBox-Options");
                     click_control(box, kMessageBoxButton5);
                   },
                   [&](QDialog& options) {
                     title = options.windowTitle();
                     // SHOWCLEANDIALOG=1 must come up as the "ask" choice before anything is
                     // clicked.
                     EXPECT_TRUE(checked(options, kAskUserRadio));
                     testing_support::save_screenshot(options, "CDelResSetting");
                     click_control(options, kDeleteResultsRadio);
                     click_control(options, 1);
                   }});
  // The 1 comes from the options window: choosing deletion and pressing OK there deletes at once,
  // without going back to the question.
  EXPECT_EQ(DeleteResults(nullptr, ini.c_str(), data.c_str()), 1);
  EXPECT_EQ(title, "KELVO Options");
  EXPECT_EQ(key("SHOWCLEANDIALOG"), 0);
  EXPECT_EQ(key("YESTODELETE"), 1);
  for (const char* name : {"run1.FIN", "run1.ELU", "run1.RES"})
    EXPECT_FALSE(platform::file_exists(dir.file(name))) << name;
  // The data file shares the base name run1 with the results, yet only the three result files may
  // go.
  EXPECT_TRUE(platform::file_exists(data));
}

TEST_F(OptionDialogsTest, TheOptionsWindowShowsAndStoresTheKeys) {
  // Each case gives the stored keys, what the window must show for them, what is clicked, and the
  // keys expected afterwards. In the second case 0/1/1 shows the delete choice with the box
  // ticked; clicking "ask" and the box then stores 1/0/0, so asking also clears YESTODELETE.
  struct Case {
    const char* keys;
    int shown_radio;
    bool shown_box;
    int clicked_radio;  // 0: none
    bool click_box;
    int end;                                               // 1 OK, 2 Cancel
    int show_clean_dialog, yes_to_delete, read_last_open;  // -1: not written
  } cases[] = {
      {"SHOWCLEANDIALOG=1\r\n", kAskUserRadio, false, kKeepResultsRadio, true, 1, 0, 0, 1},
      {"SHOWCLEANDIALOG=0\r\nYESTODELETE=1\r\nREADLASTOPEN=1\r\n", kDeleteResultsRadio, true,
       kAskUserRadio, true, 1, 1, 0, 0},
      {"SHOWCLEANDIALOG=0\r\nYESTODELETE=0\r\n", kKeepResultsRadio, false, 0, false, 1, 0, 0, 0},
      {"SHOWCLEANDIALOG=0\r\nYESTODELETE=0\r\n", kKeepResultsRadio, false, kDeleteResultsRadio,
       true, 2, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    write_ini(c.keys);
    int radio = 0;
    bool box = false;
    DialogActs acts({[&](QDialog& options) {
      // The state is read before any click, so it reflects the profile alone. Should several
      // radios be checked, the last id in this list would be kept.
      for (int id : {kDeleteResultsRadio, kKeepResultsRadio, kAskUserRadio})
        if (checked(options, id)) radio = id;
      box = checked(options, kStartWithLastFileBox);
      if (c.clicked_radio != 0) click_control(options, c.clicked_radio);
      if (c.click_box) click_control(options, kStartWithLastFileBox);
      click_control(options, c.end);
    }});
    // The return value tells only how the window ended, 1 for OK and 0 for Cancel, and not which
    // choice was made.
    EXPECT_EQ(SettingDeleteResults(nullptr, ini.c_str()), c.end == 1 ? 1 : 0);
    EXPECT_EQ(radio, c.shown_radio);
    EXPECT_EQ(box, c.shown_box);
    // In this case the delete choice and the box were both clicked before Cancel, so a stored
    // YESTODELETE of 1 or any READLASTOPEN would show that clicks reach the profile too early.
    if (c.read_last_open == -1) {  // Cancel writes nothing
      EXPECT_EQ(key("YESTODELETE"), 0);
      EXPECT_EQ(key("READLASTOPEN"), -1);
      continue;
    }
    EXPECT_EQ(key("SHOWCLEANDIALOG"), c.show_clean_dialog);
    EXPECT_EQ(key("YESTODELETE"), c.yes_to_delete);
    EXPECT_EQ(key("READLASTOPEN"), c.read_last_open);
  }
}

TEST_F(OptionDialogsTest, HelpOpensTheHelpFileAtTheOptionsContext) {
  // With PATHTOHELP set the help button makes one call; without the key it makes none, and the
  // window still closes normally.
  struct Case {
    const char* keys;
    std::size_t calls;
  } cases[] = {{"PATHTOHELP=/opt/kelvo/help/index.html\r\n", 1}, {"", 0}};
  for (const Case& c : cases) {
    // A new recorder for each case starts with no calls, so the second case can expect exactly
    // zero.
    platform::RecordingCommonDialogs& dialogs = platform::install_recording_common_dialogs();
    write_ini(c.keys);
    DialogActs acts({[](QDialog& options) {
      click_control(options, kResultOptionsHelp);
      click_control(options, 2);
    }});
    SettingDeleteResults(nullptr, ini.c_str());
    // This has to be an ASSERT, because calls[0] is read below.
    ASSERT_EQ(dialogs.calls.size(), c.calls) << c.keys;
    if (c.calls == 0) continue;
    EXPECT_EQ(dialogs.calls[0].kind, platform::DialogCall::ShowHelp);
    EXPECT_EQ(dialogs.calls[0].title, "/opt/kelvo/help/index.html");
    EXPECT_EQ(dialogs.calls[0].topic, 1120);
  }
}

TEST_F(OptionDialogsTest, DefaultValuesAnswerThePictureClickedAndWhereItApplies) {
  // The result joins the picture clicked with the radio chosen. Without a radio click the open
  // settings apply, as the 20 of the second case shows. The third case clicks "all" and then
  // "open" and gets 10, so the last radio counts. Closing gives -1 even after a choice.
  struct Case {
    const char* name;
    std::vector<int> clicks;  // the last one ends the dialog
    int result;
  } cases[] = {
      {"all settings, save", {kApplyToAllRadio, kSaveUserButton}, 300},
      {"open settings, restore the user's", {kRestoreUserButton}, 20},
      {"open settings, restore the system's",
       {kApplyToAllRadio, kApplyToOpenRadio, kRestoreSystemButton},
       10},
      {"chosen, then closed", {kApplyToAllRadio, kCloseDefaultValues}, -1},
  };
  for (const Case& c : cases) {
    DialogActs acts({[&](QDialog& dialog) {
      if (c.result == 300) testing_support::save_screenshot(dialog, "CSRDefault");
      for (int id : c.clicks) click_control(dialog, id);
    }});
    EXPECT_EQ(SRDefaultDlg(nullptr, nullptr), c.result) << c.name;
  }
  // Enter must not trigger one of the pictures; it ends the dialog with the same -1 as closing it.
  DialogActs acts({[](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); }});
  EXPECT_EQ(SRDefaultDlg(nullptr, nullptr), -1) << "Enter without a picture";
}

TEST_F(OptionDialogsTest, PictureButtonsAreSizedToTheirPicturesAndShowTheirState) {
  // The dialog is only constructed, never shown; sizes and pictures must be ready by then.
  CSRDefault dialog;
  for (int id : {kRestoreSystemButton, kRestoreUserButton, kSaveUserButton}) {
    // The cast gives null for a control of another class as well, so the assertion checks the type
    // as well as the presence.
    auto* button = dynamic_cast<PictureButton*>(find_control(&dialog, id));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(184, 64));
    // D and F are each compared with U only; the test does not require them to differ from each
    // other.
    EXPECT_NE(button->picture('U'), button->picture('D'));
    EXPECT_NE(button->picture('U'), button->picture('F'));
  }
  // An unknown picture name yields a null image rather than an error.
  EXPECT_TRUE(button_picture("NOSUCH", 'U').isNull());
}

// With shows_dialogs off no acts are queued, since nothing may open. Both exports must return by
// themselves with their Cancel answers, 0 and -1, and leave the profile as it was.
TEST_F(OptionDialogsTest, WithoutAPersonNoOptionsWindowAppears) {
  ui->shows_dialogs = false;
  write_ini("SHOWCLEANDIALOG=0\r\n");
  EXPECT_EQ(SettingDeleteResults(nullptr, ini.c_str()), 0);
  EXPECT_EQ(SRDefaultDlg(nullptr, nullptr), -1);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
  EXPECT_EQ(key("READLASTOPEN"), -1);
}

TEST(FolderChooserTest, StartsAtTheFolderWithoutItsSeparatorAndKeepsItOnCancel) {
  // One trailing separator is dropped from the start folder, except for "/", which would become
  // empty. A start of 300 characters is cut to 259.
  struct Case {
    std::string folder;
    std::string start;
  } cases[] = {
      {"/", "/"},
      {"/runs/", "/runs"},
      {"/runs", "/runs"},
      {std::string(300, 'a'), std::string(259, 'a')},
  };
  for (const Case& c : cases) {
    platform::RecordingCommonDialogs& dialogs = platform::install_recording_common_dialogs();
    std::string folder = c.folder;
    // No path is queued in the recorder, so it answers as a cancelled dialog. The caller's string
    // then keeps even its trailing separator and its full length, although the dialog was given
    // the shortened start.
    EXPECT_EQ(ChooseFolder(folder, "Select VORN MS Directory", nullptr), 0);
    EXPECT_EQ(folder, c.folder) << "Cancel keeps the start";
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].start, c.start);
    EXPECT_EQ(dialogs.calls[0].title, "Select VORN MS Directory");
    EXPECT_FALSE(dialogs.calls[0].folder_test);
  }
  platform::RecordingCommonDialogs& dialogs = platform::install_recording_common_dialogs();
  dialogs.paths.push_back("/data/search");
  std::string folder = "/runs/";
  // The callback looks at the second character: "/data" has 'd' and gives 1, "/runs" has 'r' and
  // gives 0. The int answers must arrive as true and false in the recorded folder_test.
  EXPECT_EQ(ChooseFolder(folder, nullptr, [](const char* path) { return path[1] == 'd' ? 1 : 0; }),
            1);
  EXPECT_EQ(folder, "/data/search");
  ASSERT_TRUE(dialogs.calls[0].folder_test);
  EXPECT_TRUE(dialogs.calls[0].folder_test("/data"));
  EXPECT_FALSE(dialogs.calls[0].folder_test("/runs"));
  // This test has no fixture whose TearDown would remove the recorder, so it does so itself.
  platform::install_common_dialogs(nullptr);
}

}  // namespace
