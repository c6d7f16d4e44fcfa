// The questions of library editing as a user answers them: the choice dialogs, CHANGE_ID with its
// two records, WHATSPSAVE and the RI calibration editor.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/libraries/dialogs/calibration_editor_dialog.h"
#include "main/libraries/dialogs/change_id_dialog.h"
#include "main/libraries/dialogs/choice_dialogs.h"
#include "platform/recording_user_interface.h"

namespace {

// Runs the editing dialogs under a real application with a recording user interface in place of
// the normal one, so messages are collected instead of shown. Modal dialogs are answered by a
// timer set before the call that opens them, since that call returns only when the dialog ends.
// Dialogs whose state is examined are built directly and shown without a modal loop. Some tests
// also save a screenshot along the way.
class EditingDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    auto owned = std::make_unique<platform::RecordingUserInterface>();
    // The raw pointer is kept because the ownership moves into the installed interface; it is good
    // only until TearDown puts the previous one back.
    ui = owned.get();
    previous_ = platform::install_user_interface(std::move(owned));
  }
  void TearDown() override { platform::install_user_interface(std::move(previous_)); }

  // Clicks a check box on its box, as a user does.
  static void click_box(QWidget* dialog, int id) {
    // The click goes near the left edge, where the indicator is. The middle of a wide check box
    // can lie beyond its text, where Qt does not take the click.
    QWidget* box = find_control(dialog, id);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  }

  // Clicks the button of the modal dialog that runs next.
  static void click_when_shown(int id) {
    // A zero timer fires only once an event loop runs, here the dialog's own, so this must be
    // called before the dialog is run.
    QTimer::singleShot(0, [id] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      auto* button = find_control_as<QPushButton>(dialog, id);
      ASSERT_NE(button, nullptr);
      QTest::mouseClick(button, Qt::LeftButton);
    });
  }

  platform::RecordingUserInterface* ui = nullptr;

 private:
  std::unique_ptr<platform::UserInterface> previous_;
};

TEST_F(EditingDialogsTest, ChoiceButtonsGiveTheirAnswers) {
  struct Case {
    bool add;
    int button;
    int answer;
  } cases[] = {
      {false, kChoiceCompoundButton, 2}, {false, kChoiceSpectrumButton, 1}, {false, 2, 0},
      {true, kChoiceSpectrumButton, 1},  {true, kChoiceCompoundButton, 2},  {true, 2, 0},
  };
  // The two dialogs are to agree: the compound button gives 2, the spectrum button 1 and button 2,
  // the cancel, 0.
  for (const Case& c : cases) {
    click_when_shown(c.button);
    EXPECT_EQ(
        c.add ? run_add_spectrum_choice_dialog(nullptr, true) : run_edit_choice_dialog(nullptr),
        c.answer)
        << c.add << " " << c.button;
  }
  // Built with false, where the loop above passed true: the spectrum choice is then greyed, and
  // Escape answers like the cancel button.
  std::unique_ptr<ChoiceDialog> add(make_add_spectrum_choice_dialog(nullptr, false));
  add->show();
  EXPECT_FALSE(find_control(add.get(), kChoiceSpectrumButton)->isEnabled());
  QTest::keyClick(add.get(), Qt::Key_Escape);
  EXPECT_EQ(add->answer(), 0);
  testing_support::save_screenshot(*add, "ADDINGCHOICE1");
  std::unique_ptr<ChoiceDialog> edit(make_edit_choice_dialog(nullptr));
  edit->show();
  testing_support::save_screenshot(*edit, "ADDINGCHOICE");
}

TEST_F(EditingDialogsTest, ChangeIdShowsBothRecordsAndAnswersByButton) {
  IdDialogRecord ids;
  ids.first = "NAME: Formaldehyde\r\nCASNO: 50-00-0\r\n";
  ids.second = "NAME:Methanal\r\nCASNO:50000\r\n";
  ChangeIdDialog dialog(nullptr, ids);
  dialog.show();
  auto* library = find_control_as<QPlainTextEdit>(&dialog, kLibraryRecordEdit);
  auto* added = find_control_as<QPlainTextEdit>(&dialog, kNewRecordEdit);
  // The text is taken from what the viewport paints, not from the edit's document, so a record
  // that is set but not visible would fail.
  const QString shown_library = testing_support::painted_text_in(
      testing_support::painted_texts(*library->viewport()), library->viewport()->rect());
  const QString shown_added = testing_support::painted_text_in(
      testing_support::painted_texts(*added->viewport()), added->viewport()->rect());
  EXPECT_TRUE(shown_library.contains("Formaldehyde")) << shown_library.toStdString();
  EXPECT_TRUE(shown_added.contains("Methanal")) << shown_added.toStdString();
  testing_support::save_screenshot(dialog, "CHANGE_ID");
  // Each button gets a fresh modal run with the same two records, as a run ends with its first
  // answer.
  for (auto [button, answer] :
       {std::pair{kAddReplicateButton, kDuplicateReplicate},
        std::pair{kChangeIdButton, kDuplicateNewCompound}, std::pair{2, kDuplicateCancel}}) {
    click_when_shown(button);
    EXPECT_EQ(run_change_id_dialog(nullptr, ids), answer);
  }
}

