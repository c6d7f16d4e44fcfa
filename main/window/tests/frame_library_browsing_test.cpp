// Library browsing on the real GC01 run analysed in the program's frame with the MassBank
// library: the Library View opened from the results' Library page, the hand-off of the current
// component to the outside search program and the component saved as a spectrum file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/component_scan_spectra.h"
#include "main/display/spectra/spectrum_title.h"
#include "main/display/windows/float_menu.h"
#include "main/libraries/dialogs/library_dialog.h"
#include "main/libraries/dialogs/library_view_dialog.h"
#include "main/libraries/dialogs/tests/search_program_stand_in.h"
#include "main/libraries/files/dazido_database.h"
#include "main/libraries/files/library_list.h"
#include "main/results/pages/library_page.h"
#include "main/results/pages/results_dialog.h"
#include "main/shell/services/qt_common_dialogs.h"
#include "main/window/analysis_commands.h"
#include "main/window/library_commands.h"
#include "main/window/tests/program_frame.h"
#include "platform/c_locale.h"
#include "platform/profile.h"
#include "platform/recording_common_dialogs.h"

namespace frame_library_browsing_test {

namespace fs = std::filesystem;

constexpr int kComponentModeCommand = 158;
constexpr int kMassBankRecords = 1722;

// The record a list shows at its current line, -1 without one.
int current_record(const QListView& list) {
  const QModelIndex current = list.currentIndex();
  return current.isValid() ? current.data(Qt::UserRole).toInt() : -1;
}

void click_row(QListView& list, int row) {
  const QModelIndex index = list.model()->index(row, 0);
  list.scrollTo(index);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
  QCoreApplication::processEvents();
}

// The "CASNO:" line of a record text, empty without one.
std::string chemical_id_line(const QString& text) {
  for (const QString& line : text.split('\n'))
    if (line.startsWith(QStringLiteral("CASNO:"))) return line.trimmed().toStdString();
  return {};
}

// The m/z of the largest peak of a spectrum.
int base_peak_mz(const MzSpectrum& spectrum) {
  int largest = 0;
  for (int slot = 1; slot < kMzSpectrumUsedSlots; ++slot)
    if (spectrum.abundance[slot] > spectrum.abundance[largest]) largest = slot;
  return largest + static_cast<int>(spectrum.mz_offset);
}

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class FrameLibraryBrowsingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void TearDown() override { platform::install_common_dialogs(nullptr); }

  // GC01 analysed from the menu and shown in component mode with the component of the RT list's
  // line `row` chosen; its view, or null without the test data.
  PlotView* gc01_component(testing_support::ProgramFrame& program, int row) {
    PlotView* view = program.analyse_real_run(testing_support::kRealRuns[0]);
    if (view == nullptr) return nullptr;
    window = active_data_window();
    if (view->display->target == 0) analysis_window_command(kComponentModeCommand, 0, view);
    view = active_window_view(window);
    auto* panel = static_cast<ComponentPanel*>(view->panel_window);
    if (panel == nullptr) return nullptr;
    click_row(*find_control_as<QListView>(panel, kPanelRtList), row);
    return active_window_view(window);
  }

  // The search program's stand-in, named by VORNMSPATH.
  void install_search_program() {
    platform::profile_write_string(
        engine_context().ini_file, "VORNMS", "VORNMSPATH",
        testing_support::write_search_program_stand_in(dir) + " /INSTRUMENT");
  }
  std::string started_with() { return testing_support::search_program_words(dir); }

  testing_support::TempDir dir;
  DataWindow* window = nullptr;
};

