// Tests of the INI bindings of dialog controls: integers by control kind, texts, reals and the
// choice tables with their default entries.
#include "main/shell/settings/settings_binding.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/engine/input/data_file_types.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/settings/settings_choices.h"
#include "main/shell/tests/shell_widget_fixture.h"

namespace {

// Drives the functions that move values between INI keys and dialog controls, in both directions.
// The fixture puts one control of each tested kind on a plain widget and gives it an id, and the
// bindings find the control by that id. A test writes a key or sets a control, calls a binding,
// then checks the control, the returned value and the stored text. The last test needs no widgets:
// it compares the data format table with the engine's own type names.
constexpr int kEdit = 10;
constexpr int kCheck = 11;
constexpr int kCombo = 12;
constexpr int kList = 13;

class SettingsBindingTest : public ShellWidgetFixture {
 protected:
  SettingsBindingTest() : ShellWidgetFixture("kelvo.ini") {}
  void SetUp() override {
    ShellWidgetFixture::SetUp();
    // The id has to be set before a binding can find the control. The dialog is the Qt parent and
    // deletes the four controls.
    set_control_id(edit = new QLineEdit(&dialog), kEdit);
    set_control_id(check = new QCheckBox(&dialog), kCheck);
    set_control_id(combo = new QComboBox(&dialog), kCombo);
    set_control_id(list = new QListWidget(&dialog), kList);
  }

