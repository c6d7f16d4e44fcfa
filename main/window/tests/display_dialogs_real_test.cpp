// The display dialogs in the program's frame: Select M/z and the structural classifiers on the
// real GC01 run, and the hidden panes and the undocked panel that a data window reopened keeps.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTest>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/display/panels/classifier_dialog.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/windows/data_window_frame.h"
#include "main/display/windows/show_window_dialog.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/startup/startup.h"
#include "main/window/analysis_commands.h"
#include "main/window/select_mz_dialog.h"
#include "main/window/tests/program_frame.h"

namespace display_dialogs_real_test {

// Drives the program's frame in a temporary folder with synthetic clicks and keys, then checks
// what the view, its panel and its dialogs hold. Three of the four tests first analyse the GC01
// run and skip when its data is missing; the hidden-panes test opens the example run instead. The
// two reopening tests follow one sequence: save the child window's state, delete the window, let
// the frame open a new one and read the settings from the new view. Whatever is needed from the
// old view is read before that delete.
constexpr int kComponentModeCommand = 158;

class DisplayDialogsRealTest : public ::testing::Test {
 protected:
  // Widgets need a running application object, so one is started for the whole suite and stopped
  // after its last test.
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // GC01 opened and analysed from the menu; its view, or null.
  PlotView* analysed_gc01(testing_support::ProgramFrame& program) {
    PlotView* view = program.analyse_real_run(testing_support::kRealRuns[0]);
    // Kept so that a test can ask for the window's current view again after a command that changes
    // the mode.
    window = active_data_window();
    return view;
  }
  // The relative abundance of m/z `mz` in the shown component spectrum, 0 when it has none.
  static double relative(const PlotView& view, int mz) {
    // An absent spectrum, or one whose largest abundance is 0, returns here, which also keeps the
    // division below from dividing by zero.
    const MzSpectrum* shown = view.source_spectra[0];
    if (shown == nullptr || shown->largest <= 0) return 0;
    // Slots count from the spectrum's offset: with an offset of 40, m/z 73 is slot 33. An m/z
    // below the offset gives a negative slot and counts as absent, like one past the used slots.
    const int slot = mz - static_cast<int>(shown->mz_offset);
    return slot < 0 || slot >= kMzSpectrumUsedSlots ? 0 : shown->abundance[slot] / shown->largest;
  }

  // The program opens its data window again, as after a restart of the window; its view, or null.
  static const PlotView* reopened_view(testing_support::ProgramFrame& program) {
    // Posted rather than sent, so the frame handles it from the event queue; Qt then owns the
    // event and deletes it.
    QCoreApplication::postEvent(&program.frame(), new QEvent(kEventOpenDataWindow));
    QCoreApplication::processEvents();
    // A second round handles what the opening of the window may itself have posted.
    QCoreApplication::processEvents();
    DataWindow* again = active_data_window();
    return again != nullptr ? active_window_view(again) : nullptr;
  }

  // A member of the fixture, so the folder outlives the ProgramFrame that each test makes as a
  // local.
  testing_support::TempDir dir;
  DataWindow* window = nullptr;
};

TEST_F(DisplayDialogsRealTest, SelectMzFromTheMenuTracesTheTypedIons) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = analysed_gc01(program);
  if (view == nullptr) GTEST_SKIP() << "no test data";
  QAction* select = program.action(1136);
  ASSERT_NE(select, nullptr);
  // Select M/z can be greyed after the analysis; component mode is entered first, and the enabled
  // state is asserted before the trigger.
  if (!select->isEnabled()) analysis_window_command(kComponentModeCommand, 0, view);
  view = active_window_view(window);
  // The answer is registered before the trigger, because a modal dialog holds up the caller until
  // it is closed.
  program.answer("ENTERMASS", [](QDialog& dialog) {
    QTest::mouseClick(find_control(&dialog, kClearLeft), Qt::LeftButton);
    QTest::keyClicks(find_control(&dialog, kSelectMzLeftEdits[0]), "73");
    QTest::keyClicks(find_control(&dialog, kSelectMzLeftEdits[1]), "147");
    QTest::mouseClick(find_control(&dialog, 1), Qt::LeftButton);
  });
  ASSERT_TRUE(select->isEnabled());
  select->trigger();
  // Trace 0 is the chromatogram itself; the two typed ions follow it in the order of their lines,
  // which makes three.
  ASSERT_EQ(view->traces->traces_in_use, 3);
  EXPECT_EQ(view->traces->traces[1]->mz, 73);
  EXPECT_EQ(view->traces->traces[2]->mz, 147);
  // The traces hold the ions' abundance, which the TIC's exceeds.
  float largest_73 = 0;
  for (int p = 0; p < view->traces->traces[1]->point_count; ++p)
    largest_73 = std::max(largest_73, view->traces->traces[1]->values[p]);
  EXPECT_GT(largest_73, 0);
}