TEST_F(EditingDialogsTest, SpectrumChoiceTakesTheCheckedRadio) {
  SpectrumChoiceDialog dialog(nullptr);
  dialog.show();
  EXPECT_TRUE(find_control_as<QRadioButton>(&dialog, kExtractedSpectrumRadio)->isChecked());
  testing_support::save_screenshot(dialog, "WHATSPSAVE");
  // OK without touching a radio answers for the one checked at the start, the extracted spectrum,
  // with 1.
  QTest::mouseClick(find_control(&dialog, 1), Qt::LeftButton);
  EXPECT_EQ(dialog.answer(), 1);
  // click_when_shown presses only one button; here the radio has to be changed first, inside the
  // same modal run.
  QTimer::singleShot(0, [] {
    QWidget* shown = QApplication::activeModalWidget();
    ASSERT_NE(shown, nullptr);
    find_control_as<QRadioButton>(shown, kLibrarySpectrumRadio)->click();
    QTest::mouseClick(find_control(shown, 1), Qt::LeftButton);
  });
  EXPECT_EQ(run_spectrum_choice_dialog(nullptr), 2);
  click_when_shown(2);
  EXPECT_EQ(run_spectrum_choice_dialog(nullptr), 0);
}

TEST_F(EditingDialogsTest, CalibrationEditorWritesTheFieldsItShows) {
  LibraryRecordFields fields;
  // The fields are text as the record holds it, with leading blanks. The peak " 69 2" is m/z 69
  // with abundance 2, which the dialog splits over two edits.
  fields.ri = " 1200";
  fields.calib = " 0";
  fields.peak = " 69 2";
  {
    CalibrationEditorDialog dialog(nullptr, fields);
    dialog.show();
    auto* calibration = find_control_as<QCheckBox>(&dialog, kUseForCalibrationBox);
    EXPECT_FALSE(calibration->isChecked());
    EXPECT_TRUE(calibration->isEnabled());
    EXPECT_TRUE(find_control_as<QCheckBox>(&dialog, kRequirePeakBox)->isChecked());
    EXPECT_EQ(find_control_as<QLineEdit>(&dialog, kPeakMzEdit)->text(), "69");
    testing_support::save_screenshot(dialog, "CALIBRATION_EDITOR");
    // Switching the peak off and on keeps its texts; an abundance above 100 refuses OK.
    click_box(&dialog, kRequirePeakBox);
    EXPECT_FALSE(find_control(&dialog, kPeakMzEdit)->isEnabled());
    click_box(&dialog, kRequirePeakBox);
    EXPECT_EQ(find_control_as<QLineEdit>(&dialog, kPeakAbundanceEdit)->text(), "2");
    // 101 is the first whole number above the limit of 100. The 5 that follows must enable OK
    // again, or the click on it below would do nothing.
    find_control_as<QLineEdit>(&dialog, kPeakAbundanceEdit)->setText("101");
    EXPECT_FALSE(find_control(&dialog, 1)->isEnabled());
    find_control_as<QLineEdit>(&dialog, kPeakAbundanceEdit)->setText("5");
    click_box(&dialog, kUseForCalibrationBox);
    QTest::mouseClick(find_control(&dialog, 1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // The RI comes back with four decimals, and the peak carries the abundance typed last, 5 in
  // place of 2.
  EXPECT_EQ(fields.ri, "1200.0000");
  EXPECT_EQ(fields.calib, " 1");
  EXPECT_EQ(fields.peak, " 69 5");

  // An empty RI: the box is unchecked and greyed, and OK stores 0 and " 0".
  fields.ri.clear();
  // The record still says it calibrates, so the unchecked box below shows that the missing RI
  // outweighs the flag.
  fields.calib = " 1";
  {
    CalibrationEditorDialog dialog(nullptr, fields);
    dialog.show();
    auto* calibration = find_control_as<QCheckBox>(&dialog, kUseForCalibrationBox);
    EXPECT_FALSE(calibration->isChecked());
    EXPECT_FALSE(calibration->isEnabled());
    QTest::mouseClick(find_control(&dialog, 1), Qt::LeftButton);
  }
  // Padded to eight characters: "0.0000" has six and gets two blanks, while "1200.0000" above has
  // nine and gets none.
  EXPECT_EQ(fields.ri, "  0.0000");
  EXPECT_EQ(fields.calib, " 0");
  {
    // Opens on the fields just written, so the stored zero RI and flag are read back as "not used
    // for calibration".
    CalibrationEditorDialog dialog(nullptr, fields);
    EXPECT_FALSE(find_control_as<QCheckBox>(&dialog, kUseForCalibrationBox)->isChecked());
  }
}

TEST_F(EditingDialogsTest, CalibrationWithoutAnRiIsRefused) {
  LibraryRecordFields fields;
  fields.ri = " 5";
  fields.calib = " 1";
  CalibrationEditorDialog dialog(nullptr, fields);
  dialog.show();
  ASSERT_TRUE(find_control_as<QCheckBox>(&dialog, kUseForCalibrationBox)->isChecked());
  // An RI that reads 0 while the record calibrates; the edit's notification is held back, as
  // the box would be unchecked by it.
  auto* ri = find_control_as<QLineEdit>(&dialog, kCalibrationRiEdit);
  {
    const QSignalBlocker quiet(ri);
    // A lone point contains no digits and so reads as 0, yet the box is not empty.
    ri->setText(".");
  }
  QTest::mouseClick(find_control(&dialog, 1), Qt::LeftButton);
  // Refusal means three things together: the dialog stays open, exactly one message appears, and
  // the caller's fields keep " 5", so nothing is written before the check has passed.
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(ui->message_texts(), std::vector<std::string>{"Illegal value in the RI field"});
  EXPECT_EQ(ui->events.back().caption, "KELVO: Error");
  EXPECT_EQ(fields.ri, " 5");
}

}  // namespace
