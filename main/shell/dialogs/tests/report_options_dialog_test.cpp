// Tests of the report print options: the report kind's form, OK storing the switches, the orders
// and the laboratory header, Cancel storing nothing, and the columns following their switch.
#include "main/shell/dialogs/report_options_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <functional>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/shell/dialogs/column_order_editor.h"
#include "main/shell/tests/shell_widget_fixture.h"
#include "platform/recording_common_dialogs.h"

namespace {

// Checks how the report options dialog takes its settings from the ini file and what it writes
// back. A test fills the file with store(), which has to come before the dialog is built, then
// run() opens the dialog and lets the test's function work the controls, and read_key() shows what
// reached the file. Where only enabled states or the help call matter, the dialog is built without
// being run.
class ReportOptionsDialogTest : public ShellWidgetFixture {
 protected:
  // Runs the dialog, doing `act` on it once it is up; the dialog's answer.
  int run(int parameter, const std::function<void(ReportOptionsDialog&)>& act) {
    ReportOptionsDialog dialog(nullptr, parameter);
    // The timer fires once exec() is processing events, so act meets an open dialog. The function
    // must close the dialog itself, because exec() does not return before that.
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    return dialog.exec();
  }
  static void click(QWidget& dialog, int id) {
    find_control_as<QAbstractButton>(&dialog, id)->click();
  }
};

TEST_F(ReportOptionsDialogTest, OkStoresTheSwitchesAndOrdersOfTheReportKind) {
  struct Case {
    const char* report;
    const char* form;
    bool signal_to_noise_box;
    const char* stored_sn;
  };
  // A missing PRINTREPORT behaves like 0. Only the form for 1 has the signal-to-noise box, and the
  // form without it writes PRINTSN as 0 although 1 was stored.
  const Case cases[] = {
      {"PRINTREPORT=0\r\n", "PRINTOPT", false, "0"},
      {"", "PRINTOPT", false, "0"},
      {"PRINTREPORT=1\r\n", "PRINTOPT1", true, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // The order 20 lies outside the match columns 0 to 11, so the dialog falls back to the full
    // list and OK writes all twelve. PRINTBLA is left out on purpose to show that its box starts
    // checked and is stored as 1.
    store(std::string(c.report) +
          "PRINTSN=1\r\nPRINTBEST=0\r\nELUENTPRINT=3 4\r\nMATCHPRINT=20\r\n");
    const int answer = run(0, [&](ReportOptionsDialog& dialog) {
      EXPECT_EQ(dialog.objectName().toStdString(), c.form);
      EXPECT_EQ(find_control(&dialog, kPrintSignalToNoiseBox) != nullptr, c.signal_to_noise_box);
      EXPECT_FALSE(find_control_as<QCheckBox>(&dialog, kPrintBestHitsBox)->isChecked());
      EXPECT_TRUE(find_control_as<QCheckBox>(&dialog, kPrintMoreBox)->isChecked());
      // Row 0 holds column 3 of the stored order "3 4"; moving it down one place gives the "4 3"
      // expected below.
      find_control_as<QListWidget>(&dialog, kColumnOrder)->setCurrentRow(0);
      click(dialog, kMoveColumnDown);
      if (c.signal_to_noise_box)
        testing_support::save_screenshot(dialog, QStringLiteral("PRINTOPT1"));
      else
        testing_support::save_screenshot(dialog, QStringLiteral("PRINTOPT"));
      click(dialog, kPrintOptionsOk);
    });
    EXPECT_EQ(answer, kPrintOptionsOkAnswer);
    EXPECT_EQ(read_key(ini, "PRINTSN"), c.stored_sn);
    EXPECT_EQ(read_key(ini, "PRINTBEST"), "0");
    EXPECT_EQ(read_key(ini, "PRINTBLA"), "1");
    EXPECT_EQ(read_key(ini, "ELUENTPRINT"), "4 3");
    EXPECT_EQ(read_key(ini, "MATCHPRINT"), "0 1 2 3 4 5 6 7 8 9 10 11");
  }
}

TEST_F(ReportOptionsDialogTest, TheLaboratoryReportKeepsItsHeaderTexts) {
  store("PRINTREPORT=1\r\nORGANIZATION=Lab A\r\nCHEMIST=R. Roe\r\n");
  const int answer = run(1, [](ReportOptionsDialog& dialog) {
    EXPECT_EQ(find_control_as<QLineEdit>(&dialog, kOrganizationField)->text(),
              QStringLiteral("Lab A"));
    EXPECT_EQ(find_control_as<QLineEdit>(&dialog, kDivisionField)->text(), QString());
    // Parameter 1 opens the editor on the match columns.
    EXPECT_EQ(dialog.editor()->shown_list(), kMatchColumns);
    // Of the four header texts, two are typed here and two left as loaded. OK must write the new
    // ones and keep the others unchanged.
    find_control_as<QLineEdit>(&dialog, kDivisionField)->setText(QStringLiteral("Water"));
    find_control_as<QLineEdit>(&dialog, kOperatorField)->setText(QStringLiteral("J. Doe"));
    click(dialog, kPrintOptionsOk);
  });
  EXPECT_EQ(answer, kPrintOptionsOkAnswer);
  EXPECT_EQ(read_key(ini, "ORGANIZATION"), "Lab A");
  EXPECT_EQ(read_key(ini, "DIVISION"), "Water");
  EXPECT_EQ(read_key(ini, "CHEMIST"), "R. Roe");
  EXPECT_EQ(read_key(ini, "OPERATOR"), "J. Doe");
}

TEST_F(ReportOptionsDialogTest, CancelAndEscapeStoreNothing) {
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape);
    // PRINTBEST is not stored, so a write on the way out would show up as something other than
    // "<missing>".
    store("PRINTSN=1\r\nELUENTPRINT=3\r\n");
    const int answer = run(0, [&](ReportOptionsDialog& dialog) {
      // Removing the column gives the dialog a pending change; without it an unchanged ELUENTPRINT
      // would prove little.
      click(dialog, kRemoveColumn);
      if (escape)
        dialog.reject();
      else
        click(dialog, kPrintOptionsCancel);
    });
    EXPECT_EQ(answer, kPrintOptionsCancelAnswer);
    EXPECT_EQ(read_key(ini, "PRINTSN"), "1");
    EXPECT_EQ(read_key(ini, "ELUENTPRINT"), "3");
    EXPECT_EQ(read_key(ini, "PRINTBEST"), "<missing>");
  }
}

