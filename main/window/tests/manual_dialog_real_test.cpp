// The manual deconvolution dialog on the real GC01 run and on the example run, analysed in the
// program's frame: its scan range and model rows driven as a user drives them, the Screen fields
// over zooms and unzooms, the cursors and a picked m/z of an edited row, and Calculate with an m/z
// model, with a profile drawn on the chromatogram, over 108 scans and on a co-eluting pair.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/manual/manual_cursors.h"
#include "main/display/manual/manual_input_dialog.h"
#include "main/display/manual/manual_marks.h"
#include "main/display/manual/manual_models.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panes/mouse_readout.h"
#include "main/display/panes/pane_menu.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/spectra/spectrum_title.h"
#include "main/engine/run/manual_deconv_request.h"
#include "main/window/tests/program_frame.h"

namespace manual_dialog_real_test {

constexpr int kManualCommand = 160;
constexpr int kComponentCommand = 158;
constexpr int kUnzoomCommand = 193;
constexpr int kUnzoomAllCommand = 155;

class ManualDialogRealTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // GC01 analysed from the menu, in manual mode: its view, or null.
  PlotView* analysed_in_manual_mode(testing_support::ProgramFrame& program) {
    view = program.analyse_real_run(testing_support::kRealRuns[0]);
    window = active_data_window();
    if (view == nullptr) return nullptr;
    program.action(kManualCommand)->trigger();
    QCoreApplication::processEvents();
    window->panes()->grab();
    return view->display->manual_mode == 1 ? view : nullptr;
  }
  void mouse(QEvent::Type type, ViewPoint at, Qt::MouseButtons buttons) {
    const QPointF local(at.x, at.y);
    QMouseEvent event(type, local, window->panes()->mapToGlobal(local), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window->panes(), &event);
  }
  ViewPoint at_scan(int scan, int y = -1) const {
    return {static_cast<int>(time_to_pixel(view->traces->time_axis[scan], view)),
            y >= 0 ? y : (view->plot_rect.top + view->plot_rect.bottom) / 2};
  }
  // A drag over the chromatogram from scan `first` to scan `last`.
  void zoom_to(int first, int last) {
    mouse(QEvent::MouseButtonPress, at_scan(first), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at_scan(last), Qt::NoButton);
    window->panes()->grab();
  }
  // A zoom from the full run showing `scans` scans from about `first`: the drag's end is moved
  // until the columns give that many.
  void zoom_to_scans(int first, int scans) {
    for (int end = first + scans - 2; end <= first + scans + 1; ++end) {
      pane_menu_command(window, kUnzoomCommand, 0);
      zoom_to(first - 100, first + scans + 100);
      zoom_to(first, end);
      if (view->last_shown - view->first_shown + 1 == scans) return;
    }
  }
  // The highest TIC point of the run's middle third.
  int peak() const {
    const float* tic = view->traces->traces[0]->values;
    const int third = view->traces->point_count / 3;
    return static_cast<int>(std::max_element(tic + third, tic + 2 * third) - tic);
  }
  QWidget* toolbar() const { return static_cast<QWidget*>(view->display->toolbar_window); }
  QWidget* open_dialog() {
    QTest::mouseClick(find_control(toolbar(), kToolbarDeconvButton), Qt::LeftButton);
    QCoreApplication::processEvents();
    return static_cast<QWidget*>(view->manual_dialog);
  }
  QWidget* control(int id) const {
    return find_control(static_cast<QWidget*>(view->manual_dialog), id);
  }
  bool enabled(int id) const { return control(id)->isEnabled(); }
  void click(int id) { QTest::mouseClick(control(id), Qt::LeftButton); }
  void type(int id, const char* text) {
    auto* field = qobject_cast<QLineEdit*>(control(id));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  QListWidget* list() const { return qobject_cast<QListWidget*>(control(kManualModelList)); }
  void select_row(int row) {
    QListWidget* rows = list();
    const QRect item = rows->visualItemRect(rows->item(row));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, item.center());
    QCoreApplication::processEvents();
  }
  QString line(int row) const { return list()->item(row)->text(); }
  QString text(int id) const {
    if (auto* field = qobject_cast<QLineEdit*>(control(id))) return field->text();
    return control(id)->property("text").toString();
  }
  const ManualDialogState& state() const { return view->display->manual_dialog; }

