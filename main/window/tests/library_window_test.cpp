// The Library window over the analysed example run, driven as a user drives it: its Add button
// following the component chosen in the panes and in the results panel, Add-> and "&Add All...",
// its floating menu, Save As cancelled, Esc, and the view mode it opens with.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/engine/support/ini_access.h"
#include "main/libraries/dialogs/choice_dialogs.h"
#include "main/libraries/dialogs/library_window_dialog.h"
#include "main/window/analysis_commands.h"
#include "main/window/library_commands.h"
#include "main/window/tests/modal_driver.h"
#include "main/window/tests/window_fixture.h"
#include "platform/c_locale.h"
#include "platform/recording_common_dialogs.h"

namespace library_window_test {

constexpr int kComponentCommand = 158;
constexpr int kManualCommand = 160;
constexpr const char* kStudio = "LIBRARY STUDIO";

// Three records sorted by name as they stand, before any name of a letter or a bracket, with IDs
// the example run's compounds do not have.
constexpr const char* kLibrary =
    "NAME: 1-butanol\r\nCASNO: 999-01-1\r\nNUM PEAKS: 2\r\n(41 999)(43 500)\r\n\r\n"
    "NAME: 2-butanone\r\nCASNO: 999-02-2\r\nNUM PEAKS: 2\r\n(55 999)(57 300)\r\n\r\n"
    "NAME: 3-pentanone\r\nCASNO: 999-03-3\r\nNUM PEAKS: 2\r\n(69 999)(71 200)\r\n\r\n";

class LibraryWindowTest : public ExampleWindowFixture {
 protected:
  void SetUp() override {
    ExampleWindowFixture::SetUp();
    // Target Only: the results panel lists the compounds.
    analysis_window_command(kCommandTarget, 0, view);
    ASSERT_EQ(view->display->target, 0);
    dialogs = &platform::install_recording_common_dialogs();
  }
  void TearDown() override {
    if (LibraryWindowDialog* open = shown_library_window()) open->command(kExitButton);
    platform::install_common_dialogs(nullptr);
    ExampleWindowFixture::TearDown();
  }

  // The library is written under `name` and named by "TARGET LIBRARY"; the window opens on it
  // through the analysis window's command.
  LibraryWindowDialog* open_on(const std::string& name, const std::string& text = kLibrary) {
    const std::string path = dir.write(name, text);
    write_string_setting(ini.c_str(), kStudio, "TARGET LIBRARY", path.c_str());
    return open_window();
  }
  LibraryWindowDialog* open_window() {
    analysis_window_command(kCommandBuildOneLibrary, 0, view);
    LibraryWindowDialog* window = shown_library_window();
    if (window != nullptr) QApplication::processEvents();
    return window;
  }
  QPushButton* button(int id) { return find_control_as<QPushButton>(shown_library_window(), id); }
  QListView* list() {
    return find_control_as<QListView>(shown_library_window(), kSlotControlIds[kTargetSlot].list);
  }
  QString counter() {
    return find_control_as<QLabel>(shown_library_window(), kSlotControlIds[kTargetSlot].counter)
        ->text();
  }
  QComboBox* view_combo() { return find_control_as<QComboBox>(shown_library_window(), kViewCombo); }
  void click_row(int row) {
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualRect(list()->model()->index(row, 0)).center());
  }
  int selected_rows() { return static_cast<int>(list()->selectionModel()->selectedRows().size()); }
  std::string setting(const char* key) {
    char value[kSettingTextCapacity] = {};
    read_string_setting(ini.c_str(), kStudio, key, value, "(none)");
    return value;
  }

