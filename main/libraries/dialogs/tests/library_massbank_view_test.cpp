// The Library View and the compound editor on the MassBank library of the test data, written as
// an MSL library with its rebuilt CID file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/spectra/spectrum_popup.h"
#include "main/engine/run/engine_state.h"
#include "main/libraries/cid/cid_rebuild.h"
#include "main/libraries/dialogs/compound_editor_dialog.h"
#include "main/libraries/dialogs/library_view_dialog.h"
#include "main/libraries/dialogs/new_cas_dialog.h"
#include "main/libraries/records/compound_rewrite.h"
#include "platform/testing/msp_library.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"

namespace {

// The row count and the count of rows that passed are both compared with this number, so a record
// lost while the library is written, indexed or listed makes the test fail.
constexpr int kMassBankRecords = 1722;
constexpr const char* kFumaricAcid = "110-17-8";  // eleven spectra in the library

// Each test works in its own temporary directory, which holds the library, the CID file rebuilt
// from it and an empty INI. Without the test data SetUp skips the test before anything is written,
// so the test bodies can take the library for granted.
class LibraryMassBankViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    const auto records = library_support::massbank_records(0.0);
    if (!records) GTEST_SKIP() << "no test data";
    reset_engine_state();
    // The second test finds ID headers by the \r\n on either side of them, so the library is
    // written with those line ends.
    library = dir.write("massbank.MSL", library_support::library_text(*records, "\r\n"));
    ASSERT_EQ(rebuild_cid_file(library, ""), kRebuildDone);
    std::snprintf(engine_context().ini_file, sizeof engine_context().ini_file, "%s",
                  dir.write("kelvo.ini", "").c_str());
  }
  testing_support::TempDir dir;
  testing_support::RecordingUi ui;
  std::string library;
};

TEST_F(LibraryMassBankViewTest, EveryRecordShowsAsTextAndAsSpectrum) {
  library_popup_state() = 1;  // the spectrum popup was the last choice
  int rows = 0;
  int shown = 0;
  // run_library_view returns only once its dialog is closed. The checks are therefore queued
  // beforehand and run from the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = dynamic_cast<LibraryViewDialog*>(window);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      auto* list = find_control_as<QListView>(dialog, kLibraryViewList);
      rows = list->model()->rowCount();
      EXPECT_EQ(list->currentIndex().data(Qt::UserRole).toInt(), 0) << "the record asked for";
      auto* counter = find_control_as<QLabel>(dialog, 1302);
      auto* popup = spectrum_popup();
      ASSERT_NE(popup, nullptr);
      auto* text = find_control_as<QPlainTextEdit>(dialog, 1297);
      for (int row = 0; row < rows; ++row) {
        list->setCurrentIndex(list->model()->index(row, 0));
        // The counter, the text view and the popup's spectrum title follow the record.
        const bool counted = counter->text() == QString("#%1 of %2").arg(row + 1).arg(rows);
        const bool as_text = text->toPlainText().contains(QStringLiteral("NUM PEAKS"));
        const bool as_spectrum = popup->view().spectrum_title[0] != '\0';
        // A row counts only if all three views followed the selection, so one total at the end
        // covers the whole library.
        if (counted && as_text && as_spectrum) ++shown;
        // Both are blanked so that the next row has to fill them again. Otherwise a view that
        // stopped following would still pass on the content of an earlier row.
        text->clear();
        popup->view().spectrum_title[0] = '\0';
      }
      // The loop left the text and the title blank, so another record is chosen to fill them
      // before the screenshots.
      list->setCurrentIndex(list->model()->index(3, 0));
      list->scrollTo(list->currentIndex());
      QCoreApplication::processEvents();
      testing_support::save_screenshot(*dialog, QStringLiteral("EDTWOLIB2-MSL"));
      testing_support::save_screenshot(*popup, QStringLiteral("EDTWOLIB2-spectrum"));
      // This click closes the dialog, which lets run_library_view return to the test.
      QTest::mouseClick(find_control_as<QPushButton>(dialog, 1308), Qt::LeftButton);
      return;
    }
  });
  EXPECT_EQ(run_library_view(nullptr, kLibraryViewTemplate, library, 0, &engine_context()),
            0);
  EXPECT_EQ(rows, kMassBankRecords);
  EXPECT_EQ(shown, kMassBankRecords);
  // The setting outlives the dialog and this test, so it goes back to 0 for whatever runs next in
  // the process.
  library_popup_state() = 0;
}

TEST_F(LibraryMassBankViewTest, ANewIdForFumaricAcidRewritesItsElevenHeaders) {
  const CompoundEditorRequest request{-1, library, kFumaricAcid};
  QTimer::singleShot(0, [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* editor = dynamic_cast<CompoundEditorDialog*>(window);
      if (editor == nullptr || !editor->isVisible()) continue;
      testing_support::save_screenshot(*editor, QStringLiteral("EDITCMPND"));
      // The click on the new-ID button below returns only after the ID dialog has closed, so the
      // code that fills in that dialog must be queued before the click.
      QTimer::singleShot(0, [] {
        for (QWidget* shown : QApplication::topLevelWidgets()) {
          auto* ids = dynamic_cast<NewCasDialog*>(shown);
          if (ids == nullptr || !ids->isVisible()) continue;
          auto* edit = find_control_as<QLineEdit>(ids, kNewIdEdit);
          edit->setText(QStringLiteral("999-17-8"));
          testing_support::save_screenshot(*ids, QStringLiteral("NEWCAS"));
          // Return accepts the ID and closes the dialog, and with that the click that opened it
          // comes back.
          QTest::keyClick(ids, Qt::Key_Return);
          return;
        }
      });
      QTest::mouseClick(find_control_as<QPushButton>(editor, kEditorNewId), Qt::LeftButton);
      // By now the ID dialog is gone, so the editor's field must already show the new ID, before
      // anything is saved.
      EXPECT_EQ(find_control_as<QLineEdit>(editor, kEditorChemicalId)->text().toStdString(),
                "999-17-8");
      QTest::mouseClick(find_control_as<QPushButton>(editor, kEditorSave), Qt::LeftButton);
      return;
    }
  });
  ui->answers = {platform::kAnswerOk};  // the change of ID is confirmed
  EXPECT_EQ(run_compound_editor(nullptr, request), platform::kAnswerOk);
  const std::string text = dir.read("massbank.MSL");
  int headers = 0;
  // The search goes on at the next character, not behind the 18 characters of the match, because
  // two neighbouring matches may share a \r\n.
  for (std::size_t at = text.find("\r\nCASNO:999-17-8\r\n"); at != std::string::npos;
       at = text.find("\r\nCASNO:999-17-8\r\n", at + 1))
    ++headers;
  EXPECT_EQ(headers, 11);
  // Together with the count of eleven this shows that the headers were changed in place and that
  // no spectrum kept the old ID.
  EXPECT_EQ(text.find(kFumaricAcid), std::string::npos);
  // The CID file must have been brought up to date by the same save, since the test does not
  // rebuild it.
  EXPECT_NE(dir.read("massbank.CID").find("|C999-17-8"), std::string::npos);
}

}  // namespace