  testing_support::TempDir dir;
  DataWindow* window = nullptr;
  PlotView* view = nullptr;
};

TEST_F(ManualDialogRealTest, TheRangeAndTheModelRowsEnableCalculateAsTheyAreValid) {
  testing_support::ProgramFrame program(dir);
  if (analysed_in_manual_mode(program) == nullptr) GTEST_SKIP() << "no test data";
  ASSERT_TRUE(find_control(toolbar(), kToolbarDeconvButton)->isEnabled());
  QWidget* dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_FALSE(find_control(toolbar(), kToolbarManualButton)->isEnabled());
  EXPECT_EQ(text(kManualMaximumRange), "Maximum range for deconvolution = 108 scans");
  // Without a valid range the model controls are greyed.
  EXPECT_FALSE(enabled(kManualMz));
  EXPECT_FALSE(enabled(kManualCalculate));
  type(kManualFirstScan, "1");
  type(kManualLastScan, "50");
  select_row(0);
  type(kManualMz, "73");
  EXPECT_EQ(state().model_mz[0], 73);
  EXPECT_EQ(line(0), "+  \t73");

  struct Case {
    const char* first;
    const char* last;
    int first_index;
    bool calculate;
  } cases[] = {{"1", "108", 0, true},
               {"1", "109", 0, false},
               {"0", "50", 0, true},
               {"10", "117", 9, true},
               {"10", "9", 9, false}};
  for (const Case& c : cases) {
    type(kManualFirstScan, c.first);
    type(kManualLastScan, c.last);
    EXPECT_EQ(state().first_scan, c.first_index) << c.first << "-" << c.last;
    EXPECT_EQ(enabled(kManualCalculate), c.calculate) << c.first << "-" << c.last;
  }

  // The screen's range is copied when it holds 108 scans, not 109.
  const int p = peak();
  for (auto [scans, copied] : {std::pair{108, true}, std::pair{109, false}}) {
    zoom_to_scans(p - 50, scans);
    ASSERT_EQ(view->last_shown - view->first_shown + 1, scans);
    EXPECT_EQ(text(kManualScreenFirst).toInt(), view->first_shown + 1);
    EXPECT_EQ(text(kManualScreenSize).toInt(), scans);
    EXPECT_EQ(enabled(kManualCopy), copied) << scans;
  }
  zoom_to_scans(p - 50, 108);
  click(kManualCopy);
  EXPECT_EQ(state().first_scan, view->first_shown);
  EXPECT_EQ(state().last_scan, view->last_shown);
  EXPECT_EQ(text(kManualRangeSize), "108");
  EXPECT_FALSE(enabled(kManualCopy));
  // The range is the signal in the marking band.
  window->panes()->grab();
  EXPECT_EQ(std::count(view->display->scan_marks.begin(), view->display->scan_marks.end(), 1), 108);

  // Only model II usable: it is the main model, and the request holds it alone.
  click(kManualClearAll);
  EXPECT_EQ(line(0), "+  \t*");
  select_row(1);
  type(kManualMz, "57");
  EXPECT_EQ(state().main_row, 1);
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(control(kManualMainFirst + 1))->isChecked());
  EXPECT_FALSE(enabled(kManualMainFirst));
  EXPECT_EQ(line(1), "+  \t57");
  EXPECT_TRUE(enabled(kManualCalculate));
  const ManualDeconvRequest& request = *view->manual_request;
  EXPECT_EQ(request.model_count, 1);
  EXPECT_EQ(request.model_ids[0], 57);
  EXPECT_EQ(request.drawn_flags[0], 0);

  // A drawn row without a point is "*" and cannot be the main model.
  select_row(0);
  click(kManualDrawRadio);
  EXPECT_EQ(state().drawn[0], 1);
  EXPECT_EQ(line(0), "-  \t*");  // Clear All keeps the use flags
  EXPECT_FALSE(enabled(kManualMainFirst));
  EXPECT_FALSE(enabled(kManualMz));
  EXPECT_EQ(state().main_row, 1);

  // An m/z below the display's offset leaves the row's m/z.
  click(kManualMzRadio);
  const int offset = view->display->mz_offset;
  view->display->mz_offset = 40;
  type(kManualMz, "39");
  EXPECT_EQ(state().model_mz[0], 0);
  type(kManualMz, "41");
  EXPECT_EQ(state().model_mz[0], 41);
  view->display->mz_offset = offset;

  // Close gives back Manual-On and clears the marks; leaving manual mode closes a new dialog.
  click(kManualClose);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->manual_dialog, nullptr);
  EXPECT_TRUE(find_control(toolbar(), kToolbarManualButton)->isEnabled());
  EXPECT_EQ(std::count(view->display->scan_marks.begin(), view->display->scan_marks.end(), 0),
            static_cast<long>(view->display->scan_marks.size()));
  // Enter in a field presses no button; Escape is Close.
  QWidget* again = open_dialog();
  ASSERT_NE(again, nullptr);
  type(kManualFirstScan, "1");
  type(kManualLastScan, "50");
  select_row(0);
  type(kManualMz, "73");
  ASSERT_TRUE(enabled(kManualCalculate));
  QTest::keyClick(control(kManualMz), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_TRUE(text(kManualIonsCount).isEmpty());
  EXPECT_EQ(view->manual_dialog, again);
  QTest::keyClick(control(kManualMz), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->manual_dialog, nullptr);
  EXPECT_TRUE(find_control(toolbar(), kToolbarManualButton)->isEnabled());
  ASSERT_NE(open_dialog(), nullptr);
  program.action(kComponentCommand)->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(view->display->manual_mode, 0);
  EXPECT_EQ(view->manual_dialog, nullptr);
}

