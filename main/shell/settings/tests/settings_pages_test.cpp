// Tests of what the settings pages do while the user works in them: the field checks when a
// field is left, the retention groups, the instrument type and scan direction, the switches
// that enable fields, the scan-set chain and the library entries.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/settings/settings_dialog.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/settings/settings_pages.h"
#include "main/shell/tests/shell_widget_fixture.h"
#include "platform/files.h"
#include "platform/recording_common_dialogs.h"

namespace {

// Drives a real settings dialog one page at a time through focus changes, combo choices, clicks
// and text, then compares the controls, the INI keys and the engine's record with the expected
// values. A test writes the INI keys it needs before it calls open(), which builds a new dialog,
// and finds controls by number with on(). Messages are collected in ui->events and questions take
// their reply from ui->answers, while chosen files come from dialogs->paths. These values are
// passed as tab indexes, so their order has to match the order of the tabs.
enum Page { kIdentif, kInstr, kDeconv, kLibr, kQaQc, kScanSets, kFilter };

// Holds one dialog at a time and shares the temporary folder, the INI file and the engine's
// context with the base fixture, whose SetUp must run first and whose TearDown must run last.
class SettingsPagesTest : public ShellWidgetFixture {
 protected:
  SettingsPagesTest() : ShellWidgetFixture("kelvo.ini") {}
  void SetUp() override {
    ShellWidgetFixture::SetUp();
    dialogs = &platform::install_recording_common_dialogs();
    // The local calibration library, LOCAL.CAL, is expected in the folder of this path.
    set_context_path(context().results_path, dir.file("run1.FIN").c_str());
    load_analysis_settings(kMainSection);
  }
  void TearDown() override {
    // The dialog goes first, while the recording dialogs and the base fixture's state still exist.
    dialog.reset();
    // A test's hook may refer to that test's local variables, which are gone by now, so it must
    // not stay installed.
    calibration_data_view() = nullptr;
    platform::install_common_dialogs(nullptr);
    ShellWidgetFixture::TearDown();
  }
  // The dialog shown and active at the page, so that fields take and lose the focus.
  QWidget* open(Page index) {
    // The new dialog is built before the assignment destroys the one from an earlier open(), so a
    // table-driven test can call this once for each row.
    dialog = std::make_unique<SettingsDialog>(nullptr, kOpenLastSettingsPage);
    find_control_as<QTabWidget>(dialog.get(), 1071)->setCurrentIndex(index);
    dialog->show();
    // Qt hands out keyboard focus only within the active window; without this step and the wait,
    // the checks made on leaving a field would not run.
    QApplication::setActiveWindow(dialog.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    return dialog->page(index);
  }
  template <typename T = QWidget>
  T* on(QWidget* page, int id) {
    T* control = find_control_as<T>(page, id);
    // ASSERT_NE cannot be used in a function that returns a value, so a missing control is
    // reported by its number and the null pointer is still returned.
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  // Types the text into the field and leaves it for `next`; true when the focus came back.
  bool leave_with(QWidget* page, int field, const char* text, int next) {
    auto* edit = on<QLineEdit>(page, field);
    edit->setFocus();
    // Lets the field really gain the focus before its text changes, so that moving on counts as
    // leaving it.
    QApplication::processEvents();
    edit->setText(QString::fromLatin1(text));
    on(page, next)->setFocus();
    QApplication::processEvents();
    // A second pass gives a focus change queued during the first one time to arrive before the
    // focus is read.
    QApplication::processEvents();
    return edit->hasFocus();
  }
  // Chooses an entry of a combo box as a user does.
  static void choose(QComboBox* combo, const char* name) {
    const int index = combo->findText(QString::fromLatin1(name));
    ASSERT_GE(index, 0) << name;
    combo->setCurrentIndex(index);
    // setCurrentIndex() sends currentIndexChanged but not activated, which Qt keeps for choices
    // made by the user, so the signal is sent by hand.
    emit combo->activated(index);
  }

  // Not owned here; valid from SetUp until TearDown installs null in its place.
  platform::RecordingCommonDialogs* dialogs = nullptr;
  std::unique_ptr<SettingsDialog> dialog;
};

// Each row types a bad value, expects the focus back and checks the message and the text put back.
// The restored text is then left once more, to show that it does not trigger the check again.
TEST_F(SettingsPagesTest, AFieldThatFailsItsCheckIsRefusedAndKeepsTheFocus) {
  struct Case {
    Page page;
    int field;
    int next;
    const char* typed;
    const char* caption;  // null: refused without a message
    const char* text;
    const char* restored;
  };
  // The limits are tried just outside: 100 against 99, 0 against 1, 33 against 32. For the low
  // m/z, 400 is refused because the limit is 399, one below the 400 that the next row finds in the
  // high end. An emptied field is refused without a message and stays empty. The filter rows get a
  // default back, not the previous value.
  const Case cases[] = {
      {kIdentif, 1121, 1267, "100", "Error in Minimum Match Factor",
       "The value of this field cannot be more than 99 !\r\nPrevious value will be restored.",
       "80"},
      {kIdentif, 1121, 1267, "", nullptr, "", ""},
      {kIdentif, 1351, 1267, "0", "Error in RI window",
       "The value of this field cannot be less than 1 !\r\nPrevious value will be restored.", "20"},
      {kInstr, 1118, 1405, "400", "Error in Low m/z",
       "The value of this field cannot be more than 399 !\r\nPrevious value will be restored.",
       "40"},
      {kInstr, 1119, 1405, "30", "Error in High m/z",
       "The value of this field cannot be less than 40 !\r\nPrevious value will be restored.",
       "400"},
      {kDeconv, 1120, 1479, "33", "Error in Eluent Width",
       "The value of this field cannot be more than 32 !\r\nPrevious value will be restored.",
       "12"},
      {kQaQc, 1420, 1418, "1.5", "Error in Solvent Tailing",
       "Only digits( 0...9) are allowed in this field!\r\nPrevious value will be restored.", "84"},
      {kFilter, 1427, 1034, "0", "Filter Setting: Error in the value",
       "The value of this field cannot be zero!\r\nDefault value will be restored.", "20000.000"},
      {kFilter, 1430, 1034, "0.0", "Filter Setting: Error in the value",
       "The value of this field cannot be zero!\r\nDefault value will be restored.", "1.0000"},
      {kFilter, 1055, 1034, "0", "Filter Setting: Error in the value",
       "The value of this field cannot be zero!\r\nDefault value will be restored.", "2"},
  };
  write("ANALMODE", "1");   // the retention-index group takes input
  write("LOWMZAUTO", "0");  // and so do both ends of the m/z range
  write("HIGHMZAUTO", "0");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
    // A disabled field cannot take the focus, so the filters are switched on before the page is
    // built.
    if (c.page == kFilter) write("ENABLEFILTERS_EX", "1");
    QWidget* page = open(c.page);
    // Drops whatever opening the page recorded, so that the counts below cover this field alone.
    ui->events.clear();
    EXPECT_TRUE(leave_with(page, c.field, c.typed, c.next));
    EXPECT_EQ(on<QLineEdit>(page, c.field)->text().toStdString(), c.restored);
    // A silent refusal ends here: there is no message to compare, and the empty text would be
    // refused again.
    if (c.caption == nullptr) {
      EXPECT_TRUE(ui->events.empty());
      continue;
    }
    // Fatal, because the next lines index the first event.
    ASSERT_EQ(ui->events.size(), 1u);
    EXPECT_EQ(ui->events[0].caption, c.caption);
    EXPECT_EQ(ui->events[0].text, c.text);
    // What was put back passes the check the next time the field is left.
    EXPECT_FALSE(leave_with(page, c.field, c.restored, c.next));
    // Still the one message from the first attempt, so the second leaving added none.
    EXPECT_EQ(ui->events.size(), 1u);
  }
}

TEST_F(SettingsPagesTest, ValuesWithinTheirBoundsPassSilently) {
  QWidget* page = open(kInstr);
  EXPECT_FALSE(leave_with(page, 1118, "399", 1405));
  EXPECT_FALSE(leave_with(page, 1119, "399 ", 1405));
  EXPECT_TRUE(ui->events.empty());
}

// The retention-index field 1351 and the retention-time field 1354 replace each other as the type
// changes. "Simple" still shows the index field but disabled, so shown and enabled are separate
// columns for it; the time field is enabled exactly when it is shown.
TEST_F(SettingsPagesTest, TheAnalysisTypeSwitchesTheRetentionGroups) {
  QWidget* page = open(kIdentif);
  struct Case {
    const char* type;
    bool ri_shown, ri_enabled, rt_shown;
  };
  const Case cases[] = {{"Simple", true, false, false},
                        {"Use Retention Index Data", true, true, false},
                        {"Use Retention Time", false, false, true},
                        {"Use Internal Standards for RI", true, true, false}};
  for (const Case& c : cases) {
    // No activated signal is sent here, so the page has to respond to the change of the current
    // entry itself.
    on<QComboBox>(page, 1107)->setCurrentText(QString::fromLatin1(c.type));
    EXPECT_EQ(on(page, 1351)->isVisible(), c.ri_shown) << c.type;
    EXPECT_EQ(on(page, 1351)->isEnabled(), c.ri_enabled) << c.type;
    EXPECT_EQ(on(page, 1354)->isVisible(), c.rt_shown) << c.type;
    EXPECT_EQ(on(page, 1354)->isEnabled(), c.rt_shown) << c.type;
    // Both groups take one place.
    EXPECT_EQ(on(page, 1354)->mapTo(page, QPoint()), on(page, 1351)->mapTo(page, QPoint()));
  }
}

// The instrument type and the file format influence each other. Ion Trap forces the direction to
// "None" and locks it; going back to Quadrupole brings back "Low to High", the direction of the
// Bruker format set by INFILE.
TEST_F(SettingsPagesTest, IonTrapDisablesTheScanDirectionAndQuadrupoleRestoresTheFormats) {
  write("INFILE", "1");  // Bruker: low to high
  QWidget* page = open(kInstr);
  auto* direction = on<QComboBox>(page, 1036);
  choose(on<QComboBox>(page, 1470), "Ion Trap");
  EXPECT_EQ(direction->currentText(), QStringLiteral("None"));
  EXPECT_FALSE(direction->isEnabled());
  EXPECT_TRUE(on(page, 1472)->isVisible());
  choose(on<QComboBox>(page, 1470), "Quadrupole");
  EXPECT_EQ(direction->currentText(), QStringLiteral("Low to High"));
  EXPECT_TRUE(direction->isEnabled());
  EXPECT_FALSE(on(page, 1472)->isVisible());
  // The coupling also works the other way: choosing this format changes the instrument type
  // without a choice in that combo box.
  choose(on<QComboBox>(page, 1152), "Finnigan GCQ Files");
  EXPECT_EQ(on<QComboBox>(page, 1470)->currentText(), QStringLiteral("Ion Trap"));
}

// Follows one choice through the nested dialog into three places: the engine's record, the INI
// file and the page behind it. The keys are expected in the INI although dialog->save() is not
// called.
TEST_F(SettingsPagesTest, TheDefaultInstrumentChosenInItsDialogBecomesTheCurrentOne) {
  // The -1 returns below as the scan direction, shown as "High to Low", and the 50000 as NIONS.
  write("DEFINSTRMNT001", "-1 0 50000");
  QWidget* page = open(kInstr);
  // Queued before the click, because click() does not return while the modal dialog is open; the
  // timer fires inside that dialog's own event loop.
  QTimer::singleShot(0, [] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->objectName(), QStringLiteral("INSTRUMENT1"));
    auto* formats = find_control_as<QListWidget>(modal, 1152);
    formats->setCurrentItem(
        formats->findItems(QStringLiteral("Bruker Files"), Qt::MatchExactly)[0]);
    // Closes the modal dialog, which lets the click() below return.
    static_cast<QDialog*>(modal)->accept();
  });
  on<QAbstractButton>(page, 1478)->click();
  EXPECT_EQ(context().data_file_type, 1);
  EXPECT_EQ(context().settings.scan_direction, -1);
  EXPECT_EQ(read_key(ini, "INFILE"), "1");
  EXPECT_EQ(read_key(ini, "SCANDIR"), "-1");
  EXPECT_EQ(read_key(ini, "NIONS"), "50000");
  EXPECT_EQ(on<QComboBox>(page, 1152)->currentText(), QStringLiteral("Bruker Files"));
  EXPECT_EQ(on<QComboBox>(page, 1036)->currentText(), QStringLiteral("High to Low"));
  EXPECT_EQ(on<QComboBox>(page, 1470)->currentText(), QStringLiteral("Quadrupole"));
}

