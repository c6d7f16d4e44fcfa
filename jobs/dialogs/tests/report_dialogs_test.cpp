// The Generate Report dialog and the report column chooser, driven through GenerateReport and
// clicked as a user clicks them.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/fields_option_dialog.h"
#include "jobs/dialogs/gen_report_dialog.h"
#include "jobs/dialogs/query_list_box.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/shown_dialogs_test.h"
#include "jobs/services/build_report.h"
#include "jobs/services/job_strings.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/recording_common_dialogs.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/scoped_environment.h"
#include "platform/testing/temp_dir.h"

namespace report_dialogs_test {

using testing_support::checked;
using testing_support::click_control;
using testing_support::DialogActs;

// Types over the old content through key events, so the field's own input handling takes part. The
// field must be enabled, as a disabled widget takes no keys. An empty `text` sends none and leaves
// the old content in place. The ASSERT ends only this helper; the calling act goes on.
void type_into(QDialog& dialog, int id, const std::string& text) {
  auto* edit = find_control_as<QLineEdit>(&dialog, id);
  ASSERT_NE(edit, nullptr) << id;
  edit->selectAll();
  QTest::keyClicks(edit, QString::fromLatin1(text.c_str()));
}

// Two blocks, the first with two hits and the second with one. A report of all hits thus has the
// header and three lines, and a report of the first hit of each has the header and two.
const char* const kResult =
    "**********\r\n|SC1|RT1.5\r\n|CA1-1|NAa\r\n\r\n|CA1-2|NAb\r\n\r\n"
    "**********\r\n|SC2|RT2.5\r\n|CA2-1|NAc\r\n\r\n";

// Counts line ends, so a last line without one would not be counted.
std::size_t line_count(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Each test drives GenerateReport on a small result file, with a profile that names old.txt as the
// report and asks for all hits. old.txt itself is not created, so its existence or its length
// afterwards shows what the dialog wrote. The acts run while GenerateReport is waiting on the
// dialog, and the profile is read once it has returned.
class GenReportTest : public testing_support::ShownDialogsTest {
 protected:
  void SetUp() override {
    ShownDialogsTest::SetUp();
    result = dir.write("RUN1.FIN", kResult);
    // The key HitsReort must be spelled just as the dialog reads and stores it.
    ini = dir.write("settings.ini", "[DA-ZIDO PARMS]\r\nReportFile=" + dir.file("old.txt") +
                                        "\r\n[Setting]\r\nReportAllHits=1\r\nHitsReort=4\r\n");
  }
  void TearDown() override {
    ShownDialogsTest::TearDown();
    platform::install_common_dialogs(nullptr);
  }
  // A missing key reads as "-", which differs from an empty value.
  std::string key(const char* section, const char* name) const {
    return platform::profile_read_string(ini, section, name, "-");
  }
  testing_support::TempDir dir;
  std::string result, ini;
};

TEST_F(GenReportTest, GenerateWritesTheReportAndStoresTheChoices) {
  QString shown_result, shown_report;
  bool hits_enabled_before = true, hits_enabled_after = false;
  DialogActs acts({[&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Generate Report");
    // Reads what the field paints, so only the visible part of a long path is seen. That is why
    // the checks below look just for the file name.
    shown_result = testing_support::painted_text(*find_control(&dialog, kResultFileEdit));
    shown_report = testing_support::painted_text(*find_control(&dialog, kReportFileEdit));
    EXPECT_TRUE(checked(dialog, kReportAllHitsBox));
    EXPECT_TRUE(checked(dialog, kAppendReportBox));
    EXPECT_FALSE(find_control(&dialog, kReportOptionsButton)->isVisible());
    // The number of hits can be edited only while "all hits" is off, so the box must be cleared
    // before anything is typed into that field.
    hits_enabled_before = find_control(&dialog, kFirstHitsEdit)->isEnabled();
    click_control(dialog, kReportAllHitsBox);
    hits_enabled_after = find_control(&dialog, kFirstHitsEdit)->isEnabled();
    type_into(dialog, kFirstHitsEdit, "1");
    type_into(dialog, kReportFileEdit, dir.file("new.txt"));
    // The box starts ticked, so this click turns appending off.
    click_control(dialog, kAppendReportBox);
    click_control(dialog, 1);
  }});
  // The names shown are checked only after this call, when the act has filled them in.
  GenerateReport(nullptr, ini.c_str(), result.c_str());
  EXPECT_TRUE(shown_result.contains("RUN1.FIN"));
  EXPECT_TRUE(shown_report.contains("old.txt"));
  EXPECT_FALSE(hits_enabled_before);
  EXPECT_TRUE(hits_enabled_after);
  EXPECT_EQ(line_count(dir.read("new.txt")), 3u);  // the header and the first hit of each
  EXPECT_EQ(key("DA-ZIDO PARMS", "ReportFile"), dir.file("new.txt"));
  EXPECT_EQ(key("Setting", "ReportAllHits"), "0");
  EXPECT_EQ(key("Setting", "HitsReort"), "1");
}

TEST_F(GenReportTest, CancelWritesNothingAndBadHitsKeepTheDialogOpen) {
  DialogActs cancel({[&](QDialog& dialog) { click_control(dialog, 2); }});
  GenerateReport(nullptr, ini.c_str(), result.c_str());
  // Cancel must not even create an empty report. The second half of the test also relies on this,
  // since it counts the lines of old.txt.
  EXPECT_FALSE(platform::file_exists(dir.file("old.txt")));
  EXPECT_EQ(key("Setting", "HitsReort"), "4");

  bool stayed = false;
  DialogActs bad_hits({[&](QDialog& dialog) {
    // The cancelled run stored nothing, so the box is ticked again and this click clears it.
    click_control(dialog, kReportAllHitsBox);
    type_into(dialog, kFirstHitsEdit, "0");
    // 0 lies just below the allowed range: OK shows the message and the dialog stays, so the same
    // act can correct the number. 32000 is the upper limit and must be accepted.
    click_control(dialog, 1);
    stayed = dialog.isVisible();
    type_into(dialog, kFirstHitsEdit, "32000");
    click_control(dialog, 1);
  }});
  GenerateReport(nullptr, ini.c_str(), result.c_str());
  EXPECT_TRUE(stayed);
  EXPECT_EQ(ui->message_texts(),
            std::vector<std::string>{"Please enter an integer between 1 and 32000."});
  EXPECT_EQ(key("Setting", "HitsReort"), "32000");
  // A limit of 32000 is far more than the hits there are, so the report holds the header and all
  // three.
  EXPECT_EQ(line_count(dir.read("old.txt")), 4u);
}

TEST_F(GenReportTest, AFailedWriteSaysSoAndTheDialogStays) {
  bool stayed = false;
  DialogActs acts({[&](QDialog& dialog) {
    {
      // Room for the header, not for the lines.
      testing_support::FileSizeLimit full(brenix::CBuildReport().MakeHeaderLine().size() + 10);
      // The limit covers this click alone. It ends with the block, before Cancel is clicked and
      // the profile is read.
      click_control(dialog, 1);
    }
    // After the failure the dialog is still open, so the user could choose another file; the act
    // has to end it with Cancel.
    stayed = dialog.isVisible();
    click_control(dialog, 2);
  }});
  GenerateReport(nullptr, ini.c_str(), result.c_str());
  EXPECT_TRUE(stayed);
  // This has to be an ASSERT, because the first message is read next.
  ASSERT_EQ(ui->message_texts().size(), 1u);
  EXPECT_TRUE(ui->message_texts()[0].starts_with("A file error occurred while writing"));
  EXPECT_EQ(key("Setting", "HitsReort"), "4");  // ended with Cancel
}

TEST_F(GenReportTest, TheFileButtonAndHelpUseTheCommonDialogs) {
  platform::RecordingCommonDialogs& dialogs = platform::install_recording_common_dialogs();
  // The queued name has no extension. The dialog must add it, so the field shows chosen.txt.
  dialogs.paths.push_back(dir.file("chosen"));
  // Writes the profile anew to add the help path; the [Setting] section from SetUp is gone in this
  // test.
  dir.write("settings.ini", "[DA-ZIDO PARMS]\r\nReportFile=" + dir.file("old.txt") +
                                "\r\nPATHTOHELP=/help/i.html\r\n");
  QString shown_report;
  DialogActs acts({[&](QDialog& dialog) {
    click_control(dialog, kChooseReportFileButton);
    shown_report = find_control_as<QLineEdit>(&dialog, kReportFileEdit)->text();
    click_control(dialog, kReportHelpButton);
    click_control(dialog, 2);
  }});
  // Only the address matters, as a window handle that is not null.
  int window = 0;
  GenerateReport(&window, ini.c_str(), result.c_str());
  // The two calls are in the order of the clicks, the file choice before the help.
  ASSERT_EQ(dialogs.calls.size(), 2u);
  EXPECT_EQ(dialogs.calls[0].kind, platform::DialogCall::OpenFile);
  // The chooser starts with the bare file name, although the profile holds the full path.
  EXPECT_EQ(dialogs.calls[0].start, "old.txt");
  EXPECT_EQ(dialogs.calls[0].filters, "Report Files (*.txt);;All Files (*.*)");
  EXPECT_EQ(shown_report.toStdString(), dir.file("chosen.txt"));
  EXPECT_EQ(dialogs.calls[1].kind, platform::DialogCall::ShowHelp);
  EXPECT_EQ(dialogs.calls[1].topic, brenix::kReportHelpContext);
}

// The chooser's profile is the job library's own, in a configuration folder of the test's own,
// so that tests running at the same time do not share it.
class FieldsOptionTest : public testing_support::ShownDialogsTest {
 protected:
  // By now the member config_home has pointed XDG_CONFIG_HOME at the test's folder, so
  // config_folder() leads there. The folder must exist before store() can write the profile into
  // it.
  void SetUp() override {
    ShownDialogsTest::SetUp();
    platform::make_private_folder(platform::config_folder());
  }
  static std::string profile() {
    return platform::join_path(platform::config_folder(), brenix::kApplicationProfile);
  }
  // Writes one OptionN line for each entry, N being its place in the list, and replaces the whole
  // file. An empty vector leaves the bare section, which means no choice has been stored.
  static void store(const std::vector<std::uint32_t>& columns) {
    std::string text = "[Setting]\r\n";
    for (std::size_t k = 0; k < columns.size(); ++k)
      text +=
          platform::format_c("Option%d=%d\r\n", static_cast<int>(k), static_cast<int>(columns[k]));
    platform::replace_file_contents(profile(), text);
  }
  testing_support::TempDir config;
  // Declared after `config` because it uses that folder's path. Members are destroyed in reverse
  // order, so this one also goes before the folder it names.
  testing_support::ScopedEnvironment config_home{"XDG_CONFIG_HOME", config.path().c_str()};
  // A missing option reads as -2.
  static int stored(int k) {
    return platform::profile_read_int(profile(), "Setting", platform::format_c("Option%d", k), -2);
  }
  // The labels the list paints and whether each is checked, in list order.
  struct Shown {
    std::vector<std::string> labels;
    std::string checks;
    QString help;
  };
  // Collects what a user would see, row by row. `checks` has one character for each row, so "101"
  // means that only the second of three fields is hidden.
  static Shown shown(QDialog& dialog) {
    auto* list = dynamic_cast<CQueryListBox*>(find_control(&dialog, kFieldsList));
    Shown out;
    for (int row = 0; row < list->count(); ++row) {
      // A row outside the visible part is not painted, so each one is scrolled into view, and its
      // rectangle is taken only after the scrolling.
      list->scrollToItem(list->item(row));
      QCoreApplication::processEvents();
      const QRect rect = list->visualItemRect(list->item(row));
      out.labels.push_back(
          testing_support::painted_text_in(testing_support::painted_texts(*list->viewport()), rect)
              .toStdString());
      out.checks += list->is_checked(row) ? '1' : '0';
    }
    // Back to the top, so that a screenshot taken afterwards shows the start of the list.
    list->scrollToTop();
    out.help = find_control_as<QPlainTextEdit>(&dialog, kFieldHelpText)->toPlainText();
    return out;
  }
};

// Copies the default slots into a vector, in which the tests can replace single entries.
std::vector<std::uint32_t> default_slots() {
  std::vector<std::uint32_t> columns;
  for (std::uint32_t slot : brenix::default_column_slots()) columns.push_back(slot);
  return columns;
}

TEST_F(FieldsOptionTest, AnEmptyOrBrokenChoiceListsEveryFieldInIdOrder) {
  std::vector<std::uint32_t> twice = default_slots();
  // Slot 6 now names field 5 a second time, so field 6 is missing from the choice.
  twice[6] = brenix::column_slot(5, 150);
  std::vector<std::uint32_t> beyond = default_slots();
  // The fields have the ids 0 to 30, so 31 is one past the last.
  beyond[30] = brenix::column_slot(31, 149);
  // In all three cases the stored choice is dropped as a whole and not repaired entry by entry.
  // The hidden state 150 in `twice` must therefore leave no trace, and all 31 rows come back
  // checked.
  for (const auto& columns : {std::vector<std::uint32_t>{}, twice, beyond}) {
    store(columns);
    Shown list;
    DialogActs acts({[&](QDialog& dialog) {
      list = shown(dialog);
      testing_support::save_screenshot(dialog, "CFieldsOption");
      click_control(dialog, 2);
    }});
    choose_report_columns();
    ASSERT_EQ(list.labels.size(), 31u);
    EXPECT_EQ(list.labels.front(), "Component: Name");
    // Rows 0 to 18 are the 19 component fields and rows 19 to 30 the 12 match fields, so these two
    // rows check the border between the groups.
    EXPECT_EQ(list.labels[18], "Component: Frac. Good");
    EXPECT_EQ(list.labels[19], "Match: Expec. RT");
    EXPECT_EQ(list.labels.back(), "Match: RT-RT(lib)");
    EXPECT_EQ(list.checks, std::string(31, '1'));
    EXPECT_EQ(list.help, "Name: Chemical name of compound");
  }
}

// 149 stands for shown and 150 for hidden. The 7 in slot 0 is neither and counts as shown, while
// the 150 in slot 1 still hides its field, so the first three checks are "101". An unknown state
// does not make the choice broken.
TEST_F(FieldsOptionTest, AnUnknownStateIsShownAsShown) {
  std::vector<std::uint32_t> columns = default_slots();
  columns[0] = brenix::column_slot(0, 7);
  columns[1] = brenix::column_slot(1, 150);
  store(columns);
  Shown list;
  DialogActs acts({[&](QDialog& dialog) {
    list = shown(dialog);
    click_control(dialog, 2);
  }});
  choose_report_columns();
  EXPECT_EQ(list.checks.substr(0, 3), "101");
}

// No profile has been stored, so every field starts checked and one click on each row hides them
// all. OK stores this but keeps the dialog open, and the Cancel that ends it must not undo what
// was stored.
TEST_F(FieldsOptionTest, SavingWithEveryFieldHiddenStoresTheChoiceAndStaysOpen) {
  bool stayed = false;
  DialogActs acts({[&](QDialog& dialog) {
    auto* list = dynamic_cast<CQueryListBox*>(find_control(&dialog, kFieldsList));
    for (int row = 0; row < list->count(); ++row) {
      // The click goes to a point in the viewport, so the row has to be visible first. x 5 lies
      // within the left edge, where a click toggles the check.
      list->scrollToItem(list->item(row));
      const QRect rect = list->visualItemRect(list->item(row));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, rect.center().y()));
    }
    click_control(dialog, 1);
    stayed = dialog.isVisible();
    click_control(dialog, 2);
  }});
  choose_report_columns();
  EXPECT_TRUE(stayed);
  for (int k = 0; k < 31; ++k)
    EXPECT_EQ(stored(k), static_cast<int>(brenix::column_slot(k, 150))) << k;
}

