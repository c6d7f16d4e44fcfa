// Tests of the "Analysis Settings" dialog: the pages' defaults saved and shown again, Save As,
// the opening codes and the last page, what Save takes into the master context, Cancel, Default,
// Help and the hidden mass-defect button.
#include "main/shell/settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <memory>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/services/help.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/tests/shell_widget_fixture.h"
#include "platform/recording_common_dialogs.h"

namespace {

// What a control shows: a line edit's or combo box's text, a list's current entry, "1" or "0"
// for a check box.
std::string shown(QWidget* control) {
  // The first cast that fits decides. A control that was not found arrives as null, fails all the
  // casts and ends at the "<no control>" text, so a wrong id shows up as a readable mismatch.
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText().toStdString();
  if (auto* list = qobject_cast<QListWidget*>(control))
    return list->currentItem() ? list->currentItem()->text().toStdString() : "";
  if (auto* button = qobject_cast<QAbstractButton*>(control))
    return button->isChecked() ? "1" : "0";
  return "<no control>";
}

class SettingsDialogTest : public ShellWidgetFixture {
 protected:
  SettingsDialogTest() : ShellWidgetFixture("kelvo.ini") {}
  void SetUp() override {
    ShellWidgetFixture::SetUp();
    // The recording dialogs stand in for the platform's, so file choosers and help are logged as
    // calls and answered from a queue of paths.
    dialogs = &platform::install_recording_common_dialogs();
    set_context_path(context().data_path, dir.file("run1.cdf").c_str());
    set_context_path(context().results_path, dir.file("run1.FIN").c_str());
    // The context starts from what the engine loads for the still unwritten keys, so later
    // differences come from the test itself.
    load_analysis_settings(kMainSection);
    // The last page outlives a dialog, so it is reset here. Otherwise a test would open on the
    // page an earlier one left.
    last_settings_page() = 0;
  }
  void TearDown() override {
    platform::install_common_dialogs(nullptr);
    ShellWidgetFixture::TearDown();
  }
  // The control is looked up within one page, so a wrong page index fails even if the id exists
  // elsewhere in the dialog.
  static std::string shown_on(SettingsDialog& dialog, int page, int control) {
    return shown(find_control(dialog.page(page), control));
  }
  static QTabWidget* tabs(SettingsDialog& dialog) {
    return find_control_as<QTabWidget>(&dialog, 1071);
  }