TEST_F(SettingsPagesTest, TheRangeSwitchesEnableTheirFieldsAndAskForPreprocessing) {
  QWidget* page = open(kInstr);
  EXPECT_FALSE(on(page, 1118)->isEnabled());  // both ends automatic by default
  on<QAbstractButton>(page, 1405)->click();
  EXPECT_TRUE(on(page, 1118)->isEnabled());
  // Cleared so that the 1 checked below can only come from the next click.
  context().settings.preprocessing_needed = 0;
  on<QAbstractButton>(page, 1053)->click();  // scan sets take the range
  EXPECT_EQ(context().settings.preprocessing_needed, 1);
  // The two automatic switches are locked along with the fields they govern.
  for (int id : {1405, 1118, 1406, 1119}) EXPECT_FALSE(on(page, id)->isEnabled()) << id;
  on<QAbstractButton>(page, 1053)->click();
  EXPECT_TRUE(on(page, 1118)->isEnabled());
  // Each end returns to its own state: 1405 was switched off above, so the low field is open
  // again, while 1406 was not touched and the high field stays disabled.
  EXPECT_FALSE(on(page, 1119)->isEnabled());
}

// Compares each field with its box before and after a click, so the rows hold whichever way the
// box starts. Box 1034 appears twice because it governs two fields.
TEST_F(SettingsPagesTest, CheckBoxesEnableTheFieldsTheyGovern) {
  struct Case {
    Page page;
    int box;
    int field;
  };
  const Case cases[] = {{kDeconv, 1479, 1481},
                        {kQaQc, 1418, 1420},
                        {kQaQc, 1423, 1430},
                        {kFilter, 1034, 1055},
                        {kFilter, 1034, 1040}};
  for (const Case& c : cases) {
    QWidget* page = open(c.page);
    auto* box = on<QAbstractButton>(page, c.box);
    const bool before = box->isChecked();
    EXPECT_EQ(on(page, c.field)->isEnabled(), before) << c.box;
    box->click();
    EXPECT_EQ(on(page, c.field)->isEnabled(), !before) << c.box;
  }
}

