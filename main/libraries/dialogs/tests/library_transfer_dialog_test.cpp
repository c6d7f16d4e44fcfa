// The Library Transfer dialog over libraries the tests write: records transferred as a user
// selects and clicks them, the paths it starts with and stores, the view mode it reopens with,
// the source list's menu, the refused transfers and the switch to the Library window.
#include "main/libraries/dialogs/library_transfer_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/panels/elu_file.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_records.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/libraries/dialogs/library_files_dialog.h"
#include "main/libraries/dialogs/library_window_dialog.h"
#include "main/libraries/tests/library_edit_fixture.h"
#include "platform/profile.h"
#include "platform/testing/recording_ui.h"
#include "platform/testing/temp_dir.h"

namespace {

using library_edit_testing::numbered_records;
using library_edit_testing::test_library_text;

// The section in which the tests write and read both library paths. The INI of SetUp lacks it, so
// a test that skips name_libraries starts without stored paths.
constexpr const char* kPathSection = "LIBRARY STUDIO";

// Each test gets a fresh directory, INI and view, and drives the dialog through its real controls.
// The usual order is name_libraries, then open, then picks and clicks, then a look at the files,
// the INI or the painted list. TearDown closes whatever dialog is still open.
class LibraryTransferDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    reset_engine_state();
    library_popup_state() = 0;
    // Settings cached from an earlier test's INI must not answer for the file written next.
    platform::profile_clear_cache();
    AnalysisContext& context = engine_context();
    ini = dir.write("kelvo.ini", "[DA-ZIDO PARMS]\r\n");
    set_context_path(context.ini_file, ini.c_str());
    // With no target stored, the dialog derives its target from this path: run1.FIN gives
    // run1.MSL.
    set_context_path(context.results_path, dir.file("run1.FIN").c_str());
    // The view must exist before it can be given its display and context, and the spectrum pool
    // before the component slot can be filled.
    ASSERT_NE(alloc_view(view, kAllocNew), nullptr);
    view->display = &display;
    view->context = &context;
    ASSERT_EQ(alloc_spectrum_pool(kAllocNew, view.get(), 0), 1);
    MzSpectrum& component = *view->working_spectra[kComponentWorkingSlot];
    // The component gets a single peak, and highest_slot has to name the slot that holds it.
    component.abundance[10] = 999;
    component.highest_slot = 10;
  }
  void TearDown() override {
    // The dialog works on the view, so it goes first, then the pool inside the view, then the
    // view. The hooks are shared by the whole process and are emptied so that one test's command
    // hook does not reach the next.
    close();
    alloc_spectrum_pool(kAllocFree, view.get(), 0);
    alloc_view(view, kAllocFree);
    result_display_hooks() = {};
  }

  // The INI names the target and the source library.
  void name_libraries(const std::string& target, const std::string& source) {
    // Both keys are written even for an empty path. The call has to come before open(), which is
    // when the dialog takes its paths from the INI.
    write_string_setting(ini.c_str(), kPathSection, "TARGET LIBRARY", target.c_str());
    write_string_setting(ini.c_str(), kPathSection, "SOURCE LIBRARY", source.c_str());
  }
  // A missing key reads as an empty string. EscStoresBothPaths uses this to show that its INI has
  // been emptied.
  std::string setting(const char* key) const {
    char value[kSettingTextCapacity] = {};
    read_string_setting(ini.c_str(), kPathSection, key, value, "");
    return value;
  }

  // Returns null if no dialog came up, so callers assert on the result; the function itself can
  // only use EXPECT because it returns a value. It waits until the window is exposed, since the
  // tests click at item positions and read painted text.
  LibraryTransferDialog* open() {
    EXPECT_EQ(open_library_transfer(nullptr, 1, *view), 0);
    LibraryTransferDialog* dialog = shown_library_transfer();
    if (dialog != nullptr) QTest::qWaitForWindowExposed(dialog);
    return dialog;
  }
  // Esc closes the dialog, and the closed dialog is gone.
  static void close() {
    if (LibraryTransferDialog* dialog = shown_library_transfer())
      QTest::keyClick(dialog, Qt::Key_Escape);
    // Deletion of the closed dialog is only posted. Sending it here makes sure the dialog is gone
    // before the next open() or before TearDown frees the view. With no dialog open the function
    // does no harm, so a test may call it ahead of TearDown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static QListView* list(QWidget* dialog, int slot_number) {
    return find_control_as<QListView>(dialog, kSlotControlIds[slot_number].list);
  }
  // Clicks the rows with Ctrl held, as a user picks several records.
  static void pick_rows(QWidget* dialog, int slot_number, const std::vector<int>& rows) {
    QListView* records = list(dialog, slot_number);
    for (int row : rows) {
      const QModelIndex index = records->model()->index(row, 0);
      // A row outside the viewport has a rectangle outside it too, and a click there would miss
      // the record.
      records->scrollTo(index);
      // Ctrl adds each row to the selection already made, but it also toggles: a row that is
      // already selected would be dropped again.
      QTest::mouseClick(records->viewport(), Qt::LeftButton, Qt::ControlModifier,
                        records->visualRect(index).center());
    }
  }
  static void click(QWidget* dialog, int id) {
    auto* button = find_control_as<QPushButton>(dialog, id);
    // A failed assertion leaves only this helper, and the calling test goes on. A disabled button
    // would swallow the click silently, so its id is reported here.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The texts the list paints once the list has laid out its items.
  static QString painted(QWidget* dialog, int slot_number) {
    QCoreApplication::processEvents();
    QWidget* viewport = list(dialog, slot_number)->viewport();
    return testing_support::painted_text_in(testing_support::painted_texts(*viewport),
                                            viewport->rect());
  }

  testing_support::TempDir dir;
  testing_support::RecordingUi ui;
  std::string ini;
  // The view points at this object, so it is declared ahead of the view and is destroyed after it.
  DisplayState display;
  std::unique_ptr<PlotView> view;
};

