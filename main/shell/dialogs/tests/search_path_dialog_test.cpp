// Tests of the dialog "PATHTOVORNMS": the folder taken whole from the stored command and written
// back with "/" on every way out.
#include "main/shell/dialogs/search_path_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "main/shell/tests/shell_widget_fixture.h"
#include "platform/recording_common_dialogs.h"

namespace {

// Checks how the dialog cuts a folder out of a stored command line and builds a complete command
// again when it closes. store() puts the command into my.ini, run() shows the dialog and returns
// its answer, and stored() reads the key back. A recorder answers in place of the real folder
// chooser; it is installed after the base fixture is set up and removed before that is torn down.
// Since leaving by Cancel also rewrites the key, the expected values are whole commands and not
// just folders.
class SearchPathDialogTest : public ShellWidgetFixture {
 protected:
  void SetUp() override {
    ShellWidgetFixture::SetUp();
    dialogs = &platform::install_recording_common_dialogs();
  }
  void TearDown() override {
    platform::install_common_dialogs(nullptr);
    ShellWidgetFixture::TearDown();
  }

  void store(const std::string& command) {
    dir.write("my.ini", "[VORNMS]\r\nVORNMSPATH=" + command + "\r\n");
    // The file was written directly, past the profile functions, so their cached contents must be
    // dropped before the dialog reads the key.
    platform::profile_clear_cache();
  }
  std::string stored() {
    return platform::profile_read_string(ini, "VORNMS", "VORNMSPATH", "<missing>");
  }
  // Runs the dialog, doing `act` on it once it is up; the dialog's answer.
  int run(const std::function<void(SearchPathDialog&)>& act) {
    SearchPathDialog dialog(nullptr);
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    // Returns only after act has left the dialog by a button or Escape.
    return dialog.exec();
  }
  static QLineEdit* edit(SearchPathDialog& dialog) {
    return find_control_as<QLineEdit>(&dialog, kSearchPathEdit);
  }
  static void click(SearchPathDialog& dialog, int id) {
    QTest::mouseClick(find_control_as<QPushButton>(&dialog, id), Qt::LeftButton);
  }

  platform::RecordingCommonDialogs* dialogs = nullptr;
};

TEST_F(SearchPathDialogTest, ShowsTheWholeFolderOfTheStoredExecutable) {
  struct Case {
    const char* command;
    const char* folder;
  };
  // The program name ends the folder, not the first blank: "/opt/vorn ms" survives with and
  // without quotes. The name is matched in either case, backslashes become slashes, and an empty
  // command gives an empty folder.
  const Case cases[] = {
      {"/opt/vorn ms/VORNMS$.EXE /INSTRUMENT", "/opt/vorn ms"},
      {"C:\\VORN MS\\vornms$.exe  /INSTRUMENT", "C:/VORN MS"},
      {"\"/opt/a b/VORNMS$.EXE\" /INSTRUMENT", "/opt/a b"},
      {"/opt/vorn/VORNMS$.EXE", "/opt/vorn"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    store(c.command);
    std::string shown;
    EXPECT_EQ(run([&](SearchPathDialog& dialog) {
                shown = edit(dialog)->text().toStdString();
                click(dialog, 1);
              }),
              1);
    EXPECT_EQ(shown, c.folder);
    // OK has rewritten the command by now, so this also checks that the written form is read back
    // to the same folder.
    EXPECT_EQ(search_program_folder(ini.c_str()), c.folder);
  }
}

TEST_F(SearchPathDialogTest, EveryWayOutWritesTheFolderWithSlashes) {
  struct Case {
    const char* name;
    const char* typed;  // the edit's text before leaving; null: left as shown
    int button;         // 0: Escape
    int answer;
    const char* written;
  };
  // The stored command has one blank before /INSTRUMENT and the written one has two, so even an
  // unchanged folder shows that the key was rewritten. Cancel and Escape drop the typed text and
  // write the folder the dialog opened with.
  const Case cases[] = {
      {"OK keeps a folder with a blank", nullptr, 1, 1, "/opt/vorn ms/VORNMS$.EXE  /INSTRUMENT"},
      {"OK takes the typed folder", "D:\\Search Data", 1, 1,
       "D:/Search Data/VORNMS$.EXE  /INSTRUMENT"},
      {"Start takes the typed folder", "/srv/vorn", kStartSearchProgram, kStartSearchProgram,
       "/srv/vorn/VORNMS$.EXE  /INSTRUMENT"},
      {"Cancel writes the folder shown at the start", "/srv/other", 2, 2,
       "/opt/vorn ms/VORNMS$.EXE  /INSTRUMENT"},
      {"Escape is Cancel", "/srv/other", 0, 2, "/opt/vorn ms/VORNMS$.EXE  /INSTRUMENT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store("/opt/vorn ms/VORNMS$.EXE /INSTRUMENT");
    EXPECT_EQ(run([&](SearchPathDialog& dialog) {
                if (c.typed != nullptr) edit(dialog)->setText(QString::fromLatin1(c.typed));
                if (c.button == 0) {
                  // The key goes to the dialog itself and must give 2, the same answer as Cancel.
                  QTest::keyClick(&dialog, Qt::Key_Escape);
                } else {
                  click(dialog, c.button);
                }
              }),
              c.answer);
    EXPECT_EQ(stored(), c.written);
  }
}

TEST_F(SearchPathDialogTest, BrowseTakesAFolderHoldingTheProgramAndKeepsTheEditOnCancel) {
  store("/opt/vorn/VORNMS$.EXE /INSTRUMENT");
  const std::string empty = dir.file("empty");
  const std::string program = dir.file("vorn db");
  std::filesystem::create_directory(empty);
  std::filesystem::create_directory(program);
  dir.write("vorn db/vornms$.exe", "");  // found without regard to case
  // The chooser's answers are used up in this order: the first click is cancelled, the second gets
  // the empty folder, is refused, and then gets the one holding the program. Two clicks therefore
  // make three calls.
  dialogs->paths = {std::nullopt, empty, program};
  std::string after_cancel;
  run([&](SearchPathDialog& dialog) {
    click(dialog, kSearchPathBrowse);
    // Read between the two clicks, because the second one replaces the text.
    after_cancel = edit(dialog)->text().toStdString();
    click(dialog, kSearchPathBrowse);  // a folder without the program is asked for again
    testing_support::save_screenshot(dialog, "PATHTOVORNMS");
    click(dialog, 1);
  });
  EXPECT_EQ(after_cancel, "/opt/vorn");
  ASSERT_EQ(dialogs->calls.size(), 3u);
  EXPECT_EQ(dialogs->calls[0].kind, platform::DialogCall::ChooseFolder);
  EXPECT_EQ(dialogs->calls[0].title, " Select Directory with VORN MS DataBase ");
  EXPECT_EQ(dialogs->calls[0].start, "/opt/vorn");
  // After the refusal the chooser opens again at the folder just refused, not at the one in the
  // edit.
  EXPECT_EQ(dialogs->calls[2].start, empty);
  // Only the folder without the program brings up a message; the cancelled choice passes silently.
  ASSERT_EQ(ui->message_texts().size(), 1u);
  EXPECT_EQ(ui->message_texts()[0], "The folder does not hold VORNMS$.EXE:\r\n" + empty);
  EXPECT_EQ(stored(), program + "/VORNMS$.EXE  /INSTRUMENT");
}

}  // namespace