// The end of one set becomes the start of the next, and the last set saved runs to 9999. With the
// second set at 500 to 300 only the first is saved, so its end is written as 9999.000 in place of
// the 5 typed.
TEST_F(SettingsPagesTest, ScanSetsChainTheirTimesAndSaveOnlyTheValidOnes) {
  struct Case {
    const char* name;
    const char* second_low;
    const char* second_high;
    const char* saved_count;
    const char* first_end;
  };
  const Case cases[] = {{"both valid", "40", "650", "2", "5.000"},
                        {"second upside down", "500", "300", "1", "9999.000"}};
  for (const Case& c : cases) {
    // A null key removes the whole section, so keys saved by the previous row cannot satisfy the
    // checks of this one.
    write_string_setting(ini.c_str(), kMainSection, nullptr, nullptr);
    QWidget* page = open(kScanSets);
    auto field = [&](int id) { return on<QLineEdit>(page, id); };
    field(1051)->setText(QStringLiteral("3"));
    field(1064)->setText(QStringLiteral("5"));
    // Typing 5 as the first end fills the second start as 5.000 and opens the second end to 9999,
    // without the field being left.
    EXPECT_EQ(field(1068)->text(), QStringLiteral("5.000")) << c.name;
    EXPECT_EQ(field(1070)->text(), QStringLiteral("9999")) << c.name;
    field(1063)->setText(QStringLiteral("150"));
    field(1066)->setText(QStringLiteral("400"));
    field(1072)->setText(QString::fromLatin1(c.second_low));
    field(1074)->setText(QString::fromLatin1(c.second_high));
    dialog->save();
    EXPECT_EQ(read_key(ini, "NSCANSET"), c.saved_count) << c.name;
    EXPECT_EQ(read_key(ini, "TIMEEND0"), c.first_end) << c.name;
    EXPECT_EQ(read_key(ini, "LOWMASS0"), "150.000") << c.name;
    // A set that was not saved must leave no key behind.
    EXPECT_EQ(read_key(ini, "TIMEEND1"), c.saved_count[0] == '2' ? "9999.000" : "<missing>");
  }
}