  // A right click on the record list at `at` shows the floating menu: the enabled state of each
  // of its items by text; the item `choose` is clicked, any other choice closes the menu.
  std::map<QString, bool> right_click_list(QPoint at, const QString& choose = {}) {
    std::map<QString, bool> items;
    QTimer::singleShot(50, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        items[action->text()] = action->isEnabled();
        if (action->text() == choose) chosen = action;
      }
      if (chosen != nullptr)
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
      else
        menu->close();
    });
    QTest::mousePress(list()->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(list()->viewport(), Qt::RightButton, {}, at);
    QApplication::processEvents();
    return items;
  }
  QPoint below_the_items() { return {10, list()->viewport()->height() - 4}; }

  // The Add caption of the component the view shows now: "&Add:" and its label, whose time is the
  // component's and whose result name is the .FIN's without extension.
  void expect_caption_of_current_component(const char* where) {
    const QString caption = button(kAddButton)->text();
    const std::string time = platform::format_c("%8.4f min EXAMPLE]", view->current_component_time);
    EXPECT_TRUE(caption.startsWith("&Add: [")) << where << ": " << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(QString::fromLatin1(time.c_str())))
        << where << ": " << caption.toStdString() << " for " << time;
    // What the button paints: the caption without its mnemonic mark.
    const std::vector<testing_support::PaintedText> painted =
        testing_support::painted_texts(*button(kAddButton));
    QString shown;
    for (const testing_support::PaintedText& text : painted) shown += text.text;
    EXPECT_TRUE(shown.contains(QString::fromLatin1(time.c_str()).chopped(1)))
        << where << ": painted " << shown.toStdString();
  }

  ModalDriver modal;
  platform::RecordingCommonDialogs* dialogs = nullptr;
};

// Each way of moving to another component in the data window makes the Library window's Add
// button read that component's label, and takes back the record selected in its list.
TEST_F(LibraryWindowTest, TheAddButtonFollowsTheComponentTheUserMovesTo) {
  ASSERT_NE(open_on("lib.MSL"), nullptr);
  expect_caption_of_current_component("opened");
  struct Move {
    const char* name;
    std::function<void()> act;
  };
  auto* panel = static_cast<QWidget*>(view->display->panel_window);
  const Move moves[] = {
      {"Down in the panes", [&] { QTest::keyClick(window->panes(), Qt::Key_Down); }},
      {"Up in the panes", [&] { QTest::keyClick(window->panes(), Qt::Key_Up); }},
      {"a compound of the results panel",
       [&] {
         auto* compounds = find_control_as<QListView>(panel, kPanelRtList);
         ASSERT_NE(compounds, nullptr);
         const QModelIndex last = compounds->model()->index(compounds->model()->rowCount() - 1, 0);
         QTest::mouseClick(compounds->viewport(), Qt::LeftButton, {},
                           compounds->visualRect(last).center());
       }},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    click_row(1);
    ASSERT_EQ(selected_rows(), 1);
    const QString before = button(kAddButton)->text();
    const int component = view->selected_component;
    move.act();
    QApplication::processEvents();
    ASSERT_NE(view->selected_component, component) << "the move reached another component";
    EXPECT_NE(button(kAddButton)->text(), before);
    expect_caption_of_current_component(move.name);
    EXPECT_EQ(selected_rows(), 0);
    EXPECT_FALSE(button(kEditButton)->isEnabled());
    EXPECT_FALSE(button(kDeleteButton)->isEnabled());
    // The library spectrum, which the popup draws, is the new component's, scaled to 999.
    const MzSpectrum* spectrum = view->working_spectra[kComponentWorkingSlot];
    const MzSpectrum* shown = library_spectrum(*view);
    ASSERT_TRUE(spectrum != nullptr && shown != nullptr);
    const float largest =
        *std::max_element(spectrum->abundance, spectrum->abundance + kMzSpectrumUsedSlots);
    ASSERT_GT(largest, 0);
    for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot)
      ASSERT_NEAR(shown->abundance[slot], spectrum->abundance[slot] * 999 / largest, 1) << slot;
  }
}

