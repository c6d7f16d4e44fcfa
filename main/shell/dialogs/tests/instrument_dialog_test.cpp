// Tests of "Set Default Instrument": what a stored definition selects, the ion-trap switch, OK
// held back until a format is chosen, the keys OK writes and the width with and without details.
#include "main/shell/dialogs/instrument_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/tests/shell_fixture.h"

namespace {

// Drives the instrument dialog through its controls, found by number, against a kelvo.ini in the
// fixture's directory, then compares what the controls show and which keys the file holds. The
// third constructor argument chooses between two ways of opening: with 1 a format is already
// selected and OK leaves INFILE alone, with 0 OK stays disabled until a format is picked and then
// writes the current keys as well as the defaults. A definition has to be stored before a format
// is selected, because selecting is what brings it into the controls. The tests share one
// application object, started before the first and stopped after the last.
class InstrumentDialogTest : public ShellFixture {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  static void select_format(InstrumentDialog& dialog, const char* name) {
    auto* list = find_control_as<QListWidget>(&dialog, 1152);
    const auto found = list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
    // Exactly one row must match, since front() needs a non-empty list. A fatal assertion leaves
    // only this helper, so the calling test continues after the failure is recorded.
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found.front());
  }
  static QComboBox* combo(InstrumentDialog& dialog, int id) {
    return find_control_as<QComboBox>(&dialog, id);
  }
  void write(const char* key, const char* value) {
    write_string_setting(ini.c_str(), kMainSection, key, value);
  }

  std::string ini = dir.file("kelvo.ini");
};

TEST_F(InstrumentDialogTest, AStoredDefinitionDecidesWhatAFormatSelects) {
  // The value holds scan direction, instrument type and ion count, separated by blanks. Here -1
  // comes out as High to Low and 0 as Quadrupole, for the format numbered 1.
  write("DEFINSTRMNT001", "-1 0 50000");
  InstrumentDialog dialog(nullptr, ini.c_str(), 1);
  select_format(dialog, "Bruker Files");
  EXPECT_EQ(combo(dialog, 1036)->currentText(), QStringLiteral("High to Low"));
  EXPECT_EQ(combo(dialog, 1470)->currentText(), QStringLiteral("Quadrupole"));
  // Selecting a row is enough to store the default format; OK has not been pressed yet.
  EXPECT_EQ(read_key(ini, "DEFINFILE"), "1");
  select_format(dialog, "Agilent Files");  // no definition: the format's own defaults
  EXPECT_EQ(combo(dialog, 1036)->currentText(), QStringLiteral("High to Low"));
  select_format(dialog, "Finnigan GCQ Files");
  EXPECT_EQ(combo(dialog, 1470)->currentText(), QStringLiteral("Ion Trap"));
}

TEST_F(InstrumentDialogTest, OpenedFromThePageItSelectsTheDefaultFormatNetCdfWhenNoneIsStored) {
  InstrumentDialog dialog(nullptr, ini.c_str(), 1);
  auto* list = find_control_as<QListWidget>(&dialog, 1152);
  ASSERT_NE(list->currentItem(), nullptr);
  EXPECT_EQ(list->currentItem()->text(), QStringLiteral("NetCDF Files"));
  // Control 1 is OK, enabled here without a click in the list because a row is already current.
  EXPECT_TRUE(find_control(&dialog, 1)->isEnabled());
}