TEST_F(LibraryTransferDialogTest, TransferredRecordsWithoutIdGetOnesFromTheSourceTitle) {
  auto records = numbered_records(10, false);
  records[5].cas = "64-17-5";
  name_libraries(dir.write("target.MSL", test_library_text({{"Other", "50-00-0", 60}})),
                 dir.write("Source.MSL", test_library_text(records)));
  LibraryTransferDialog* dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->objectName(), "EDTWOLIB");
  // Rows 0, 4 and 9 have no ID and row 5 has one. The number in a new ID is 1001 plus the row in
  // the source, not a count of the records transferred: row 4 gives 1005 although it is only the
  // second one picked.
  pick_rows(dialog, kSourceSlot, {0, 4, 5, 9});
  click(dialog, kTransferButton);

  const std::string bytes = dir.read("target.MSL");
  const std::size_t r0 = bytes.find("NAME: R0\r\n");
  const std::size_t r4 = bytes.find("NAME: R4\r\n");
  const std::size_t r9 = bytes.find("NAME: R9\r\n");
  // Only R9 needs its own check. A name that is not found yields npos, the largest value, so a
  // missing Other, R0 or R4 already breaks the chain of comparisons below, while a missing R9
  // would satisfy it.
  ASSERT_NE(r9, std::string::npos) << bytes;
  EXPECT_TRUE(bytes.find("NAME: Other") < r0 && r0 < r4 && r4 < r9);
  // Four-digit numbers keep the blank of "%-5d"; a record with an ID keeps it.
  EXPECT_LT(r0, bytes.find("CASNO:Source-N1001 \r\n"));
  EXPECT_LT(r4, bytes.find("CASNO:Source-N1005 \r\n"));
  EXPECT_LT(r9, bytes.find("CASNO:Source-N1010 \r\n"));
  EXPECT_NE(bytes.find("CASNO: 64-17-5\r\n"), std::string::npos);
  // Row 5 would have become 1001 + 5 = 1006 if its own ID had been ignored.
  EXPECT_EQ(bytes.find("Source-N1006"), std::string::npos);
  EXPECT_NE(dir.read("target.CID").find("Source-N1010"), std::string::npos);
  EXPECT_TRUE(ui->message_texts().empty());

  // One record was there before and four were added. The open dialog must show them without being
  // reopened.
  EXPECT_EQ(list(dialog, kTargetSlot)->model()->rowCount(), 5);
  const QString shown = painted(dialog, kTargetSlot);
  for (const char* name : {"Other", "R0", "R4", "R5", "R9"})
    EXPECT_TRUE(shown.contains(QString::fromLatin1(name))) << name << " " << shown.toStdString();
  auto* counter = find_control_as<QLabel>(dialog, kSlotControlIds[kTargetSlot].counter);
  // The total has grown, but no target record is current after the transfer, hence the 0.
  EXPECT_EQ(counter->text(), "#0 of 5");
}