// The Library window shows the component and its records in a spectrum of its own: opening it and
// browsing its records leave the data window's hit pane with the component's best hit.
TEST_F(LibraryWindowTest, BrowsingTheLibraryLeavesTheHitPaneAlone) {
  lay_out();
  const MzSpectrum* hit = view->fixed_spectra[kLibraryHitSlot];
  ASSERT_NE(hit, nullptr);
  ASSERT_GT(hit->largest, 0) << "the example's component has a hit";
  const MzSpectrum before = *hit;
  const ViewRect& pane = view->lower_view->pane_rect;
  const QRect hit_pane(pane.left, pane.top, pane.right - pane.left, pane.bottom - pane.top);
  ASSERT_FALSE(hit_pane.isEmpty());
  const QImage painted = window->panes()->grab(hit_pane).toImage();
  ASSERT_NE(open_on("lib.MSL"), nullptr);
  for (int row : {0, 2}) {
    click_row(row);
    QApplication::processEvents();
    ASSERT_EQ(selected_rows(), 1);
  }
  EXPECT_EQ(std::memcmp(&before, hit, sizeof before), 0);
  EXPECT_TRUE(window->panes()->grab(hit_pane).toImage() == painted)
      << "the hit pane looks as before";
}

// In component mode the panes' arrow keys step through the .ELU's components, and the Add button
// follows them too.
TEST_F(LibraryWindowTest, TheAddButtonFollowsTheComponentsOfComponentMode) {
  analysis_window_command(kComponentCommand, 0, view);
  ASSERT_EQ(view->display->target, 1);
  ASSERT_NE(open_on("lib.MSL"), nullptr);
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step);
    const QString before = button(kAddButton)->text();
    QTest::keyClick(window->panes(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_NE(button(kAddButton)->text(), before);
    expect_caption_of_current_component("component mode");
  }
}