// Ends of 5 and 8 chain three sets: the third starts at 8.000 and ends at 9999. Clearing the first
// end then clears both sets behind it, including the 8 that was typed.
TEST_F(SettingsPagesTest, EmptyingAnEndEmptiesTheSetsBehindIt) {
  QWidget* page = open(kScanSets);
  auto field = [&](int id) { return on<QLineEdit>(page, id); };
  field(1064)->setText(QStringLiteral("5"));
  field(1070)->setText(QStringLiteral("8"));
  EXPECT_EQ(field(1076)->text(), QStringLiteral("8.000"));
  EXPECT_EQ(field(1078)->text(), QStringLiteral("9999"));
  field(1064)->clear();
  for (int id : {1068, 1070, 1076, 1078}) EXPECT_TRUE(field(id)->text().isEmpty()) << id;
}

// While the local library is switched on, the field shows its path and the button for choosing a
// file is disabled. Switching it off with 1009 brings back the ordinary name and the button. Box
// 1009 is visible only once row 3, the calibration entry, is selected.
TEST_F(SettingsPagesTest, TheCalibrationEntryOffersTheLocalLibraryOfTheResultsFolder) {
  write("LOCALCALLIB", "1");
  QWidget* page = open(kLibr);
  EXPECT_FALSE(on(page, 1009)->isVisible());
  on<QListWidget>(page, 1347)->setCurrentRow(3);
  EXPECT_TRUE(on(page, 1009)->isVisible());
  EXPECT_EQ(on<QLineEdit>(page, 1122)->text().toStdString(), dir.file("LOCAL.CAL"));
  EXPECT_FALSE(on(page, 1124)->isEnabled());
  on<QAbstractButton>(page, 1009)->click();
  EXPECT_EQ(on<QLineEdit>(page, 1122)->text(), QStringLiteral("dazido.cal"));
  EXPECT_TRUE(on(page, 1124)->isEnabled());
}