TEST_F(FieldsOptionTest, AFieldMovedToTheTopIsStoredFirstAndListedFirstNextTime) {
  bool up_enabled_at_top = true;
  DialogActs move({[&](QDialog& dialog) {
    auto* list = dynamic_cast<CQueryListBox*>(find_control(&dialog, kFieldsList));
    list->setCurrentRow(8);  // "Scan"
    // Eight steps take row 8 to row 0. This works only if the moved field stays the current one
    // after each step. The fields it passes move down by one, which puts field 0 into slot 1.
    for (int step = 0; step < 8; ++step) click_control(dialog, kFieldUpButton);
    up_enabled_at_top = find_control(&dialog, kFieldUpButton)->isEnabled();
    click_control(dialog, 1);
  }});
  choose_report_columns();
  EXPECT_FALSE(up_enabled_at_top);
  EXPECT_EQ(stored(0), static_cast<int>(brenix::column_slot(8, 149)));
  EXPECT_EQ(stored(1), static_cast<int>(brenix::column_slot(0, 149)));
  // Saving the columns also writes this key to the same section.
  EXPECT_EQ(platform::profile_read_int(profile(), "Setting", "OutputFileName", -1), 1);
  Shown list;
  // The second run reads the profile that the first one stored, so it proves that the order
  // survives closing the dialog.
  DialogActs reopen({[&](QDialog& dialog) {
    list = shown(dialog);
    click_control(dialog, 2);
  }});
  choose_report_columns();
  ASSERT_FALSE(list.labels.empty());
  EXPECT_EQ(list.labels[0], "Component: Scan");
  EXPECT_EQ(list.labels[1], "Component: Name");
  // The help text belongs to the field now in the first row, not to the field with id 0.
  EXPECT_EQ(list.help, "Scan: Sequence number of acquired mass spectra.");
}

}  // namespace report_dialogs_test