// View on the Library page of GC01's result opens the Library View on the MassBank library at the
// page's line; a record chosen there becomes the page's line.
TEST_F(FrameLibraryBrowsingTest, TheLibraryPageViewBrowsesTheMassBankLibrary) {
  testing_support::ProgramFrame program(dir);
  if (program.analyse_real_run(testing_support::kRealRuns[0]) == nullptr)
    GTEST_SKIP() << "no test data";
  set_context_path(engine_context().results_path, dir.file("GC01.FIN").c_str());
  ResultsDialog results(&program.frame(), 1, analyze_data_file);
  results.show();
  QCoreApplication::sendPostedEvents();
  find_control_as<QTabWidget>(&results, kResultsTabs)->setCurrentIndex(kLibraryPage);
  QWidget* page = results.page(kLibraryPage);
  auto* page_list = find_control_as<QListView>(page, kLibraryRecordList);
  ASSERT_EQ(page_list->model()->rowCount(), kMassBankRecords);
  click_row(*page_list, 7);
  const int page_record = current_record(*page_list);
  ASSERT_GE(page_record, 0);

  int rows = 0;
  int opened_at = -1;
  int chosen_record = -1;
  std::string chosen_id;
  QTimer::singleShot(0, [&] {
    for (QWidget* shown : QApplication::topLevelWidgets()) {
      auto* view = dynamic_cast<LibraryViewDialog*>(shown);
      if (view == nullptr || !view->isVisible()) continue;
      auto* list = find_control_as<QListView>(view, kLibraryViewList);
      rows = list->model()->rowCount();
      opened_at = current_record(*list);
      // A line further down whose record names a chemical ID that the page's line does not.
      const std::string page_id = chemical_id_line(
          find_control_as<QPlainTextEdit>(page, kLibraryRecordText)->toPlainText());
      auto* text = find_control_as<QPlainTextEdit>(view, kRecordTextEdit);
      for (int row = 20; row < rows && chosen_id.empty(); ++row) {
        click_row(*list, row);
        const std::string id = chemical_id_line(text->toPlainText());
        if (id.size() > 6 && id != page_id) {
          chosen_id = id;
          chosen_record = current_record(*list);
        }
      }
      testing_support::save_screenshot(*view, QStringLiteral("EDTWOLIB2"));
      QTest::mouseClick(find_control_as<QPushButton>(view, kExitButton), Qt::LeftButton);
      return;
    }
  });
  auto* view_button = find_control_as<QPushButton>(page, kLibraryViewButton);
  ASSERT_TRUE(view_button->isEnabled());
  QTest::mouseClick(view_button, Qt::LeftButton);
  EXPECT_EQ(rows, kMassBankRecords);
  EXPECT_EQ(opened_at, page_record) << "the view opens at the page's line";
  ASSERT_FALSE(chosen_id.empty());
  EXPECT_NE(current_record(*page_list), page_record);
  EXPECT_EQ(current_record(*page_list), chosen_record) << chosen_id;
  results.reject();
}

// "Go to &VORN MS Program" starts the program VORNMSPATH names with the component's spectrum.
TEST_F(FrameLibraryBrowsingTest, GoToTheSearchProgramHandsOverTheChosenComponent) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = gc01_component(program, 3);
  if (view == nullptr) GTEST_SKIP() << "no test data";
  const MzSpectrum* component = view->working_spectra[1];
  ASSERT_NE(component, nullptr);
  ASSERT_GT(count_nonzero_peaks(*component), 0);
  install_search_program();
  QAction* go = program.action(kCommandGoToSearchProgram);
  ASSERT_NE(go, nullptr);
  ASSERT_EQ(go->text(), QStringLiteral("Go to &VORN MS Program"));
  ASSERT_TRUE(go->isEnabled());
  const std::size_t asked = program.dialogs_seen().size();
  go->trigger();
  ASSERT_EQ(started_with(), "/INSTRUMENT|") << "the program was not started";
  // The auto-import file names the spectrum's file in the work folder.
  EXPECT_EQ(dir.read("work/TEST.MSD").rfind(dir.file("work/SPECTRUM.TMP") + " APPEND \n", 0), 0u);
  const std::string spectrum = dir.read("work/SPECTRUM.TMP");
  EXPECT_NE(spectrum.find("NAME: Component at scan "), std::string::npos) << spectrum;
  EXPECT_NE(spectrum.find(platform::format_c("(%3d %4d)", base_peak_mz(*component), 999)),
            std::string::npos)
      << "the base peak scaled to 999: " << spectrum;
  EXPECT_EQ(program.dialogs_seen().size(), asked) << "no message came up";
}

