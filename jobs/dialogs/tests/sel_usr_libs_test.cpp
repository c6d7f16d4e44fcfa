// The library chooser of the outside search, clicked as a user clicks it: the stored libraries
// first and checked, the limit of 15, the order, and the information text of the selected one.
#include "jobs/dialogs/sel_usr_libs.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <string>
#include <vector>

#include "jobs/dialogs/query_list_box.h"
#include "jobs/dialogs/tests/shown_dialogs_test.h"
#include "outside/search/library_writer.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::click_control;
using testing_support::DialogActs;

// The two spectra are what the information text reports as "Size: 2 spectra".
constexpr const char* kTwoSpectra =
    "Name: Ethanol\nNum Peaks: 2\n31 999\n45 510\n\nName: Methanol\nNum Peaks: 1\n31 999\n";

// The result of the cast is used unchecked, so the control must exist and be a CQueryListBox.
CQueryListBox& libraries_list(QDialog& dialog) {
  return *dynamic_cast<CQueryListBox*>(find_control(&dialog, kLibrariesList));
}

// The entries as shown, a checked one with "+" in front.
std::vector<std::string> entries(QDialog& dialog) {
  CQueryListBox& list = libraries_list(dialog);
  std::vector<std::string> shown;
  for (int i = 0; i < list.count(); ++i)
    shown.push_back((list.is_checked(i) ? "+" : "") + list.item(i)->text().toStdString());
  return shown;
}

// Clicks the entry's check mark, as a user toggles it.
void toggle_entry(QDialog& dialog, int index) {
  CQueryListBox& list = libraries_list(dialog);
  // The click position comes from the entry's rectangle, which lies outside the viewport for an
  // entry scrolled out of sight. The test with 17 entries may need this.
  list.scrollToItem(list.item(index));
  const QRect rect = list.visualItemRect(list.item(index));
  // Six pixels from the left edge falls on the check mark; a click on the text would select the
  // entry without toggling it.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(6, rect.center().y()));
}

std::string info_text(QDialog& dialog) {
  return find_control_as<QPlainTextEdit>(&dialog, kLibraryInfoText)->toPlainText().toStdString();
}

// The folder holds MainLib, Alpha and Beta, and the stored choice is Beta, then MainLib. Alpha is
// therefore the entry that starts unchecked and comes last.
class SelUsrLibsTest : public testing_support::ShownDialogsTest {
 protected:
  void SetUp() override {
    ShownDialogsTest::SetUp();
    ini = dir.file("settings.ini");
    // Ends in a slash because library names are appended to it directly, here and in the expected
    // "Path:" lines.
    lib_dir = dir.file("libs") + "/";
    add_library(kVornMainLibrary, "MainLib");
    add_library(kVornUserLibrary, "Alpha");
    add_library(kVornUserLibrary, "Beta");
    ASSERT_TRUE(platform::profile_write_string(ini, "VORNMS", "PATHTOMAINLIB", dir.file("libs")));
    store({"Beta", "MainLib"});
  }
  void add_library(VornLibraryKind kind, const std::string& name) {
    ASSERT_TRUE(vornms::write_search_library(kind, lib_dir + name, {kTwoSpectra}));
  }
  void store(const std::vector<std::string>& names) {
    brenix::SelectedUserLibs list;
    for (std::size_t i = 0; i < names.size(); ++i) list[i] = names[i];
    ASSERT_GE(brenix::SaveSelectedUserLibs(static_cast<int>(names.size()), list, ini), 0);
  }
  // Reads back through the loader, which drops names without a valid library, and takes just the
  // first count places of the array.
  std::vector<std::string> stored() const {
    brenix::SelectedUserLibs list;
    const int count = brenix::LoadSelectedUserLibs(list, ini);
    return {list.begin(), list.begin() + count};
  }
  // The folder and the .ini path are set before exec(), and the acts are declared before it too,
  // because exec() returns only when the dialog is closed.
  int run(const testing_support::Act& act) {
    CSelUsrLibs chooser(brenix::library_shelf());
    chooser.m_strLibDir = lib_dir;
    chooser.m_strIniFile = ini;
    DialogActs acts({act});
    return chooser.exec();
  }

  testing_support::TempDir dir;
  std::string ini;
  std::string lib_dir;
};

