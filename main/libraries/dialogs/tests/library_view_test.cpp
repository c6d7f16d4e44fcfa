// Tests of the Library View and the record area it shares with the library dialogs, on libraries
// the tests write.
#include "main/libraries/dialogs/library_view_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/windows/float_menu.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/tagged_lines.h"
#include "main/libraries/files/library_operation.h"
#include "main/libraries/records/compound_rewrite.h"
#include "main/results/pages/record_list_painter.h"
#include "main/results/pages/result_page.h"
#include "main/shell/frame/command_event.h"
#include "platform/profile.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"

namespace {

// Three records whose name, chemical-ID and file orders all differ.
constexpr const char* kViewLibrary =
    "NAME: toluene\r\nCAS: 108-88-3\r\nRI: 760\r\nNUM PEAKS: 2\r\n(91 999) (92 600)\r\n"
    "NAME: benzene\r\nCAS: 71-43-2\r\nRI: 650\r\nNUM PEAKS: 1\r\n(78 999)\r\n"
    "NAME: methanol\r\nCAS: 67-56-1\r\nRI: 380\r\nNUM PEAKS: 1\r\n(31 999)\r\n";

// The owner of a Library View, counting the chemical IDs it is told of.
class Owner : public QWidget {
 public:
  // Kept in the order of arrival and with duplicates, so that a test can tell one notice from two.
  std::vector<std::string> told;

 protected:
  bool event(QEvent* event) override {
    // The cast to RefreshPageEvent is valid only for this event type. Refreshes that carry no
    // compound are not recorded, and whatever the event is, QWidget still handles it.
    if (event->type() == kEventRefreshPage)
      if (const auto& compound = static_cast<RefreshPageEvent*>(event)->compound())
        told.push_back(*compound);
    return QWidget::event(event);
  }
};

// Each test writes the three-record library and passes run() a function that works on the open
// dialog. The values that act collects are compared inside it or after run() has returned, when
// the dialog is closed.
class LibraryViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    reset_engine_state();
    // The sort order and the popup state last from one view to the next, so each test starts from
    // known values: sorted by chemical ID and with the record area hidden.
    library_view_sort_order() = kSortByChemicalId;
    library_popup_state() = 0;
    library = dir.write("lib.MSL", kViewLibrary);
    const std::string ini = dir.write("kelvo.ini", "");
    std::snprintf(engine_context().ini_file, sizeof engine_context().ini_file, "%s",
                  ini.c_str());
  }

  // Runs the Library View and hands the open dialog to `act`, which closes it.
  int run(const std::string& path, int record, const std::function<void(LibraryViewDialog&)>& act) {
    // Queued before run_library_view, which blocks until the dialog closes; the code runs inside
    // the dialog's event loop.
    QTimer::singleShot(0, [act] {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<LibraryViewDialog*>(window);
            dialog && dialog->isVisible()) {
          act(*dialog);
          // Most of the functions passed in leave the dialog open. It is closed here, since
          // run_library_view would otherwise not return.
          if (dialog->isVisible())
            QTest::mouseClick(find_control_as<QPushButton>(dialog, 1308), Qt::LeftButton);
          return;
        }
    });
    return run_library_view(&owner, kLibraryViewTemplate, path, record, &engine_context());
  }

  static QListView* list(LibraryViewDialog& dialog) {
    return find_control_as<QListView>(&dialog, kLibraryViewList);
  }
  // The names the list paints, top to bottom.
  static std::vector<std::string> painted_names(LibraryViewDialog& dialog) {
    std::vector<std::string> names;
    for (const auto& text : testing_support::painted_texts(*list(dialog)->viewport()))
      for (const char* name : {"toluene", "benzene", "methanol"})
        if (text.text.contains(QString::fromLatin1(name))) names.push_back(name);
    return names;
  }
  // The row is a position in the current sort order, not the record's place in the file: by
  // chemical ID, row 0 is methanol, the last record of the file.
  static void click_row(LibraryViewDialog& dialog, int row) {
    QListView* view = list(dialog);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 0)).center());
  }

  // A command of the dialog's floating menu, as the menu posts it.
  static void post_command_now(QWidget& dialog, int id) {
    post_command(&dialog, id);
    // The command is only queued by the post. Handling events here means its effect can be checked
    // as soon as the helper returns.
    QCoreApplication::processEvents();
  }

  testing_support::TempDir dir;
  testing_support::RecordingUi ui;
  std::string library;
  Owner owner;
};

TEST_F(LibraryViewTest, FirstListsByChemicalIdThenKeepsTheUsersOrder) {
  std::vector<std::string> first, second;
  EXPECT_EQ(run(library, -1,
                [&](LibraryViewDialog& dialog) {
                  first = painted_names(dialog);
                  EXPECT_EQ(find_control_as<QLabel>(&dialog, 1379)->text().toStdString(),
                            "Chemical ID:           Names:");
                  auto* sort = find_control_as<QComboBox>(&dialog, 1345);
                  sort->setCurrentIndex(kSortByName);
                  // Qt emits activated only when a user picks an entry, not for setCurrentIndex,
                  // so the test emits it itself.
                  emit sort->activated(kSortByName);
                }),
            0);
  // Nothing is reset between the two runs, so the second view must open in the order chosen in the
  // first.
  run(library, -1, [&](LibraryViewDialog& dialog) {
    second = painted_names(dialog);
    EXPECT_EQ(find_control_as<QLabel>(&dialog, 1379)->text().toStdString(), "Compounds");
  });
  // Chemical IDs sort by number: 67-56-1, 71-43-2, 108-88-3. Compared as text, 108-88-3 would come
  // first.
  EXPECT_EQ(first, (std::vector<std::string>{"methanol", "benzene", "toluene"}));
  EXPECT_EQ(second, (std::vector<std::string>{"benzene", "methanol", "toluene"}));
}