TEST_F(ManualDialogRealTest, TheScreenFieldsFollowEveryZoomAndUnzoom) {
  testing_support::ProgramFrame program(dir);
  if (analysed_in_manual_mode(program) == nullptr) GTEST_SKIP() << "no test data";
  ASSERT_NE(open_dialog(), nullptr);
  const auto shown = [&] {
    return std::pair{text(kManualScreenFirst).toInt(), text(kManualScreenLast).toInt()};
  };
  const auto on_screen = [&] { return std::pair{view->first_shown + 1, view->last_shown + 1}; };
  const std::pair full = on_screen();
  const int p = peak();
  zoom_to(p - 300, p + 300);
  const std::pair level_one = on_screen();
  zoom_to(p - 30, p + 30);
  ASSERT_EQ(view->zoom_level, 2);
  EXPECT_EQ(shown(), on_screen());
  EXPECT_EQ(text(kManualScreenSize).toInt(), view->last_shown - view->first_shown + 1);
  pane_menu_command(window, kUnzoomCommand, 0);  // one level back
  EXPECT_EQ(on_screen(), level_one);
  EXPECT_EQ(shown(), level_one);
  EXPECT_EQ(text(kManualScreenSize).toInt(), level_one.second - level_one.first + 1);
  zoom_to(p - 30, p + 30);
  pane_menu_command(window, kUnzoomAllCommand, 0);
  EXPECT_EQ(view->zoom_level, 0);
  EXPECT_EQ(shown(), full);
  click(kManualClose);
}