// A scan clicked in the chromatogram, which the scan pane then shows, is what "Go to &VORN MS
// Program" hands over: its number and time in the name line, its peaks scaled to 999.
TEST_F(FrameLibraryBrowsingTest, GoToTheSearchProgramHandsOverTheScanClickedInTheChromatogram) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = gc01_component(program, 3);
  if (view == nullptr) GTEST_SKIP() << "no test data";
  install_search_program();
  window->panes()->grab();
  const int aimed = (view->first_shown + view->last_shown) / 3;
  const QPoint at(static_cast<int>(time_to_pixel(view->traces->time_axis[aimed], view)),
                  (view->plot_rect.top + view->plot_rect.bottom) / 2);
  QTest::mouseClick(window->panes(), Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();
  ASSERT_EQ(view->display->scan_mode, 1) << "the click picked a scan";
  const int scan = view->current_scan;
  // One column of the plot holds several scans: the click may take any of its column's.
  const double scans_per_column = static_cast<double>(view->last_shown - view->first_shown) /
                                  (view->plot_rect.right - view->plot_rect.left);
  EXPECT_NEAR(scan, aimed, scans_per_column + 1);
  window->panes()->grab();
  const std::string shown =
      platform::format_c("Scan %d (%.3f min)", scan + 1, view->traces->time_axis[scan]);
  ASSERT_NE(scan_pane_title(*view->upper_view).find(shown), std::string::npos)
      << scan_pane_title(*view->upper_view);
  auto read = std::make_unique<MzSpectrum>();
  ASSERT_EQ(read_scan_into_spectrum(scan, read.get(), *view), 0);
  ASSERT_NE(base_peak_mz(*read), base_peak_mz(*view->working_spectra[1]))
      << "the scan and the component tell apart by their base peaks";

  program.action(kCommandGoToSearchProgram)->trigger();
  ASSERT_EQ(started_with(), "/INSTRUMENT|") << "the program was not started";
  const std::string spectrum = dir.read("work/SPECTRUM.TMP");
  EXPECT_EQ(spectrum.rfind(platform::format_c("NAME: %s in %s \n", shown.c_str(),
                                              engine_context().data_path),
                           0),
            0u)
      << spectrum;
  EXPECT_EQ(spectrum.find("COMMENT:"), std::string::npos) << "a scan has no RI: " << spectrum;
  EXPECT_NE(spectrum.find(platform::format_c("Num Peaks:  %d \n", count_nonzero_peaks(*read))),
            std::string::npos)
      << spectrum;
  EXPECT_NE(spectrum.find(platform::format_c("(%3d %4d)", base_peak_mz(*read), 999)),
            std::string::npos)
      << "the scan's base peak scaled to 999: " << spectrum;
}

// "&Save Component MS...", answered with a file name, writes the component as a one-record
// spectrum file; without a component the command tells so.
TEST_F(FrameLibraryBrowsingTest, SaveComponentWritesOneRecordOrTellsThereIsNone) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = gc01_component(program, 3);
  if (view == nullptr) GTEST_SKIP() << "no test data";
  const MzSpectrum* component = view->working_spectra[1];
  ASSERT_NE(component, nullptr);
  platform::RecordingCommonDialogs& dialogs = platform::install_recording_common_dialogs();
  dialogs.paths.push_back(dir.file("component.msp"));
  QAction* save = program.action(kCommandSaveComponent);
  ASSERT_NE(save, nullptr);
  ASSERT_EQ(save->text(), QStringLiteral("&Save Component MS..."));
  ASSERT_TRUE(save->isEnabled());
  save->trigger();
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title, "Save Component As");
  const std::string written = dir.read("component.msp");
  EXPECT_EQ(occurrences(written, "NAME:"), 1) << written;
  EXPECT_EQ(occurrences(written, "NUM PEAKS:"), 1) << written;
  EXPECT_NE(written.find(platform::format_c("%d", base_peak_mz(*component))), std::string::npos);

  // Without a component the command tells why it writes nothing.
  QString told;
  program.answer("", [&](QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) told = box->text();
    dialog.reject();
  });
  view->working_spectra[1] = nullptr;
  analysis_window_command(kCommandSaveComponent, 0, view);
  EXPECT_EQ(told, QStringLiteral("There is no component to write"));
  EXPECT_EQ(dialogs.calls.size(), 1u) << "no file was asked for";
  view->working_spectra[1] = const_cast<MzSpectrum*>(component);
}

// A right click on each list of the component panel shows the search program's menu.
TEST_F(FrameLibraryBrowsingTest, ARightClickOnThePanelListsShowsTheSearchProgramMenu) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = gc01_component(program, 3);
  if (view == nullptr) GTEST_SKIP() << "no test data";
  auto* panel = static_cast<ComponentPanel*>(view->panel_window);
  ASSERT_NE(panel, nullptr);
  for (int id : {kPanelRtList, kPanelModelList, kPanelInfoList}) {
    SCOPED_TRACE(id);
    auto* list = find_control_as<QAbstractItemView>(panel, id);
    ASSERT_NE(list, nullptr);
    QStringList items;
    QTimer::singleShot(50, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* action : menu->actions()) {
        items << action->text();
        if (action->menu() != nullptr)
          for (QAction* inner : action->menu()->actions()) items << inner->text();
      }
      menu->close();
    });
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    QCoreApplication::processEvents();
    // The item counts the search list's spectra plus one, 0 while there is no list.
    EXPECT_EQ(items.join('|').toStdString(),
              "&VORN Library|Add &Component/Scan to Search List (0)|Go to &VORN MS Program|"
              "&Undock ");
  }
}