TEST_F(InstrumentDialogTest, IonTrapDisablesNoneAndQuadrupoleRestoresTheFormatsDirection) {
  InstrumentDialog dialog(nullptr, ini.c_str(), 1);
  dialog.show_details(true);
  select_format(dialog, "Bruker Files");  // its own direction: Low to High
  // Index 1 is the ion trap, which forces the direction to None and locks it; index 0 below is the
  // quadrupole.
  combo(dialog, 1470)->setCurrentIndex(1);
  EXPECT_EQ(combo(dialog, 1036)->currentText(), QStringLiteral("None"));
  EXPECT_FALSE(combo(dialog, 1036)->isEnabled());
  // isVisibleTo() tells whether the control would show if the dialog did, so the check does not
  // depend on the dialog being on screen.
  EXPECT_TRUE(find_control(&dialog, 1472)->isVisibleTo(&dialog));
  testing_support::save_screenshot(dialog, QStringLiteral("INSTRUMENT1"));
  combo(dialog, 1470)->setCurrentIndex(0);
  EXPECT_EQ(combo(dialog, 1036)->currentText(), QStringLiteral("Low to High"));
  EXPECT_TRUE(combo(dialog, 1036)->isEnabled());
  EXPECT_FALSE(find_control(&dialog, 1472)->isVisibleTo(&dialog));
}

TEST_F(InstrumentDialogTest, AskedByTheProgramOkWaitsForAFormatAndSetsTheCurrentInstrument) {
  InstrumentDialog dialog(nullptr, ini.c_str(), 0);
  auto* ok = find_control_as<QPushButton>(&dialog, 1);
  EXPECT_FALSE(ok->isEnabled());
  // click() on a disabled button does nothing, so the result stays 0 and no key is written.
  ok->click();
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_EQ(read_key(ini, "INFILE"), "<missing>");
  select_format(dialog, "Finnigan GCQ Files");
  EXPECT_TRUE(ok->isEnabled());
  // Control 1472 takes the ion count, which must turn up in NIONS, in DEFNIONS and as the last
  // number of the definition.
  find_control_as<QLineEdit>(&dialog, 1472)->setText(QStringLiteral("30000"));
  ok->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  struct Case {
    const char* key;
    const char* value;
  };
  // The format is number 4, so its definition goes under that number padded to three digits,
  // DEFINSTRMNT004. Direction 0 and type 1 are the ion trap's pair, giving "0 1 30000".
  const Case cases[] = {
      {"INFILE", "4"},     {"SCANDIR", "0"},      {"INSTYPE", "1"},
      {"NIONS", "30000"},  {"DEFINFILE", "4"},    {"DEFSCANDIR", "0"},
      {"DEFINSTYPE", "1"}, {"DEFNIONS", "30000"}, {"DEFINSTRMNT004", "0 1 30000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(read_key(ini, c.key), c.value);
  }
}

TEST_F(InstrumentDialogTest, FromThePageOkLeavesTheCurrentInstrument) {
  InstrumentDialog dialog(nullptr, ini.c_str(), 1);
  find_control_as<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(read_key(ini, "INFILE"), "<missing>");
  // The preselected NetCDF format is number 2, and its untouched defaults are written out as a
  // full definition.
  EXPECT_EQ(read_key(ini, "DEFINSTRMNT002"), "0 0 50000");
}

TEST_F(InstrumentDialogTest, TheRightMarginEqualsTheLeftWithAndWithoutDetails) {
  InstrumentDialog dialog(nullptr, ini.c_str(), 1);
  auto* list = find_control(&dialog, 1152);
  auto* details = find_control(&dialog, 1473);
  const int left = list->geometry().left();
  // QRect::right() is the last column inside the rectangle, hence the + 1. With left 10 and width
  // 200, right() is 209, the edge is 210 and the dialog must be 220 wide.
  EXPECT_EQ(dialog.width() - (list->geometry().right() + 1), left);
  // Button 1474 opens the details and 1475 closes them; the margin is measured against whichever
  // control is then the rightmost.
  find_control_as<QPushButton>(&dialog, 1474)->click();
  EXPECT_TRUE(details->isVisibleTo(&dialog));
  EXPECT_EQ(dialog.width() - (details->geometry().right() + 1), left);
  find_control_as<QPushButton>(&dialog, 1475)->click();
  EXPECT_FALSE(details->isVisibleTo(&dialog));
  EXPECT_EQ(dialog.width() - (list->geometry().right() + 1), left);
}

}  // namespace