TEST_F(LibraryTransferDialogTest, WithoutATargetKeyTheResultsLibraryIsShownAndStored) {
  LibraryTransferDialog* dialog = open();
  ASSERT_NE(dialog, nullptr);
  const std::string expected = dir.file("run1.MSL");
  auto* path = find_control_as<QLineEdit>(dialog, kSlotControlIds[kTargetSlot].path);
  EXPECT_EQ(path->text().toStdString(), expected);
  // The derived path is stored as soon as the dialog opens; nothing has been closed or clicked
  // yet.
  EXPECT_EQ(setting("TARGET LIBRARY"), expected);
}

TEST_F(LibraryTransferDialogTest, EscStoresBothPaths) {
  name_libraries(dir.write("t.MSL", test_library_text(numbered_records(2))),
                 dir.write("s.MSL", test_library_text(numbered_records(3))));
  ASSERT_NE(open(), nullptr);
  // The INI is emptied while the dialog is open and the cache is dropped. Paths found there after
  // Esc can then only have been written by the closing dialog, not left over from name_libraries.
  dir.write("kelvo.ini", "[DA-ZIDO PARMS]\r\n");
  platform::profile_clear_cache();
  ASSERT_EQ(setting("SOURCE LIBRARY"), "");
  close();
  EXPECT_EQ(shown_library_transfer(), nullptr);
  EXPECT_EQ(setting("TARGET LIBRARY"), dir.file("t.MSL"));
  EXPECT_EQ(setting("SOURCE LIBRARY"), dir.file("s.MSL"));
}

// The record area chosen last comes back at the next opening only as the spectrum; text comes
// back hidden.
TEST_F(LibraryTransferDialogTest, TheViewChosenLastReopensAsSpectrumOrHidden) {
  name_libraries(dir.write("t.MSL", test_library_text(numbered_records(2))), "");
  struct Case {
    Qt::Key key;  // pressed on the view combo, which starts at "Hide"
    const char* reopened;
    bool popup;
  } cases[] = {{Qt::Key_Up, "Hide", false}, {Qt::Key_Home, "Spectrum", true}};
  for (const Case& c : cases) {
    LibraryTransferDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    auto* combo = find_control_as<QComboBox>(dialog, kViewCombo);
    ASSERT_EQ(combo->currentText(), "Hide");
    QTest::keyClick(combo, c.key);
    close();
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    combo = find_control_as<QComboBox>(dialog, kViewCombo);
    EXPECT_EQ(combo->currentText(), c.reopened);
    EXPECT_FALSE(find_control(dialog, kRecordTextEdit)->isVisible()) << c.reopened;
    // The popup belongs to the view and exists after reopening only if the spectrum was the
    // remembered choice.
    EXPECT_EQ(view->library_popup != nullptr, c.popup) << c.reopened;
    close();
  }
}