// View shows the calibration file the field names, the local one too; the libraries have no view.
TEST_F(SettingsPagesTest, ViewShowsTheCalibrationFileTheFieldNames) {
  std::vector<std::string> viewed;
  // Records the path in place of showing a view, so the files need not exist.
  calibration_data_view() = [&viewed](QWidget*, const std::string& path) {
    viewed.push_back(path);
  };
  write("CALIBLIB", "/data/alkanes.CAL");
  // SetUp loaded the record before this key was written, so it has to be loaded again.
  load_analysis_settings(kMainSection);
  QWidget* page = open(kLibr);
  auto* list = on<QListWidget>(page, 1347);
  auto* view = on<QAbstractButton>(page, 1125);
  for (int entry : {0, 1, 2}) {
    list->setCurrentRow(entry);
    EXPECT_FALSE(view->isEnabled()) << entry;
  }
  list->setCurrentRow(3);
  ASSERT_TRUE(view->isEnabled());
  view->click();
  on<QAbstractButton>(page, 1009)->click();  // the local calibration library
  view->click();
  EXPECT_EQ(viewed, (std::vector<std::string>{"/data/alkanes.CAL", dir.file("LOCAL.CAL")}));
}

// The question depends on the kind of library and on the file beside it: main.msl lacks its CID
// file and asks, other.MSL has one and does not, and plain.lib does not ask although it has none.
TEST_F(SettingsPagesTest, ANewTargetLibraryWithoutItsCidFileAsksToBuildOne) {
  struct Case {
    const char* chosen;
    bool with_cid;
    bool asked;
  };
  const Case cases[] = {
      {"main.msl", false, true}, {"other.MSL", true, false}, {"plain.lib", false, false}};
  for (const Case& c : cases) {
    const std::string library = dir.file(c.chosen);
    if (c.with_cid) {
      // Replaces the four characters of the extension, so other.MSL gives other.CID.
      std::string cid = library.substr(0, library.size() - 4) + ".CID";
      platform::write_private_file(cid, "x");
    }
    dialogs->paths.push_back(library);
    // Queued for every row, even where no question is expected, and cleared below so that an
    // unused answer cannot reply to a later one.
    ui->answers.push_back(platform::kAnswerNo);
    QWidget* page = open(kLibr);
    ui->events.clear();
    on<QAbstractButton>(page, 1124)->click();
    EXPECT_EQ(on<QLineEdit>(page, 1122)->text().toStdString(), library);
    EXPECT_EQ(!ui->events.empty(), c.asked) << c.chosen;
    if (c.asked) {
      EXPECT_EQ(ui->events[0].caption, "KELVO - Analysis");
      EXPECT_EQ(ui->events[0].text,
                "Program cannot find CID file for this library.\r\n\r\nWould you like to build "
                "one?");
    }
    ui->answers.clear();
    dialog->save();
    // Answering No declines only the CID file; the chosen library is kept and saved with its full
    // path.
    EXPECT_EQ(read_key(ini, "LIB"), library);
  }
}