// While a model row is edited the pointer shows what a press does: the row's drawing cursor over
// the chromatogram's selection for a drawn row, its picking cursor over the scan pane for an m/z
// row, the arrow elsewhere; an m/z picked in the scan pane becomes the m/z row's ion.
TEST_F(ManualDialogRealTest, TheEditedRowSetsTheCursorAndTakesAPickedMz) {
  testing_support::ProgramFrame program(dir);
  if (analysed_in_manual_mode(program) == nullptr) GTEST_SKIP() << "no test data";
  const int p = peak();
  zoom_to(p - 30, p + 30);
  ASSERT_NE(open_dialog(), nullptr);
  click(kManualCopy);
  PlotView& scan_pane = *view->upper_view;
  const ViewPoint over_scan_pane{(scan_pane.plot_rect.left + scan_pane.plot_rect.right) / 2,
                                 (scan_pane.plot_rect.top + scan_pane.plot_rect.bottom) / 2};
  const ViewPoint over_chromatogram = at_scan(p);
  const auto cursor_after_move = [&](ViewPoint at) -> QImage {
    mouse(QEvent::MouseMove, at, Qt::NoButton);
    const QCursor cursor = window->panes()->cursor();
    return cursor.shape() == Qt::BitmapCursor ? cursor.pixmap().toImage() : QImage();
  };
  const auto table_cursor = [](int n) { return manual_cursor(n)->pixmap().toImage(); };
  ASSERT_NE(manual_cursor(3), nullptr);
  struct Case {
    int row;
    bool drawn;
    ViewPoint at;
    int cursor;  // of the table; -1 the arrow
  } cases[] = {{1, true, over_chromatogram, 3 + 1}, {1, true, over_scan_pane, -1},
               {2, false, over_scan_pane, 6 + 2},   {2, false, over_chromatogram, -1},
               {0, false, over_scan_pane, 6 + 0},   {0, true, over_chromatogram, 3 + 0}};
  for (const Case& c : cases) {
    select_row(c.row);
    click(c.drawn ? kManualDrawRadio : kManualMzRadio);
    const QImage shown = cursor_after_move(c.at);
    if (c.cursor < 0)
      EXPECT_TRUE(shown.isNull()) << c.row << " " << c.drawn;
    else
      EXPECT_EQ(shown, table_cursor(c.cursor)) << c.row << " " << c.drawn;
  }
  // Nothing is edited: the arrow over both.
  select_row(kManualModelRows);
  EXPECT_TRUE(cursor_after_move(over_chromatogram).isNull());
  EXPECT_TRUE(cursor_after_move(over_scan_pane).isNull());

  // A click on m/z 147 in the scan pane while row III is an m/z row: its M/z, its ion.
  select_row(2);
  click(kManualMzRadio);
  int x = scan_pane.plot_rect.left;
  while (x < scan_pane.plot_rect.right && mz_at_position(x, scan_pane) < 147) ++x;
  ASSERT_EQ(mz_at_position(x, scan_pane), 147);
  const ViewPoint at_147{x, over_scan_pane.y};
  mouse(QEvent::MouseButtonPress, at_147, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at_147, Qt::NoButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(text(kManualMz), "147");
  EXPECT_EQ(state().model_mz[2], 147);
  EXPECT_EQ(line(2), "+  \t147");  // the one usable row is the main one
  const auto& entries = view->ion_table->entries;
  EXPECT_EQ(entries[3].selected_mz, 147 - view->display->mz_offset);
  for (int k = 1; k <= kSelectableIons; ++k)
    if (k != 3) EXPECT_NE(entries[k].selected_mz, 147 - view->display->mz_offset) << k;
  // A drawn row takes no picked m/z.
  select_row(1);
  click(kManualDrawRadio);
  mouse(QEvent::MouseButtonPress, at_147, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at_147, Qt::NoButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(state().model_mz[1], 0);
  click(kManualClose);
}

TEST_F(ManualDialogRealTest, CalculateOverAPeakShowsTheSpectrumOfAnMzAndOfADrawnModel) {
  testing_support::ProgramFrame program(dir);
  if (analysed_in_manual_mode(program) == nullptr) GTEST_SKIP() << "no test data";
  const int p = peak();
  zoom_to(p - 30, p + 30);
  ASSERT_EQ(view->zoom_level, 1);
  QWidget* dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  click(kManualCopy);
  ASSERT_EQ(state().first_scan, view->first_shown);
  select_row(0);
  type(kManualMz, "73");
  ASSERT_TRUE(enabled(kManualCalculate));
  click(kManualCalculate);
  QCoreApplication::processEvents();
  EXPECT_FALSE(text(kManualIonsCount).isEmpty());
  EXPECT_GT(text(kManualIonsCount).toDouble(), 0);
  const ManualDeconvRequest& request = *view->manual_request;
  const float* result = request.result_spectra[0];
  const float largest = *std::max_element(result, result + kManualSpectrumMz);
  ASSERT_GT(largest, 0);
  EXPECT_GT(result[73 - 1], 0);
  // The library pane shows the result at a largest abundance of 1.
  const int offset = view->display->mz_offset;
  const MzSpectrum& shown = *view->lower_view->source_spectra[kShownSlot];
  for (int mz = std::max(offset, 1); mz < kManualSpectrumMz; ++mz)
    ASSERT_NEAR(shown.abundance[mz - offset], result[mz - 1] / largest, 1e-5) << mz;
  // The m/z axis reaches the result's highest m/z, not the 1999 of the empty spectrum shown when
  // the dialog opened.
  int highest = kManualSpectrumMz;
  while (highest > 1 && result[highest - 1] == 0) --highest;
  const int axis_end = view->upper_view->last_shown + offset;
  EXPECT_GE(axis_end, highest);
  EXPECT_LT(axis_end, highest + 100);
  // The scan pane shows the scan where the computed profile peaks, inside the range, and its
  // title names that scan and the result's time.
  window->panes()->grab();
  const PlotView& scan_pane = *view->upper_view;
  const int shown_scan = scan_pane.current_scan;
  EXPECT_GE(shown_scan, state().first_scan);
  EXPECT_LE(shown_scan, state().last_scan);
  const double time = view->traces->time_axis[shown_scan];
  char expected_title[128];
  std::snprintf(expected_title, sizeof expected_title,
                "| Scan %d (%.3f min) and Manually | Extracted spectrum (%.3f min)", shown_scan + 1,
                time, time);
  EXPECT_EQ(scan_pane_title(scan_pane), expected_title);
  dialog->grab();
  testing_support::save_screenshot(*dialog, "MANUALINP");
  testing_support::save_screenshot(program.frame(), "MANUALINP-GC01");

  // A Calculate that finds nothing (no m/z 599 in the range) leaves nothing of the result in the
  // spectrum pane: it is painted as after Clear All.
  const ViewRect& plot = view->upper_view->plot_rect;
  const QRect bars(plot.left, plot.top, plot.right - plot.left, plot.bottom - plot.top);
  const auto painted_bars = [&] { return window->panes()->grab().toImage().copy(bars); };
  const QImage with_result = painted_bars();
  type(kManualMz, "599");
  click(kManualCalculate);
  QCoreApplication::processEvents();
  EXPECT_TRUE(text(kManualIonsCount).isEmpty());
  EXPECT_TRUE(text(kManualAmount).isEmpty());
  // The scan pane shows the range's centre scan, and no result time.
  const int centre = (state().first_scan + state().last_scan) / 2;
  EXPECT_EQ(scan_pane.current_scan, centre);
  std::snprintf(expected_title, sizeof expected_title,
                "| Scan %d (%.3f min) and Manually | Extracted spectrum", centre + 1,
                view->traces->time_axis[centre]);
  EXPECT_EQ(scan_pane_title(scan_pane), expected_title);
  const QImage after_nothing = painted_bars();
  click(kManualClearAll);
  const QImage cleared = painted_bars();
  EXPECT_NE(with_result, cleared);
  EXPECT_EQ(after_nothing, cleared);

  // A profile drawn along the peak's TIC as row II, over a range that holds the peak alone: the
  // request's main model names row II, whose drawing holds the points the presses gave, and
  // Calculate gives the peak's spectrum.
  const float* tic = view->traces->traces[0]->values;
  const int apex = static_cast<int>(
      std::max_element(tic + state().first_scan, tic + state().last_scan + 1) - tic);
  type(kManualFirstScan, std::to_string(apex - 9 + 1).c_str());
  type(kManualLastScan, std::to_string(apex + 9 + 1).c_str());
  select_row(1);
  click(kManualDrawRadio);
  EXPECT_EQ(line(1), "   \t*");
  const float* row_two = request.drawn_profiles[1];
  for (int scan = apex - 9; scan <= apex + 9; ++scan) {
    const ViewPoint on_tic =
        at_scan(scan, static_cast<int>(view->y_intercepts[0] + view->y_slopes[0] * tic[scan]));
    mouse(QEvent::MouseButtonPress, on_tic, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, on_tic, Qt::NoButton);
    // The press's scan takes the point: the drawing is as high as the TIC there.
    EXPECT_NEAR(row_two[scan - state().first_scan], tic[scan], 0.05 * tic[apex]) << scan;
  }
  EXPECT_FALSE(row_has_drawing(*view, 0));
  EXPECT_EQ(view->zoom_level, 1);  // the presses drew, they did not zoom
  EXPECT_EQ(line(1), "+  \tDraw");
  EXPECT_EQ(state().main_row, 1);
  EXPECT_TRUE(enabled(kManualCalculate));
  click(kManualCalculate);
  QCoreApplication::processEvents();
  EXPECT_EQ(request.model_count, 1);
  EXPECT_EQ(request.model_ids[0], 1);
  EXPECT_EQ(request.drawn_flags[0], 1);
  EXPECT_EQ(std::max_element(row_two, row_two + kManualRangeScans) - row_two, 9);
  EXPECT_FALSE(text(kManualIonsCount).isEmpty());
  EXPECT_GT(result[73 - 1], 0);
  EXPECT_GT(result[147 - 1], 0);
  window->panes()->grab();
  testing_support::save_screenshot(program.frame(), "MANUALINP-DRAWN-GC01");

  // The full 108 scans around the apex with m/z 73: a result, and slot 0 keeps the computed
  // profile over the range.
  click(kManualClearAll);
  type(kManualFirstScan, std::to_string(apex - 53 + 1).c_str());
  type(kManualLastScan, std::to_string(apex + 54 + 1).c_str());
  ASSERT_EQ(state().last_scan - state().first_scan + 1, kManualRangeScans);
  select_row(0);
  click(kManualMzRadio);
  type(kManualMz, "73");
  click(kManualCalculate);
  QCoreApplication::processEvents();
  EXPECT_FALSE(text(kManualIonsCount).isEmpty());
  EXPECT_GT(result[73 - 1], 0);
  const ComponentEntry& slot = *view->components[0];
  ASSERT_EQ(slot.profile.size(), static_cast<std::size_t>(kManualRangeScans));
  // The scans past the hundredth, which a data component's slot would not keep, hold the profile
  // too (the last one stays out of the fit).
  EXPECT_TRUE(std::any_of(slot.profile.begin() + 100, slot.profile.begin() + kManualRangeScans - 1,
                          [](float v) { return v > 0; }));
  click(kManualClose);
}

// The example run's compounds A (base peak m/z 57, apex scan 80) and B (m/z 105, apex 81.8)
// co-elute: with the main model on B's m/z 105 the result is B's spectrum.
TEST_F(ManualDialogRealTest, CalculateOnACoElutingPairGivesTheSpectrumOfTheMainModelsCompound) {
  testing_support::ProgramFrame program(dir);
  ASSERT_TRUE(program.use_example_run(example_library_text(example_compounds())));
  ASSERT_NE(program.open(1400, 950), nullptr);
  ASSERT_EQ(program.analyse_from_menu(), std::vector<QString>{"STARTANALYZE"});
  window = active_data_window();
  view = active_window_view(window);
  program.action(kManualCommand)->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(view->display->manual_mode, 1);
  ASSERT_NE(open_dialog(), nullptr);
  type(kManualFirstScan, "71");  // scans 70-93, 1-based
  type(kManualLastScan, "94");
  select_row(0);
  type(kManualMz, "105");
  ASSERT_TRUE(enabled(kManualCalculate));
  click(kManualCalculate);
  QCoreApplication::processEvents();
  const float* result = view->manual_request->result_spectra[0];
  const int base = static_cast<int>(std::max_element(result, result + kManualSpectrumMz) - result);
  EXPECT_EQ(base + 1, 105);
  EXPECT_GT(result[77 - 1], 0);                  // B's
  EXPECT_LT(result[57 - 1], result[base] / 10);  // A's base peak stays out
  EXPECT_FALSE(text(kManualIonsCount).isEmpty());
  EXPECT_FALSE(text(kManualAmount).isEmpty());
  click(kManualClose);
}

}  // namespace manual_dialog_real_test