TEST_F(DisplayDialogsRealTest, AComponentWithTheTrimethylsilylIonsIsClassifiedSoFirst) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = analysed_gc01(program);
  if (view == nullptr) GTEST_SKIP() << "no test data";
  // A target of 0 means the results are shown, so component mode has to be entered for the RT list
  // to hold components.
  if (view->display->target == 0) analysis_window_command(kComponentModeCommand, 0, view);
  view = active_window_view(window);
  auto* panel = static_cast<ComponentPanel*>(view->panel_window);
  ASSERT_NE(panel, nullptr);
  // The dialog is opened before a component is chosen, so its list can only be right later if the
  // choice refreshes it.
  analysis_window_command(1445, 0, view);
  auto* dialog = static_cast<QWidget*>(view->classifier_dialog);
  ASSERT_NE(dialog, nullptr);
  find_control_as<QComboBox>(dialog, kClassifierSortCombo)->setCurrentIndex(kClassifierSortByValue);
  auto* rt = find_control_as<QListView>(panel, kPanelRtList);
  auto* list = find_control_as<QListWidget>(dialog, kClassifierList);
  bool found = false;
  for (int row = 0; row < rt->model()->rowCount() && !found; ++row) {
    const QModelIndex index = rt->model()->index(row, 0);
    // The row must be in view before its rectangle is used, or the click would land outside the
    // viewport.
    rt->scrollTo(index);
    QTest::mouseClick(rt->viewport(), Qt::LeftButton, {}, rt->visualRect(index).center());
    QCoreApplication::processEvents();
    const double base = relative(*view, 73);
    // Accepts m/z 73 at 30% or more of the largest peak with m/z 74 at 5% to 15% of it. For
    // example 0.60 and 0.05 give 0.083 and pass, while 0.60 and 0.12 give 0.20 and fail. The first
    // test also guards the divisions against a zero base.
    found =
        base >= 0.30 && relative(*view, 74) / base >= 0.05 && relative(*view, 74) / base <= 0.15;
  }
  ASSERT_TRUE(found) << "no component with the trimethylsilyl ions";
  // Choosing the component refilled the open dialog with its classes.
  ASSERT_GT(list->count(), 0);
  const QString first = list->item(0)->text();
  EXPECT_TRUE(first.startsWith("(CH3)3 Si")) << first.toStdString();
  // The item's text is split by tabs, and its second field must read Y once the padding is
  // trimmed.
  EXPECT_TRUE(first.section('\t', 1, 1).trimmed() == "Y") << first.toStdString();
  list->scrollToTop();
  testing_support::save_screenshot(*dialog, "CLASSVARM");
}

TEST_F(DisplayDialogsRealTest, AReopenedWindowKeepsThePanesShowWindowHid) {
  testing_support::ProgramFrame program(dir);
  ASSERT_TRUE(program.use_example_run(example_library_text(example_compounds())));
  PlotView* view = program.open(1200, 900);
  ASSERT_NE(view, nullptr);
  program.answer("SHOWSPSET", [](QDialog& dialog) {
    QWidget* scan = find_control(&dialog, kShowPaneChecks[2]);
    // Clicks 6 pixels from the left edge at mid-height, where the box is drawn; the centre of a
    // wide check box can lie beyond its label and do nothing.
    QTest::mouseClick(scan, Qt::LeftButton, {}, QPoint(6, scan->height() / 2));
    QTest::mouseClick(find_control(&dialog, 1), Qt::LeftButton);
  });
  program.action(kCommandShowWindow)->trigger();
  // A 1 in requested_panes means hidden.
  ASSERT_EQ(view->display->requested_panes[2], 1);
  // Copied into a string now, because the path is still needed after the window is deleted.
  const std::string view_ini = view->context->ini_file;
  DataWindow* first = active_data_window();
  save_child_window_state(first);
  delete first;
  // The panel was left undocked too.
  write_int_setting(view_ini.c_str(), kMainSection, "ISUNDOCKED", 1);
  const PlotView* reopened = reopened_view(program);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->display->requested_panes[2], 1);
  // A pane that was not touched in the dialog must come back shown.
  EXPECT_EQ(reopened->display->requested_panes[1], 0);
  EXPECT_EQ(reopened->display->undocked, 1);
}

// A panel the user undocked from the menu stays undocked when the data window is closed and opened
// again in the same program: the new data set takes the program's undocked setting.
TEST_F(DisplayDialogsRealTest, APanelUndockedFromTheMenuStaysUndockedInTheReopenedWindow) {
  testing_support::ProgramFrame program(dir);
  PlotView* view = analysed_gc01(program);
  if (view == nullptr) GTEST_SKIP() << "no test data";
  QAction* undock = program.action(kCommandUndock);
  ASSERT_NE(undock, nullptr);
  ASSERT_TRUE(undock->isEnabled());
  undock->trigger();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ASSERT_EQ(view->display->undocked, 1) << undock->text().toStdString();
  DataWindow* first = active_data_window();
  save_child_window_state(first);
  delete first;
  const PlotView* reopened = reopened_view(program);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->display->undocked, 1);
  auto* panel = static_cast<QWidget*>(reopened->panel_window);
  ASSERT_NE(panel, nullptr);
  // Checks the widget as well as the flag: an undocked panel is a top-level window.
  EXPECT_TRUE(panel->isWindow());
}

}  // namespace display_dialogs_real_test