  QWidget dialog;
  QLineEdit* edit = nullptr;
  QCheckBox* check = nullptr;
  QComboBox* combo = nullptr;
  QListWidget* list = nullptr;
};

TEST_F(SettingsBindingTest, IntegersShowAsTextOrCheckStateAndAreWrittenBack) {
  write("A", "-17");
  // The key exists, so its -17 wins over the default 5. Key B below is absent, so its default 1
  // checks the box.
  EXPECT_EQ(read_int_to_control(&dialog, ini.c_str(), kMainSection, "A", kEdit, 5), -17);
  EXPECT_EQ(edit->text(), QStringLiteral("-17"));
  EXPECT_EQ(read_int_to_control(&dialog, ini.c_str(), kMainSection, "B", kCheck, 1), 1);
  EXPECT_TRUE(check->isChecked());
  // Without a section the default shows, whatever the file holds.
  EXPECT_EQ(read_int_to_control(&dialog, ini.c_str(), nullptr, "A", kEdit, 5), 5);
  EXPECT_EQ(edit->text(), QStringLiteral("5"));

  struct Case {
    const char* text;
    int written;
  };
  // The leading number counts: "12x" gives 12. Text without a number gives 0, and that 0 is
  // written rather than the key being skipped.
  const Case cases[] = {{"42", 42}, {"-3", -3}, {"abc", 0}, {"", 0}, {"12x", 12}};
  for (const Case& c : cases) {
    edit->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(write_int_from_control(&dialog, ini.c_str(), kMainSection, "C", kEdit), c.written);
    EXPECT_EQ(read_key(ini, "C"), std::to_string(c.written)) << c.text;
  }
  check->setChecked(false);
  EXPECT_EQ(write_int_from_control(&dialog, ini.c_str(), kMainSection, "D", kCheck), 0);
  EXPECT_EQ(read_key(ini, "D"), "0");
  // No control has the id 99, so the result is -1 and the key is not created.
  EXPECT_EQ(write_int_from_control(&dialog, ini.c_str(), kMainSection, "E", 99), -1);
  EXPECT_EQ(read_key(ini, "E"), "<missing>");
}

TEST_F(SettingsBindingTest, AStoredChoiceSelectsItsNameAndAnUnknownOneTheDefault) {
  // The names must be in the combo box before a stored value can select one of them.
  add_choice_names(&dialog, kCombo, kScanDirectionChoices);
  struct Case {
    const char* stored;  // null: no key
    int default_index;
    const char* shown;
  };
  // A stored text that matches no table value, such as "7", "+1" or "01", falls back to the
  // default index: "7" with index 2 shows the third name, High to Low.
  const Case cases[] = {
      {"1", 2, "Low to High"}, {"-1", 0, "High to Low"},    {"7", 2, "High to Low"},
      {nullptr, 0, "None"},    {nullptr, 5, "High to Low"},  // index n + 2: value "-1"
      {"+1", 0, "None"},       {"01", 2, "High to Low"},     // the exact text only
  };
  for (const Case& c : cases) {
    write("SCANDIR", c.stored);
    select_choice_from_ini(&dialog, kMainSection, "SCANDIR", kCombo, kScanDirectionChoices,
                           c.default_index);
    EXPECT_EQ(combo->currentText().toStdString(), c.shown) << (c.stored ? c.stored : "none");
  }
}

TEST_F(SettingsBindingTest, TheSelectedNameWritesItsValueAndNoSelectionWritesNothing) {
  add_choice_names(&dialog, kList, kSensitivityChoices);
  list->setCurrentRow(3);
  EXPECT_EQ(write_choice_to_ini(&dialog, kMainSection, "SENSIT", kList, kSensitivityChoices), 3);
  EXPECT_EQ(read_key(ini, "SENSIT"), "3");
  // Row -1 clears the selection of a Qt list, which gives the case of nothing to write.
  list->setCurrentRow(-1);
  EXPECT_EQ(write_choice_to_ini(&dialog, kMainSection, "OTHER", kList, kSensitivityChoices), -1);
  EXPECT_EQ(read_key(ini, "OTHER"), "<missing>");
  // An entry whose name the table lacks behaves like no selection: -1 is returned and no key is
  // written.
  combo->addItem(QStringLiteral("not in the table"));
  combo->setCurrentIndex(0);
  EXPECT_EQ(write_choice_to_ini(&dialog, kMainSection, "OTHER", kCombo, kSensitivityChoices), -1);
  EXPECT_EQ(read_key(ini, "OTHER"), "<missing>");
}

TEST_F(SettingsBindingTest, RealsAreParsedAndFormatted) {
  struct Case {
    const char* text;
    bool found;
    double value;
  };
  const Case cases[] = {{"1.25", true, 1.25}, {"", false, 0}, {"x", false, 0}, {"3 ", true, 3}};
  for (const Case& c : cases) {
    edit->setText(QString::fromLatin1(c.text));
    // Starting from -1 shows that a failed parse sets the value to 0 instead of leaving it alone.
    double value = -1;
    EXPECT_EQ(read_double_from_control(&dialog, kEdit, &value), c.found) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
  // Three decimals round 0.3514 to 0.351.
  write_double_to_control(&dialog, kEdit, 0.3514, "%.3f");
  EXPECT_EQ(edit->text(), QStringLiteral("0.351"));
}

TEST_F(SettingsBindingTest, TextsMoveAsTheyStand) {
  write("LIB", "/x/My Lib.MSL");
  read_text_to_control(&dialog, ini.c_str(), kMainSection, "LIB", kEdit, "dazido.msl");
  EXPECT_EQ(edit->text(), QStringLiteral("/x/My Lib.MSL"));
  // Without a section the default shows, although the file still holds the other path.
  read_text_to_control(&dialog, ini.c_str(), nullptr, "LIB", kEdit, "dazido.msl");
  EXPECT_EQ(edit->text(), QStringLiteral("dazido.msl"));
  edit->setText(QStringLiteral("abc 12"));
  std::string copy;
  write_text_from_control(&dialog, ini.c_str(), kMainSection, "T", kEdit, &copy);
  EXPECT_EQ(copy, "abc 12");
  EXPECT_EQ(read_key(ini, "T"), "abc 12");
}

TEST(SettingsChoicesTest, TheFormatTableNamesEveryDataFileTypeInTypeOrder) {
  // The loop below indexes the table by type, so a differing length must stop the test first.
  ASSERT_EQ(kDataFileFormatChoices.n, kDataFileTypeCount);
  for (int type = 0; type < kDataFileTypeCount; ++type) {
    EXPECT_STREQ(kDataFileFormatChoices.name(type), data_file_type_name(type));
    // A type's index in the table and its stored value must be the same number, so inserting a
    // format in the middle of the table breaks this.
    EXPECT_EQ(std::stoi(kDataFileFormatChoices.value(type)), type);
  }
}

}  // namespace