TEST_F(LibraryViewTest, NoRecordShowsNothingUntilOneIsChosenEachChoiceTellsTheOwnerOnce) {
  run(library, -1, [&](LibraryViewDialog& dialog) {
    // Record -1 asks for no record, so the counter is empty, no row is selected and the owner has
    // not been told of anything.
    EXPECT_EQ(find_control_as<QLabel>(&dialog, 1302)->text(), QString());
    EXPECT_FALSE(list(dialog)->selectionModel()->hasSelection());
    EXPECT_TRUE(owner.told.empty());
    click_row(dialog, 0);
    click_row(dialog, 0);  // the same record again changes nothing
    click_row(dialog, 2);
    QTest::mouseDClick(list(dialog)->viewport(), Qt::LeftButton, {},
                       list(dialog)->visualRect(list(dialog)->model()->index(2, 0)).center());
    // The counter shows the place in the sorted list: toluene is first in the file but third by
    // chemical ID.
    EXPECT_EQ(find_control_as<QLabel>(&dialog, 1302)->text().toStdString(), "#3 of 3");
  });
  // By chemical ID: 67-56-1, 71-43-2, 108-88-3; a double click opens no editor.
  std::vector<std::string> ids;
  for (std::string id : owner.told) {
    // trim_line works in place, so the loop takes copies and leaves the recorded IDs as they
    // arrived.
    trim_line(id);
    ids.push_back(id);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"67-56-1", "108-88-3"}));
}

TEST_F(LibraryViewTest, AnEmptyPathShowsTheTargetLibraryOfTheIniFile) {
  platform::profile_write_string(engine_context().ini_file, "LIBRARY STUDIO",
                                 "TARGET LIBRARY", library);
  run("", 1, [&](LibraryViewDialog& dialog) {
    EXPECT_EQ(list(dialog)->model()->rowCount(), 3);
    EXPECT_NE(dialog.windowTitle().toStdString().find("lib.MSL"), std::string::npos);
    // Records count from 0, so record 1 is benzene. It is second in the file and also second by
    // chemical ID, which gives #2.
    EXPECT_EQ(find_control_as<QLabel>(&dialog, 1302)->text().toStdString(), "#2 of 3");
  });
}

TEST_F(LibraryViewTest, ShowTextGrowsTheDialogToTheSpectrumAreaAndHideAllCutsIt) {
  run(library, 0, [&](LibraryViewDialog& dialog) {
    QWidget* area = find_control(&dialog, 1489);
    // With the record area hidden, the dialog ends 4 pixels below the top edge of that area.
    EXPECT_EQ(dialog.height(), area->geometry().top() + 4);
    post_command_now(dialog, kFloatShowText);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get past it before
    // the margin of 7 pixels.
    EXPECT_EQ(dialog.height(), area->geometry().bottom() + 1 + 7);
    auto* text = find_control_as<QPlainTextEdit>(&dialog, 1297);
    EXPECT_TRUE(text->isVisible());
    EXPECT_NE(text->toPlainText().indexOf(QStringLiteral("toluene")), -1)
        << text->toPlainText().toStdString();
    testing_support::save_screenshot(dialog, QStringLiteral("EDTWOLIB2-text"));
    post_command_now(dialog, kFloatHideAll);
    EXPECT_FALSE(text->isVisible());
    EXPECT_EQ(dialog.height(), area->geometry().top() + 4);
  });
}

TEST_F(LibraryViewTest, AListThatShowedALibraryPaintsItsTextsAfterARewrite) {
  run(library, -1, [&](LibraryViewDialog& dialog) {
    // The list must have painted the old names once; only then can the test show that it does not
    // keep them.
    EXPECT_EQ(painted_names(dialog).size(), 3u);
    // The compound editor gives benzene a new name; its record keeps its place in the file.
    CidRecord record;
    record.id = "71-43-2";
    record.names = {"cyclohexatriene"};
    const CompoundEditorRequest request{-1, library, "71-43-2"};
    ASSERT_EQ(rewrite_library_for_compound(record, request), 0);
    // The rewrite can follow so closely that the file time hardly differs. Setting it two seconds
    // ahead makes the file clearly newer than the one the list was filled from.
    std::filesystem::last_write_time(
        library, std::filesystem::last_write_time(library) + std::chrono::seconds(2));
    auto* sort = find_control_as<QComboBox>(&dialog, 1345);
    // Choosing the same sort order again makes the dialog fill its list anew, this time from the
    // rewritten library.
    emit sort->activated(kSortByChemicalId);
    QCoreApplication::processEvents();
    QString painted;
    // painted_names knows only the three original names, so the painted texts are joined and
    // searched for the new one.
    for (const auto& text : testing_support::painted_texts(*list(dialog)->viewport()))
      painted += text.text + ' ';
    EXPECT_TRUE(painted.contains(QStringLiteral("cyclohexatriene")))
        << list(dialog)->model()->rowCount() << " rows: " << painted.toStdString();
  });
}

}  // namespace