// Yes builds the CID file; when it cannot be built the user is told so, never left believing
// the library has one.
TEST_F(SettingsPagesTest, ABuiltCidFileIsThereAndOneThatCannotBeBuiltIsReported) {
  struct Case {
    const char* chosen;
    const char* library_text;  // null: the chosen library does not exist
    bool built;
  };
  // The first library holds one complete record with a single peak, enough to build from. The
  // second file is never created, so building must fail.
  const Case cases[] = {
      {"good.msl", "NAME: Benzene\r\nCAS: 71-43-2\r\nNum Peaks: 1\r\n78 999\r\n", true},
      {"gone.msl", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    const std::string library = dir.file(c.chosen);
    if (c.library_text != nullptr) platform::write_private_file(library, c.library_text);
    dialogs->paths.push_back(library);
    ui->answers.push_back(platform::kAnswerYes);
    QWidget* page = open(kLibr);
    ui->events.clear();
    on<QAbstractButton>(page, 1124)->click();
    const std::string cid = library.substr(0, library.size() - 4) + ".CID";
    EXPECT_EQ(platform::regular_file_exists(cid), c.built);
    // The question itself is not among these texts: the first row expects none although it was
    // asked and answered.
    const std::vector<std::string> told = ui->message_texts();
    if (c.built) {
      EXPECT_TRUE(told.empty());
    } else {
      EXPECT_EQ(told, std::vector<std::string>{"Application not able to  write CID/Names data"});
    }
    ui->answers.clear();
  }
}

}  // namespace