// Choosing an item of the panel lists' menu does what its command does: the component goes to the
// search list, the program is started with that list, Undock undocks the panel.
TEST_F(FrameLibraryBrowsingTest, AnItemChosenFromThePanelListsMenuDoesItsCommand) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = gc01_component(program, 3);
  if (view == nullptr) GTEST_SKIP() << "no test data";
  install_search_program();
  // A right click on the list of the view's panel and, in the menu it shows, a click on the item
  // (on its sub-menu first when the item lies there).
  const auto choose = [&](int list_id, int command) {
    auto* panel = static_cast<QWidget*>(view->panel_window);
    ASSERT_NE(panel, nullptr);
    auto* list = find_control_as<QAbstractItemView>(panel, list_id);
    ASSERT_NE(list, nullptr);
    bool clicked = false;
    QMenu* opened = nullptr;  // the sub-menu clicked open
    int ticks = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr || clicked) return;
      // A menu that never offers the item is closed, so that the test fails instead of waiting.
      if (++ticks > 200) {
        while (auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
          shown->close();
        return;
      }
      for (QAction* item : menu->actions()) {
        QMenu* inner = item->menu();
        const QList<QAction*> inner_items = inner != nullptr ? inner->actions() : QList<QAction*>();
        const bool holds = std::any_of(inner_items.begin(), inner_items.end(),
                                       [&](QAction* a) { return a->data().toInt() == command; });
        if (item->data().toInt() != command && (!holds || inner == opened)) continue;
        clicked = item->data().toInt() == command;
        if (!clicked) opened = inner;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        return;
      }
    });
    poll.start(20);
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    poll.stop();
    ASSERT_TRUE(clicked) << command;
    QCoreApplication::processEvents();
  };

  const std::string list_file = dir.file("work/SEARCHMS.TMP");
  choose(kPanelRtList, kCommandAddToSearchList);
  ASSERT_TRUE(fs::exists(list_file));
  const std::string list = dir.read("work/SEARCHMS.TMP");
  EXPECT_EQ(occurrences(list, "NAME: Component at scan "), 1) << list;
  EXPECT_NE(
      list.find(platform::format_c("(%3d %4d)", base_peak_mz(*view->working_spectra[1]), 999)),
      std::string::npos)
      << list;

  choose(kPanelModelList, kCommandGoToSearchProgram);
  EXPECT_EQ(started_with(), "/INSTRUMENT|") << "the program was not started";
  EXPECT_EQ(dir.read("work/SPECTRUM.TMP"), list) << "the search list is handed over";
  EXPECT_FALSE(fs::exists(list_file));

  ASSERT_EQ(view->display->undocked, 0);
  choose(kPanelInfoList, kFloatUndock);
  EXPECT_EQ(view->display->undocked, 1);
  // The panel is made anew, as a window of its own.
  auto* undocked = static_cast<QWidget*>(view->panel_window);
  ASSERT_NE(undocked, nullptr);
  EXPECT_TRUE(undocked->isWindow());
}

// The program's own "Save Component As" box over GC01 offers Help and writes the file named in it.
TEST_F(FrameLibraryBrowsingTest, TheSaveComponentBoxHasHelpAndWritesTheNamedFile) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = gc01_component(program, 3);
  if (view == nullptr) GTEST_SKIP() << "no test data";
  platform::install_common_dialogs(std::make_unique<QtCommonDialogs>());
  bool help = false;
  program.answer(kFileDialogName, [&](QDialog& dialog) {
    auto* box = qobject_cast<QFileDialog*>(&dialog);
    if (box == nullptr) return dialog.reject();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Save Component As"));
    for (auto* buttons : box->findChildren<QDialogButtonBox*>())
      help = help || buttons->button(QDialogButtonBox::Help) != nullptr;
    // The box as it shows over the frame.
    QPixmap picture = program.frame().grab();
    QPainter painter(&picture);
    painter.drawPixmap(program.frame().mapFromGlobal(box->pos()), box->grab());
    painter.end();
    QLabel shown;
    shown.setPixmap(picture);
    shown.resize(picture.size());
    testing_support::save_screenshot(shown, QStringLiteral("library-save"));
    box->selectFile(QString::fromStdString(dir.file("saved.msp")));
    static_cast<QDialog*>(box)->accept();
  });
  program.action(kCommandSaveComponent)->trigger();
  EXPECT_TRUE(help) << "the box has a Help button";
  EXPECT_EQ(occurrences(dir.read("saved.msp"), "NUM PEAKS:"), 1);
}

}  // namespace frame_library_browsing_test