TEST_F(ReportOptionsDialogTest, TheColumnsFollowTheAdditionalInformationSwitch) {
  const int columns[] = {kAddColumn,        kRemoveColumn, kMoveColumnUp,         kMoveColumnDown,
                         kColumnCatalogue,  kColumnOrder,  kShowComponentColumns, kShowMatchColumns,
                         kColumnDescription};
  store("PRINTBLA=0\r\nELUENTPRINT=3 4\r\n");
  // The constructor alone has to apply PRINTBLA=0 to the column controls, as the dialog is never
  // run here.
  ReportOptionsDialog dialog(nullptr, 0);
  for (int id : columns) EXPECT_FALSE(find_control(&dialog, id)->isEnabled()) << id;
  click(dialog, kPrintMoreBox);
  for (int id : {kRemoveColumn, kAddColumn, kMoveColumnDown, kColumnCatalogue, kColumnOrder,
                 kShowComponentColumns, kShowMatchColumns, kColumnDescription})
    EXPECT_TRUE(find_control(&dialog, id)->isEnabled()) << id;
  EXPECT_FALSE(find_control(&dialog, kMoveColumnUp)->isEnabled());  // the first entry is selected
  // Switching off again must disable the whole group, including the buttons that the selected row
  // had enabled.
  click(dialog, kPrintMoreBox);
  for (int id : columns) EXPECT_FALSE(find_control(&dialog, id)->isEnabled()) << id;
}

TEST_F(ReportOptionsDialogTest, HelpOpensItsTopic) {
  // The recorder replaces the common dialogs before Help is clicked, so the request is noted
  // instead of opening a help window.
  platform::RecordingCommonDialogs& dialogs = platform::install_recording_common_dialogs();
  store("");
  ReportOptionsDialog dialog(nullptr, 0);
  click(dialog, kPrintOptionsHelp);
  // The size check is fatal because the next lines index the first call.
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].kind, platform::DialogCall::ShowHelp);
  EXPECT_EQ(dialogs.calls[0].topic, 1066);
  platform::install_common_dialogs(nullptr);
}

}  // namespace