TEST_F(LibraryTransferDialogTest, TheSourceMenuGreysTransferSpectraWithoutASelection) {
  name_libraries(dir.write("t.MSL", test_library_text(numbered_records(2))),
                 dir.write("s.MSL", test_library_text(numbered_records(3))));
  LibraryTransferDialog* dialog = open();
  ASSERT_NE(dialog, nullptr);
  // Right-clicks the list and reads whether the menu's item is enabled.
  auto menu_item_enabled = [&](int slot_number, const QString& text) {
    // Stays -1 if no menu opens or no item has that text, so a missing item is not mistaken for a
    // disabled one.
    int enabled = -1;
    // The menu runs its own event loop during the right click. The queued code reads the items
    // there and closes the menu, which lets the click return with the result set.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* action : menu->actions())
        if (action->text() == text) enabled = action->isEnabled() ? 1 : 0;
      menu->close();
    });
    // Below the records, so that the press selects nothing once the menu has closed.
    QWidget* viewport = list(dialog, slot_number)->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(5, viewport->height() - 5));
    return enabled;
  };
  // All cases share one open dialog and selections are not undone, so for each list the case
  // without a pick comes before the one with a pick.
  struct Case {
    int slot_number;
    const char* item;
    std::vector<int> picked;
    int enabled;
  } cases[] = {
      {kSourceSlot, "&Transfer Spectra", {}, 0},
      {kTargetSlot, "&Edit Spectrum", {}, 0},
      {kSourceSlot, "&Transfer Spectra", {1}, 1},
      {kTargetSlot, "&Delete Spectra", {0}, 1},
  };
  for (const Case& c : cases) {
    pick_rows(dialog, c.slot_number, c.picked);
    EXPECT_EQ(menu_item_enabled(c.slot_number, QString::fromLatin1(c.item)), c.enabled)
        << c.item << " " << c.picked.size();
  }
}

