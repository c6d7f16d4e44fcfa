// The Spectrum Editor as a user works it: titles and controls by library kind, the peak list and
// its Replace/Add and Delete rules, and Save through the calibration editor and the CID file.
#include "main/libraries/dialogs/spectrum_editor_dialog.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/spectra/spectrum_popup.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_fonts.h"
#include "main/libraries/dialogs/calibration_editor_dialog.h"
#include "main/libraries/tests/library_edit_fixture.h"

namespace {

using library_edit_testing::LibraryEditTest;

// Works the editor through real key and mouse events on controls found by their numbers, then
// reads the library file back from the temporary folder. Each test first calls open, which writes
// a one-record library and selects that record into the shared target and spectrum; the dialog is
// built on these two, so open has to come first. The extension of the file name decides the
// library kind and with it the controls and the way Save goes. In the dialogs used here control 1
// accepts and control 2 cancels.
class SpectrumEditorTest : public LibraryEditTest {
 protected:
  static void SetUpTestSuite() {
    testing_support::TestApplication::start();
    // Qt fonts need a running application, so they are set up after the start.
    init_default_fonts();
  }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // A library of one record with peaks at m/z 41 and 69 (999), shown in the target slot.
  void open(const std::string& name, const std::string& extra_lines = {}) {
    // The extra lines go between NAME and CASNO, ahead of the peak count, where a record's
    // synonyms belong.
    open_library(target, target_list, name,
                 "NAME: Perfluoro\r\n" + extra_lines +
                     "CASNO: 311-89-7\r\nNUM PEAKS: 2\r\n(41 500) (69 999)\r\n\r\n");
    select_list_position(nullptr, target_list, target, 0, 1, spectrum);
    // With an offset of 1 slot i stands for m/z i + 1, so m/z 2001 falls into slot 2000.
    spectrum.mz_offset = 1;
  }
  // The edit is cleared first because key clicks insert at the cursor. The dialog reacts to each
  // key, so typing "69" passes through "6"; the tests look only at the state after the last key.
  void type(QWidget* dialog, int id, const char* text) {
    auto* edit = find_control_as<QLineEdit>(dialog, id);
    edit->clear();
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
};

TEST_F(SpectrumEditorTest, TitlesAndControlsFollowTheLibraryKind) {
  struct Case {
    const char* name;
    const char* title;
    bool synonyms;
    bool name_enabled;
    bool rc_enabled;
  } cases[] = {
      {"lib.CSL", "Spectrum Editor (Calibration/Standards Library)", false, true, false},
      {"lib.MSL", "Spectrum Editor (Target Library)", false, false, false},
      {"lib.ISL", "Spectrum Editor (Internal Standards Library)", false, true, true},
      {"lib.MSP", "Spectrum Editor (Simple MS File)", true, true, false},
      {"lib.txt", "Spectrum Editor", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second synonym is blank and must be dropped, and the third uses the longer tag
    // "Synonyms:", which must be read like "SYNON:". That leaves two lines in the synonym edit.
    open(c.name, "SYNON: perfluorotributylamine\r\nSYNON:  \r\nSynonyms: PFTBA\r\n");
    SpectrumEditorDialog dialog(nullptr, target, spectrum);
    // Qt reports a child of a hidden window as not visible, so the dialog must be shown before the
    // visibility checks.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), c.title);
    EXPECT_EQ(find_control(&dialog, kSynonymRadio)->isVisible(), c.synonyms);
    EXPECT_TRUE(find_control(&dialog, kNameRadio)->isVisible());
    EXPECT_EQ(find_control(&dialog, kNameEdit)->isEnabled(), c.name_enabled);
    EXPECT_EQ(find_control(&dialog, kRealConcentrationEdit)->isEnabled(), c.rc_enabled);
    // No m/z has been typed yet, so there is no peak to add, replace or delete.
    EXPECT_FALSE(find_control(&dialog, kReplaceAddButton)->isEnabled());
    EXPECT_FALSE(find_control(&dialog, kPeakDeleteButton)->isEnabled());
    // The steps below click the synonym button, which only the kind with synonyms shows.
    if (!c.synonyms) continue;
    testing_support::save_screenshot(dialog, "EDITSPECTRUM2");
    QTest::mouseClick(find_control(&dialog, kSynonymRadio), Qt::LeftButton);
    auto* synonyms = find_control_as<QPlainTextEdit>(&dialog, kSynonymEdit);
    EXPECT_TRUE(synonyms->isVisible());
    EXPECT_FALSE(find_control(&dialog, kNameEdit)->isVisible());
    EXPECT_EQ(synonyms->toPlainText(), "perfluorotributylamine\nPFTBA\n");
  }
}

TEST_F(SpectrumEditorTest, PeakEditsFollowWhatTheSlotHolds) {
  open("lib.MSP");
  std::unique_ptr<PlotView> view;
  ASSERT_NE(alloc_view_set(view, kAllocNew), nullptr);
  ASSERT_EQ(alloc_spectrum_pool(kAllocNew, view.get(), 1), 1);
  // The dialog is held by pointer so that the test can destroy it before the view it works with is
  // freed.
  auto dialog_owned = std::make_unique<SpectrumEditorDialog>(nullptr, target, spectrum, view.get());
  SpectrumEditorDialog& dialog = *dialog_owned;
  dialog.show();
  auto* popup = static_cast<SpectrumPopup*>(view->library_popup);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->dialog(), &dialog);
  EXPECT_TRUE(popup->isVisible());
  dialog.move(dialog.pos() + QPoint(30, 20));
  // QRect::bottom() is the last row inside the frame, so the popup begins on the row directly
  // below the dialog.
  EXPECT_EQ(popup->geometry().top(), dialog.frameGeometry().bottom() + 1);
  dialog.hide();
  EXPECT_FALSE(popup->isVisible());
  dialog.show();
  auto* peaks = find_control_as<QListWidget>(&dialog, kPeakList);
  ASSERT_EQ(peaks->count(), 2);
  EXPECT_EQ(peaks->item(1)->text(), " 69 \t  999");
  auto* replace = find_control_as<QPushButton>(&dialog, kReplaceAddButton);
  auto* remove = find_control_as<QPushButton>(&dialog, kPeakDeleteButton);
  type(&dialog, kEditorMzEdit, "69");
  type(&dialog, kEditorAbundanceEdit, "999");
  // The typed pair equals a peak in the list: it can be deleted, but replacing it would change
  // nothing, so that button stays off. Its line is selected as well.
  EXPECT_TRUE(remove->isEnabled());
  EXPECT_FALSE(replace->isEnabled());
  EXPECT_EQ(peaks->currentRow(), 1);
  // The same m/z with another abundance turns this round: Replace is offered, and Delete needs the
  // exact pair.
  type(&dialog, kEditorAbundanceEdit, "500");
  EXPECT_FALSE(remove->isEnabled());
  EXPECT_TRUE(replace->isEnabled());
  EXPECT_EQ(replace->text(), "&Replace");
  type(&dialog, kEditorMzEdit, "70");
  EXPECT_EQ(replace->text(), "&Add");
  // No peak lies at m/z 70, so the button offers Add and the selection is dropped.
  EXPECT_EQ(peaks->currentRow(), -1);
  // The slot 2000 is listed; the record writer, which writes slots 0 .. 1999, leaves it out.
  type(&dialog, kEditorMzEdit, "2001");
  type(&dialog, kEditorAbundanceEdit, "300");
  QTest::mouseClick(replace, Qt::LeftButton);
  ASSERT_EQ(peaks->count(), 3);
  EXPECT_EQ(peaks->item(2)->text(), " 2001 \t  300");
  // m/z 2002 would need slot 2001, one past the last that the editor accepts.
  type(&dialog, kEditorMzEdit, "2002");
  EXPECT_FALSE(replace->isEnabled());
  QTest::mouseClick(find_control(&dialog, 1), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const std::string bytes = dir.read("lib.MSP");
  // Two peaks are written although three are listed, because m/z 2001 is left out. The peak at 69
  // keeps 999: the 500 typed for it was never confirmed with Replace.
  EXPECT_NE(bytes.find("NUM PEAKS:  2 \r\n( 41  500) ( 69  999) \r\n"), std::string::npos) << bytes;
  // Selecting a line copies it into the edits; Delete takes the peak out.
  peaks->setCurrentRow(0);
  EXPECT_EQ(find_control_as<QLineEdit>(&dialog, kEditorMzEdit)->text(), "41");
  EXPECT_TRUE(remove->isEnabled());
  // Three peaks less the one at m/z 41 leave two. The accepted dialog is still a live object, so
  // its controls can be used.
  QTest::mouseClick(remove, Qt::LeftButton);
  EXPECT_EQ(peaks->count(), 2);
  // The editor ended: its popup goes with it.
  EXPECT_EQ(view->library_popup, nullptr);
  // The dialog goes first, then the spectrum pool, then the view set, so nothing is freed while
  // something still uses it.
  dialog_owned.reset();
  alloc_spectrum_pool(kAllocFree, view.get(), 1);
  alloc_view_set(view, kAllocFree);
}

TEST_F(SpectrumEditorTest, ACalibrationLibrarySavesThroughTheCalibrationEditor) {
  open("lib.CSL");
  SpectrumEditorDialog dialog(nullptr, target, spectrum);
  dialog.show();
  // The click on Save opens a modal dialog and returns only when that one closes. The timer is
  // therefore queued beforehand and fires inside the modal dialog's own event loop.
  QTimer::singleShot(0, [] {
    QWidget* calibration = QApplication::activeModalWidget();
    ASSERT_NE(calibration, nullptr);
    EXPECT_EQ(calibration->objectName(), "CALIBRATION_EDITOR");
    QTest::mouseClick(find_control(calibration, 2), Qt::LeftButton);
  });
  QTest::mouseClick(find_control(&dialog, 1), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());  // Cancel there keeps the editor open
  // Read after the cancelled attempt and before the accepted one, so the later comparison shows
  // the effect of the second Save alone.
  const std::string before = dir.read("lib.CSL");
  QTimer::singleShot(0, [] {
    QWidget* calibration = QApplication::activeModalWidget();
    ASSERT_NE(calibration, nullptr);
    QTest::mouseClick(find_control(calibration, 1), Qt::LeftButton);
  });
  QTest::mouseClick(find_control(&dialog, 1), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const std::string bytes = dir.read("lib.CSL");
  EXPECT_NE(bytes, before);
  // Accepting the calibration editor also fills the retention index of the record in memory, not
  // just the file.
  EXPECT_EQ(QString::fromLatin1(target.fields.ri.c_str()).trimmed(), "0.0000");
  EXPECT_NE(bytes.find("CALIB: 0\r\n"), std::string::npos) << bytes;
}

TEST_F(SpectrumEditorTest, ANewIdInAnMslLibraryAsksForTheCompoundEditor) {
  open("lib.MSL");
  // The CID file has the library's name with another extension, and its one record carries the id
  // the library record starts with.
  dir.write("lib.CID", "|C311-89-7 |FC12F27N\r\n Perfluorotributylamine\r\n");
  SpectrumEditorDialog dialog(nullptr, target, spectrum);
  dialog.show();
  type(&dialog, kChemicalIdEdit, "1-11-1");
  QTest::mouseClick(find_control(&dialog, 1), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The dialog opens no compound editor itself; it closes and reports 2 to its caller.
  EXPECT_EQ(dialog.edit_result(), 2);
  // Only the id in the CID record changes; its formula and its name line stay as they were.
  EXPECT_EQ(dir.read("lib.CID"), "|C1-11-1 |FC12F27N\r\n Perfluorotributylamine\r\n");
}

}  // namespace