// Alpha starts in row 2 and two moves up take it to row 0, giving Alpha, Beta, MainLib. The
// selection follows the moved entry, or the second click would move another one. Moving the last
// row down changes nothing.
TEST_F(SelUsrLibsTest, ListsTheStoredLibrariesFirstAndStoresTheCheckedOnesInListOrder) {
  std::vector<std::string> shown;
  std::vector<std::string> after_moves;
  bool up_enabled = true;
  const int answer = run([&](QDialog& dialog) {
    shown = entries(dialog);
    up_enabled = find_control(&dialog, kMoveUpButton)->isEnabled();
    toggle_entry(dialog, 2);  // Alpha
    libraries_list(dialog).setCurrentRow(2);
    click_control(dialog, kMoveUpButton);
    click_control(dialog, kMoveUpButton);
    libraries_list(dialog).setCurrentRow(2);
    click_control(dialog, kMoveDownButton);  // MainLib stays last
    after_moves = entries(dialog);
    click_control(dialog, 1);
  });
  EXPECT_EQ(answer, QDialog::Accepted);
  EXPECT_EQ(shown, (std::vector<std::string>{"+Beta", "+MainLib", "Alpha"}));
  EXPECT_FALSE(up_enabled);  // the first entry is selected
  EXPECT_EQ(after_moves, (std::vector<std::string>{"+Alpha", "+Beta", "+MainLib"}));
  EXPECT_EQ(stored(), (std::vector<std::string>{"Alpha", "Beta", "MainLib"}));
}

// Three libraries and 14 more make 17 entries. The first two are already checked, so toggling the
// entries from index 2 on checks all 17, which is above the limit of 15.
TEST_F(SelUsrLibsTest, ASixteenthLibraryIsRefusedAndNothingIsStored) {
  for (int n = 0; n < 14; ++n) add_library(kVornUserLibrary, "User" + std::to_string(10 + n));
  bool stayed = false;
  const int answer = run([&](QDialog& dialog) {
    CQueryListBox& list = libraries_list(dialog);
    ASSERT_EQ(list.count(), 17);
    for (int i = 2; i < list.count(); ++i) toggle_entry(dialog, i);
    click_control(dialog, 1);
    stayed = dialog.isVisible();
    click_control(dialog, 2);
  });
  EXPECT_EQ(answer, QDialog::Rejected);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(ui->message_texts(),
            std::vector<std::string>{"Too many spectral libraries selected! Maximum is 15 "
                                     "libraries.\r\n Unselect some libraries before continue."});
  // Still the choice made in SetUp, so the refused list did not replace it.
  EXPECT_EQ(stored(), (std::vector<std::string>{"Beta", "MainLib"}));
}

// The first entry is selected on opening, so Beta's text is there without a click. The name is
// shown in capitals while the path keeps its own case.
TEST_F(SelUsrLibsTest, TheInformationTextTellsTheLibrarysSizeAndKind) {
  std::string beta;
  std::string main_library;
  run([&](QDialog& dialog) {
    beta = info_text(dialog);
    libraries_list(dialog).setCurrentRow(1);
    main_library = info_text(dialog);
    click_control(dialog, 2);
  });
  EXPECT_EQ(beta, "Library: BETA\nPath: " + lib_dir + "Beta\nSize: 2 spectra\nType: User Library");
  EXPECT_EQ(main_library,
            "Library: MAINLIB\nPath: " + lib_dir + "MainLib\nSize: 2 spectra\nType: Main Library");
}

// Two folder names of 150 characters make a path of more than 300, while each name alone stays
// within the usual limit of 255. The library is still listed. The stored Beta and MainLib are not
// in this folder and so do not appear.
TEST_F(SelUsrLibsTest, APathLongerThanTheLookupShowsNoInformation) {
  lib_dir = dir.file(std::string(150, 'a') + "/" + std::string(150, 'b')) + "/";
  add_library(kVornUserLibrary, "Long");
  std::vector<std::string> shown;
  // A value the dialog does not show, so an empty text at the end was really read from it.
  std::string text = "<unset>";
  run([&](QDialog& dialog) {
    shown = entries(dialog);
    text = info_text(dialog);
    click_control(dialog, 2);
  });
  EXPECT_EQ(shown, std::vector<std::string>{"Long"});
  EXPECT_EQ(text, "");
}

}  // namespace