// A transfer that cannot be made is told, and the target stays as it was.
TEST_F(LibraryTransferDialogTest, RefusedTransfersAreToldAndLeaveTheTarget) {
  struct Case {
    const char* name;
    const char* source;  // file name of the source; the target is "t.MSL"
    bool remove_source;
    const char* message;
  } cases[] = {
      {"the target itself", "t.MSL", false, "You cannot add spectra to the same library"},
      {"an unreadable source", "gone.MSL", true, "Error - cannot read the source library"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The target is written anew for each case and its text is kept, so that it can be compared
    // byte for byte after the refusal.
    const std::string target = test_library_text(numbered_records(2));
    dir.write("t.MSL", target);
    // The source that becomes unreadable must exist at first, or there would be no row to pick. In
    // the other case the path is that of the target, which is already written.
    const std::string source = c.remove_source
                                   ? dir.write(c.source, test_library_text(numbered_records(3)))
                                   : dir.file(c.source);
    name_libraries(dir.file("t.MSL"), source);
    LibraryTransferDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // Removed after the dialog has listed the records and before the transfer, so it is the
    // transfer that meets the missing file.
    if (c.remove_source) std::remove(source.c_str());
    // Messages pile up over the cases, so each case checks for exactly one more than before.
    const std::size_t told = ui->message_texts().size();
    pick_rows(dialog, kSourceSlot, {0});
    click(dialog, kTransferButton);
    ASSERT_EQ(ui->message_texts().size(), told + 1);
    // A prefix comparison: rfind from position 0 can only match at the start, and the message may
    // go on after the expected words.
    EXPECT_EQ(ui->message_texts().back().rfind(c.message, 0), 0u) << ui->message_texts().back();
    EXPECT_EQ(dir.read("t.MSL"), target);
    close();
  }
}

TEST_F(LibraryTransferDialogTest, TheLibraryWindowDoesNotOpenBesideIt) {
  name_libraries(dir.write("t.MSL", test_library_text(numbered_records(2))), "");
  LibraryTransferDialog* dialog = open();
  ASSERT_NE(dialog, nullptr);
  // The call returns 0 although no Library window opens, so the checks below look at the windows
  // themselves.
  EXPECT_EQ(open_library_window(nullptr, 1, *view), 0);
  EXPECT_EQ(shown_library_window(), nullptr);
  EXPECT_EQ(shown_library_transfer(), dialog);
  // Both dialogs use this one entry of the view, and it must still name the transfer dialog.
  EXPECT_EQ(*view->library_window, dialog);
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(LibraryTransferDialogTest, AFileThatGrewIsReloadedWhereItIsShown) {
  const std::string source = dir.write("s.MSL", test_library_text(numbered_records(2)));
  name_libraries(dir.write("t.MSL", test_library_text(numbered_records(1))), source);
  LibraryTransferDialog* dialog = open();
  ASSERT_NE(dialog, nullptr);
  dir.write("s.MSL", test_library_text(numbered_records(3)));
  // The name differs from the stored path in the case of its letters and must still be matched to
  // the source.
  dialog->reload_file(dir.file("S.msl"));
  EXPECT_EQ(list(dialog, kSourceSlot)->model()->rowCount(), 3);
  // The target is another file, so its list keeps its single record.
  EXPECT_EQ(list(dialog, kTargetSlot)->model()->rowCount(), 1);
  EXPECT_TRUE(painted(dialog, kSourceSlot).contains("R2"));
}

// The Files dialogs' switches close one library dialog and run the command of the other.
TEST_F(LibraryTransferDialogTest, TheFilesSwitchesCloseTheDialogAndRunTheOther) {
  name_libraries(dir.write("t.MSL", test_library_text(numbered_records(2))), "");
  QWidget frame;
  view->data_window = &frame;
  // Static, so that the hook can reach it without capturing anything. It outlives the test run and
  // is therefore cleared at the start.
  static std::vector<int> commands;
  commands.clear();
  result_display_hooks().window_command = [](void*, int command) { commands.push_back(command); };
  struct Case {
    bool transfer;  // the dialog open: Library Transfer, else the Library window
    int button;
    int command;
  } cases[] = {{true, kSwitchToOneLibrary, kCommandBuildOneLibrary},
               {false, kSwitchToTransfer, kCommandLibraryTransfer}};
  for (const Case& c : cases) {
    QWidget* dialog = nullptr;
    if (c.transfer) {
      dialog = open();
    } else {
      ASSERT_EQ(open_library_window(nullptr, 1, *view), 0);
      dialog = shown_library_window();
    }
    ASSERT_NE(dialog, nullptr);
    // The Files dialog is modal and holds up the click that opens it, so the press on its switch
    // button is queued first.
    QTimer::singleShot(0, [button = c.button] {
      QWidget* files = QApplication::activeModalWidget();
      ASSERT_NE(files, nullptr);
      QTest::mouseClick(find_control_as<QPushButton>(files, button), Qt::LeftButton);
    });
    click(dialog, kFilesButton);
    // Events posted by the switch are handled first, then the deferred deletions are sent
    // explicitly, so that the checks below see the final state.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown_library_transfer(), nullptr) << c.button;
    EXPECT_EQ(shown_library_window(), nullptr) << c.button;
    EXPECT_EQ(view->library_window, nullptr) << c.button;
    ASSERT_EQ(commands.size(), 1u) << c.button;
    EXPECT_EQ(commands[0], c.command);
    // The frame takes the place of the data window and must not be left disabled once the modal
    // dialog has gone.
    EXPECT_TRUE(frame.isEnabled());
    commands.clear();
  }
  // The frame is a local widget, so the view must let go of it before TearDown works on the view.
  view->data_window = nullptr;
}

}  // namespace