// Manual mode turned on from the menu makes the Add button offer the manual component, and a scan
// marked and summed in the panes gives it the manual time.
TEST_F(LibraryWindowTest, TheAddButtonFollowsTheManualComponent) {
  ASSERT_NE(open_on("lib.MSL"), nullptr);
  analysis_window_command(kManualCommand, 0, view);
  ASSERT_EQ(view->display->manual_mode, 1);
  EXPECT_EQ(button(kAddButton)->text(), "&Add: [Manual EXAMPLE]");
  window->panes()->grab();
  QTest::keyClick(window->panes(), Qt::Key_Plus, Qt::KeypadModifier);
  QTest::keyClick(window->panes(), Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_GT(view->manual_time, 0);
  EXPECT_EQ(button(kAddButton)->text().toStdString(),
            platform::format_c("&Add: [%8.4f min Manual EXAMPLE]", view->manual_time));
}

// Without a library window a move to another component opens none and makes no slots.
TEST_F(LibraryWindowTest, WithoutALibraryWindowAMoveTouchesNoLibrary) {
  const int component = view->selected_component;
  QTest::keyClick(window->panes(), Qt::Key_Down);
  EXPECT_NE(view->selected_component, component);
  EXPECT_EQ(shown_library_window(), nullptr);
  EXPECT_EQ(view->library_window, nullptr);
  EXPECT_EQ(view->library_slots[kTargetSlot], nullptr);
}

// After Add-> the appended record is current and selected, and the counter shows the record
// count twice; an .MSL library asks ADDINGCHOICE1 first, the other kinds do not.
TEST_F(LibraryWindowTest, AnAddedRecordIsCurrentAndCountedAsTheLast) {
  struct Case {
    const char* name;
    std::vector<QString> dialogs;
  } cases[] = {
      {"lib.MSL", {"ADDINGCHOICE1"}},
      {"lib.CSL", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(open_on(c.name), nullptr);
    modal.seen.clear();
    modal.actions["ADDINGCHOICE1"] = [](QDialog& dialog) {
      QTest::mouseClick(find_control(&dialog, kChoiceCompoundButton), Qt::LeftButton);
    };
    ASSERT_TRUE(button(kAddButton)->isEnabled());
    QTest::mouseClick(button(kAddButton), Qt::LeftButton);
    EXPECT_EQ(modal.seen, c.dialogs);
    const LibrarySlot& slot = *view->library_slots[kTargetSlot];
    EXPECT_EQ(slot.record_count, 4);
    EXPECT_EQ(slot.current_record, 3);
    EXPECT_EQ(counter(), "#4 of 4");
    EXPECT_EQ(list()->model()->rowCount(), 4);
    const QModelIndexList selected = list()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(list()->currentIndex(), selected[0]);
    EXPECT_EQ(shown_library_window()->widgets().records[kTargetSlot].records[selected[0].row()], 3);
    shown_library_window()->command(kExitButton);
  }
}

// "&Add All..." is for .MSL targets only: the other kinds keep it greyed while Add-> is enabled.
TEST_F(LibraryWindowTest, AddAllIsEnabledForAnMslTargetOnly) {
  struct Case {
    const char* name;
    bool add_all;
  } cases[] = {
      {"lib.MSL", true},  {"lib.msl", true},  {"lib.CSL", false},
      {"lib.ISL", false}, {"lib.MSP", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(open_on(c.name), nullptr);
    EXPECT_TRUE(button(kAddButton)->isEnabled());
    EXPECT_EQ(button(kAddAllButton)->isEnabled(), c.add_all);
    click_row(0);
    EXPECT_EQ(button(kAddAllButton)->isEnabled(), c.add_all);
    shown_library_window()->command(kExitButton);
  }
}

// "&Add All..." that adds nothing, because no dialog can be shown or because it was cancelled,
// leaves the list, the counter, the entry counter and the library as they were.
TEST_F(LibraryWindowTest, AddAllThatAddsNothingLeavesListAndCounters) {
  struct Case {
    const char* name;
    bool dialog_shown;
  } cases[] = {
      {"no dialog can be shown", false},
      {"cancelled", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui->shows_dialogs = c.dialog_shown;
    modal.seen.clear();
    ASSERT_NE(open_on("lib.MSL"), nullptr);
    click_row(2);
    const QString shown = counter();
    const LibrarySlot& slot = *view->library_slots[kTargetSlot];
    const int entries = slot.entry_counter;
    ASSERT_TRUE(button(kAddAllButton)->isEnabled());
    QTest::mouseClick(button(kAddAllButton), Qt::LeftButton);
    EXPECT_EQ(modal.seen,
              c.dialog_shown ? std::vector<QString>{"CSpcToLib"} : std::vector<QString>{});
    EXPECT_EQ(slot.entry_counter, entries);
    EXPECT_EQ(counter(), shown);
    EXPECT_EQ(list()->model()->rowCount(), 3);
    EXPECT_EQ(dir.read("lib.MSL"), kLibrary);
    EXPECT_TRUE(button(kAddAllButton)->isEnabled());
    shown_library_window()->command(kExitButton);
  }
  ui->shows_dialogs = false;
}

// The floating menu of the record list greys Edit and Delete while no record is selected.
TEST_F(LibraryWindowTest, TheListsMenuGreysEditAndDeleteWithoutASelection) {
  ASSERT_NE(open_on("lib.MSL"), nullptr);
  std::map<QString, bool> items = right_click_list(below_the_items());
  ASSERT_FALSE(items.empty());
  EXPECT_FALSE(items.at("&Edit Spectrum"));
  EXPECT_FALSE(items.at("&Delete Spectra"));
  EXPECT_TRUE(items.at("&Save Library As..."));
  click_row(1);
  items = right_click_list(list()->visualRect(list()->model()->index(1, 0)).center());
  EXPECT_TRUE(items.at("&Edit Spectrum"));
  EXPECT_TRUE(items.at("&Delete Spectra"));
}

// Save Library As from the list's menu, cancelled, still selects the first position.
TEST_F(LibraryWindowTest, ACancelledSaveAsSelectsTheFirstPosition) {
  ASSERT_NE(open_on("lib.MSL"), nullptr);
  click_row(2);
  ASSERT_EQ(counter(), "#3 of 3");
  dialogs->paths = {std::nullopt};
  right_click_list(list()->visualRect(list()->model()->index(2, 0)).center(),
                   "&Save Library As...");
  QApplication::processEvents();
  ASSERT_EQ(dialogs->calls.size(), 1u);
  EXPECT_EQ(dialogs->calls[0].title, "Save Library As");
  EXPECT_EQ(view->library_slots[kTargetSlot]->path, dir.file("lib.MSL"));
  EXPECT_EQ(counter(), "#1 of 3");
  EXPECT_EQ(list()->currentIndex().row(), 0);
  const QModelIndexList selected = list()->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0].row(), 0);
}

// Esc closes the window and stores both slots' paths, the one loaded meanwhile as the target.
TEST_F(LibraryWindowTest, EscStoresBothPaths) {
  const std::string source = dir.write("source.MSL", kLibrary);
  write_string_setting(ini.c_str(), kStudio, "SOURCE LIBRARY", source.c_str());
  ASSERT_NE(open_on("lib.MSL"), nullptr);
  const std::string other = dir.write("other.CSL", kLibrary);
  dialogs->paths = {other};
  right_click_list(below_the_items(), "Load Lib&rary...");
  QApplication::processEvents();
  ASSERT_EQ(view->library_slots[kTargetSlot]->path, other);
  QTest::keyClick(shown_library_window(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(shown_library_window(), nullptr);
  EXPECT_EQ(view->library_window, nullptr);
  EXPECT_EQ(setting("TARGET LIBRARY"), other);
  EXPECT_EQ(setting("SOURCE LIBRARY"), source);
}

// Without a "TARGET LIBRARY" key the window shows no library and stores its empty path; Add-> then
// sends the user to the Files button and writes nothing.
TEST_F(LibraryWindowTest, WithoutATargetKeyAddSendsTheUserToFiles) {
  ASSERT_EQ(setting("TARGET LIBRARY"), "(none)");
  ASSERT_NE(open_window(), nullptr);
  EXPECT_EQ(list()->model()->rowCount(), 0);
  EXPECT_EQ(setting("TARGET LIBRARY"), "");
  ui->events.clear();
  QTest::mouseClick(button(kAddButton), Qt::LeftButton);
  EXPECT_EQ(ui->message_texts(),
            std::vector<std::string>{
                "Target library file does not exist. Use 'Files' button to create new library."});
  EXPECT_TRUE(modal.seen.empty());
}

// The view mode chosen last decides how the window opens again: after Spectrum with the spectrum
// popup, after Text or Hide All hidden.
TEST_F(LibraryWindowTest, ItReopensWithTheSpectrumOrHidden) {
  struct Case {
    const char* name;
    std::vector<int> chosen;  // view combo items chosen in turn
    int reopened;
    bool popup;
  } cases[] = {
      {"Spectrum", {kViewSpectrum}, kViewSpectrum, true},
      {"Spectrum, then Text", {kViewSpectrum, kViewText}, kViewHide, false},
      {"Spectrum, then Hide", {kViewSpectrum, kViewHide}, kViewHide, false},
      {"Text", {kViewText}, kViewHide, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    library_popup_state() = 0;
    ASSERT_NE(open_on("lib.MSL"), nullptr);
    for (int item : c.chosen) {
      QComboBox* combo = view_combo();
      const int steps = item - combo->currentIndex();
      for (int k = 0; k < std::abs(steps); ++k)
        QTest::keyClick(combo, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
      ASSERT_EQ(combo->currentIndex(), item);
    }
    QTest::mouseClick(button(kExitButton), Qt::LeftButton);
    ASSERT_EQ(shown_library_window(), nullptr);
    ASSERT_NE(open_window(), nullptr);
    EXPECT_EQ(view_combo()->currentIndex(), c.reopened);
    EXPECT_EQ(view_combo()->currentText(), c.reopened == kViewSpectrum ? "Spectrum" : "Hide");
    EXPECT_EQ(view->library_popup != nullptr, c.popup);
    auto* text = find_control(shown_library_window(), kRecordTextEdit);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->isVisible());
    shown_library_window()->command(kExitButton);
  }
}

}  // namespace library_window_test