  platform::RecordingCommonDialogs* dialogs = nullptr;
};

// Three texts are kept because they can differ. A choice shows its name but stores its value, and
// a real number can change its decimals when saved.
struct KeyCase {
  const char* key;
  int page;
  int control;
  const char* shown;     // on an INI without the key
  const char* stored;    // after Save
  const char* reopened;  // shown again from the saved key
};
// RILEVEL shows "Very Low" and stores "1". TOTALSIGNAL_EX shows its default text "20000.000", is
// saved with four decimals as "20000.0000" and then shows that stored text. WEIGHTTOTALSIGNAL_EX
// goes from "0.0" to "0.000" in the same way.
const KeyCase kDefaultKeys[] = {
    {"ANALMODE", 0, 1107, "Simple", "0", "Simple"},
    {"MINMF", 0, 1121, "60", "60", "60"},
    {"RILEVEL", 0, 1371, "Very Low", "1", "Very Low"},
    {"RTWINDOW", 0, 1354, "0.2", "0.2", "0.2"},
    {"CURRENT_RI_NUMBER", 0, 1467, "Nonpolar", "0", "Nonpolar"},
    {"MXMASS", 1, 1119, "400", "400", "400"},
    {"LOMASS", 1, 1118, "40", "40", "40"},
    {"THRESHOLD", 1, 1044, "Off", "0", "Off"},
    {"LOWMZAUTO", 1, 1405, "1", "1", "1"},
    {"DONOTUSEAUTORANGE", 1, 1053, "0", "0", "0"},
    {"SENSIT", 2, 1040, "Medium", "10", "Medium"},
    {"DECLEVEL", 2, 1155, "One", "1", "One"},
    {"RESOLUTION", 2, 1156, "Medium", "1", "Medium"},
    {"PEAKSHAPE", 2, 1158, "Medium", "1", "Medium"},
    {"PEAKWIDTH", 2, 1120, "12", "12", "12"},
    {"LIB", 3, 1122, "dazido.msl", "dazido.msl", "dazido.msl"},
    {"STAILMZ", 4, 1420, "84", "84", "84"},
    {"BLEEDMZ", 4, 1430, "207", "207", "207"},
    {"MASSDEFECTOFFSET", 4, 1047, "0.351", "0.351", "0.351"},
    {"NSCANSET", 5, 1051, "0", "0", "0"},
    {"MINMODELPEAKS_EX", 6, 1055, "5", "5", "5"},
    {"SN_EX", 6, 1424, "50.000", "50.000", "50.000"},
    {"FRACTIONSIGNAL_EX", 6, 1428, "0.8000", "0.8000", "0.8000"},
    {"TOTALSIGNAL_EX", 6, 1427, "20000.000", "20000.0000", "20000.0000"},
    {"WEIGHTTOTALSIGNAL_EX", 6, 1429, "0.0", "0.000", "0.000"},
    {"THRESHOLD_EX", 6, 1433, "4.000", "4.000", "4.000"},
    {"WEIGHT_ONOFF_EX", 6, 1057, "1", "1", "1"},
    {"ENABLEFILTERS_EX", 6, 1034, "0", "0", "0"},
};

TEST_F(SettingsDialogTest, PagesShowTheirDefaultsSaveThemAndShowThemAgain) {
  {
    // The first dialog lives in its own block, so it is gone before the second one is built from
    // the saved keys.
    SettingsDialog dialog(nullptr, kOpenLastSettingsPage);
    for (const KeyCase& c : kDefaultKeys)
      EXPECT_EQ(shown_on(dialog, c.page, c.control), c.shown) << c.key;
    dialog.save();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  for (const KeyCase& c : kDefaultKeys) EXPECT_EQ(read_key(ini, c.key), c.stored) << c.key;
  SettingsDialog again(nullptr, kOpenLastSettingsPage);
  for (const KeyCase& c : kDefaultKeys)
    EXPECT_EQ(shown_on(again, c.page, c.control), c.reopened) << c.key;
}

TEST_F(SettingsDialogTest, SaveAsWritesEveryPageToTheChosenFileAndStaysOpen) {
  const std::string other = dir.file("other.ini");
  // One path is queued for two Save As calls. The first uses it up, and the second finds none and
  // counts as cancelled.
  dialogs->paths.push_back(other);
  SettingsDialog dialog(nullptr, kOpenLastSettingsPage);
  // The dialog must be visible beforehand, or the check that Save As leaves it open would prove
  // nothing.
  dialog.show();
  dialog.save_as();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_FALSE(dialogs->calls.empty());
  EXPECT_EQ(dialogs->calls.back().title, "Save Settings As");
  // Each key must be in the chosen file and missing from the current INI, which shows that Save As
  // does not write to both.
  for (const KeyCase& c : kDefaultKeys) {
    EXPECT_EQ(read_key(other, c.key), c.stored) << c.key;
    EXPECT_EQ(read_key(ini, c.key), "<missing>") << c.key;
  }
  // The context goes on using its own INI; the chosen file does not become the current one.
  EXPECT_STREQ(context().ini_file, ini.c_str());
  dialog.save_as();  // cancelled: nothing more is written
  EXPECT_EQ(read_key(ini, "MINMF"), "<missing>");
}

TEST_F(SettingsDialogTest, ALibraryCodeOpensTheLibrariesPageAndSaveKeepsItForTheLastPage) {
  {
    // The opening code picks both the page and the library shown on it, here the internal
    // standards with their default file.
    SettingsDialog dialog(nullptr, kOpenInternalStandards);
    EXPECT_EQ(dialog.shown_page(), kLibrariesPageIndex);
    EXPECT_EQ(shown_on(dialog, kLibrariesPageIndex, 1347), "Internal Standards Library");
    EXPECT_EQ(shown_on(dialog, kLibrariesPageIndex, 1122), "dazido.isl");
    dialog.save();
  }
  SettingsDialog again(nullptr, kOpenLastSettingsPage);
  EXPECT_EQ(again.shown_page(), kLibrariesPageIndex);
  // The page is remembered but the library choice is not: reopening by the last page shows the
  // target library again.
  EXPECT_EQ(shown_on(again, kLibrariesPageIndex, 1347), "Target Compounds Library");
  tabs(again)->setCurrentIndex(5);
  // Cancelling records the shown page as well, so the last page does not depend on saving.
  again.reject();
  EXPECT_EQ(last_settings_page(), 5);
}

TEST_F(SettingsDialogTest, SaveTakesTheSettingsIntoTheMasterContext) {
  struct Case {
    const char* lib;
    const char* analysis_type;
    const char* cid;
    const char* safe_mode;
  };
  // The CID path is the library path with its extension replaced. In the second case the dot
  // belongs to the directory "lib.v2", so the name has no extension and the path stays as it is.
  // The two analysis types cover a SAFEANALMODE that is written as "2" and one that is left out.
  const Case cases[] = {
      {"/x/lib.v2/MAIN.MSL", "Use Internal Standards for RI", "/x/lib.v2/MAIN.CID", "2"},
      {"/x/lib.v2/main", "RI Calibration/Performance", "/x/lib.v2/main", "<missing>"},
  };
  for (const Case& c : cases) {
    write("LIB", c.lib);
    // The key is removed for each case, or the "2" of the first would still be there when the
    // second expects none.
    write("SAFEANALMODE", nullptr);
    write("PEAKWIDTH", "9");
    // The context is loaded with the width 9 before the page is set to 14, so the 14 found later
    // must have come through Save.
    load_analysis_settings(kMainSection);
    SettingsDialog dialog(nullptr, kOpenLastSettingsPage);
    auto* type = find_control_as<QComboBox>(dialog.page(0), 1107);
    type->setCurrentText(QString::fromLatin1(c.analysis_type));
    find_control_as<QLineEdit>(dialog.page(2), 1120)->setText(QStringLiteral("14"));
    dialog.save();
    EXPECT_EQ(shell_state().paths.cid_file, c.cid) << c.lib;
    EXPECT_EQ(read_key(ini, "SAFEANALMODE"), c.safe_mode) << c.lib;
    EXPECT_EQ(context().settings.peak_width, 14) << c.lib;
    EXPECT_STREQ(context().lib_path, c.lib);
    // Reloaded by the engine and reread here alike: nothing is stale.
    EXPECT_EQ(context().settings.staleness_code, 0) << c.lib;
  }
}

TEST_F(SettingsDialogTest, CancelAsksForPreprocessingAndWritesNoPageKey) {
  // The code 3 is 1 and 2 or'ed, the values of kStaleReload and kStaleAnalysis. Building the
  // dialog alone must clear it.
  context().settings.staleness_code = 3;
  SettingsDialog dialog(nullptr, kOpenLastSettingsPage);
  EXPECT_EQ(context().settings.staleness_code, 0);
  // The flag is cleared after the dialog is built, so the 1 found later comes from the cancel.
  context().settings.preprocessing_needed = 0;
  // An edited field makes the check meaningful: the 70 must not reach the INI when the dialog is
  // rejected.
  find_control_as<QLineEdit>(dialog.page(0), 1121)->setText(QStringLiteral("70"));
  dialog.reject();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(context().settings.preprocessing_needed, 1);
  EXPECT_EQ(read_key(ini, "MINMF"), "<missing>");
  // The Instr. page writes the current instrument when it is made.
  EXPECT_EQ(read_key(ini, "SCANDIR"), std::to_string(context().settings.scan_direction));
}

TEST_F(SettingsDialogTest, DefaultShowsTheShownPagesDefaultsAndWritesNothing) {
  write("MINMF", "75");
  write("NSCANSET", "1");
  write("LOWMASS0", "50");
  write("HIGHMASS0", "300");
  write("LIB", "/x/mine.msl");
  // The keys were written behind the context's back, so it is loaded again before the dialog
  // opens.
  load_analysis_settings(kMainSection);
  SettingsDialog dialog(nullptr, kOpenLastSettingsPage);
  EXPECT_EQ(shown_on(dialog, 0, 1121), "75");
  find_control_as<QAbstractButton>(&dialog, 1114)->click();
  EXPECT_EQ(shown_on(dialog, 0, 1121), "60");
  // The page now shows 60 while the INI keeps 75, since Default changes the controls and leaves
  // storing to Save.
  EXPECT_EQ(read_key(ini, "MINMF"), "75");

  tabs(dialog)->setCurrentIndex(5);
  find_control_as<QAbstractButton>(&dialog, 1114)->click();
  EXPECT_EQ(shown_on(dialog, 5, 1063), "50.000");

  // The Libr. page rereads its paths from the INI.
  SettingsPage* libraries = dialog.page(kLibrariesPageIndex);
  // The path changes after the page has loaded, so the new text can appear only if the Default
  // click reads the INI again.
  write("LIB", "/x/changed.msl");
  tabs(dialog)->setCurrentIndex(kLibrariesPageIndex);
  find_control_as<QAbstractButton>(&dialog, 1114)->click();
  EXPECT_EQ(shown(find_control(libraries, 1122)), "/x/changed.msl");
}

TEST_F(SettingsDialogTest, HelpOpensTheTopicOfTheShownPage) {
  // One help context per page, in tab order. The loop indexes this array by page, so a new page
  // needs an entry here.
  const int contexts[] = {1051, 1052, 1053, 1054, 1055, 1344, 1346};
  SettingsDialog dialog(nullptr, kOpenLastSettingsPage);
  for (int page = 0; page < kSettingsPageCount; ++page) {
    tabs(dialog)->setCurrentIndex(page);
    find_control_as<QAbstractButton>(&dialog, 32)->click();
    // The check guards the calls to back() below, which are undefined on an empty list.
    ASSERT_FALSE(dialogs->calls.empty());
    EXPECT_EQ(dialogs->calls.back().kind, platform::DialogCall::ShowHelp);
    EXPECT_EQ(dialogs->calls.back().topic, help_topic_for(contexts[page])) << page;
  }
}

TEST_F(SettingsDialogTest, TheHiddenButtonRevealsTheMassDefectOnlyOnTheQaQcPage) {
  SettingsDialog dialog(nullptr, kOpenLastSettingsPage);
  dialog.show();
  auto* button = find_control_as<QAbstractButton>(&dialog, 1049);
  // The button is never shown, but click() on an enabled Qt button works without it being visible,
  // which is how the test reaches it.
  EXPECT_FALSE(button->isVisible());
  QWidget* field = find_control(dialog.page(4), 1047);
  tabs(dialog)->setCurrentIndex(0);
  button->click();
  // isVisibleTo asks whether the field would show if its page did. Plain isVisible would be false
  // here anyway, because page 4 lies behind another tab.
  EXPECT_FALSE(field->isVisibleTo(dialog.page(4)));
  tabs(dialog)->setCurrentIndex(4);
  button->click();
  EXPECT_TRUE(field->isVisibleTo(dialog.page(4)));
  EXPECT_TRUE(field->isEnabled());
}

TEST_F(SettingsDialogTest, EveryPageHasAPicture) {
  // Two sets are stored so that the Scan Sets picture has filled rows. The first ends at 5 and the
  // second at 9999.
  write("NSCANSET", "2");
  write("TIMEEND0", "5");
  write("LOWMASS0", "150");
  write("HIGHMASS0", "400");
  write("LOWMASS1", "40");
  write("HIGHMASS1", "650");
  write("TIMEEND1", "9999");
  // The names follow the tab order, since the loop picks one by page index for the picture's file
  // name.
  const char* const names[] = {"Identif", "Instr", "Deconv", "Libr", "QAQC", "ScanSets", "Filter"};
  SettingsDialog dialog(nullptr, kOpenLastSettingsPage);
  dialog.show();
  for (int page = 0; page < kSettingsPageCount; ++page) {
    tabs(dialog)->setCurrentIndex(page);
    EXPECT_TRUE(dialog.page(page)->isVisible()) << page;
    testing_support::save_screenshot(
        dialog, QStringLiteral("T_SETTING-") + QString::fromLatin1(names[page]));
  }
  // The stored "5" and "9999" appear with three decimals, which shows that the picture was taken
  // of loaded values.
  EXPECT_EQ(shown_on(dialog, 5, 1068), "5.000");
  EXPECT_EQ(shown_on(dialog, 5, 1070), "9999.000");
  EXPECT_EQ(shown_on(dialog, 5, 1060), "start");
}

}  // namespace
