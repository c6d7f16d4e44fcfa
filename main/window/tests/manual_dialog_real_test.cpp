// The manual deconvolution dialog on the real GC01 run and on the example run, analysed in the
// program's frame: its scan range and model rows driven as a user drives them, and Calculate with
// an m/z model, with a profile drawn on the chromatogram and on a co-eluting pair.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "main/display/bench/real_runs.h"
#include "main/display/chromatogram_traces.h"
#include "main/display/component_panels.h"
#include "main/display/manual_deconv_request.h"
#include "main/display/manual_input_dialog.h"
#include "main/display/manual_marks.h"
#include "main/display/manual_models.h"
#include "main/display/pane_menu.h"
#include "main/display/pane_widget.h"
#include "main/shell/tests/screenshot.h"
#include "main/shell/tests/test_application.h"
#include "main/window/tests/program_frame.h"
#include "tools/example/example_run.h"

namespace manual_dialog_real_test {

constexpr int kManualCommand = 160;
constexpr int kComponentCommand = 158;
constexpr int kUnzoomCommand = 193;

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
  ASSERT_NE(open_dialog(), nullptr);
  program.action(kComponentCommand)->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(view->display->manual_mode, 0);
  EXPECT_EQ(view->manual_dialog, nullptr);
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
  window->panes()->grab();
  dialog->grab();
  testing_support::save_screenshot(*dialog, "MANUALINP");
  testing_support::save_screenshot(program.frame(), "MANUALINP-GC01");

  // A peak drawn as the profile of row II around the range's centre, row I empty: the request's
  // main model names row II, whose drawing holds the points the presses gave.
  click(kManualClearAll);
  select_row(1);
  click(kManualDrawRadio);
  EXPECT_EQ(line(1), "   \t*");
  const ManualDeconvRequest& drawn_request = *view->manual_request;
  int drawn = 0;
  const int height = view->plot_rect.bottom - view->plot_rect.top;
  const int centre = (state().first_scan + state().last_scan) / 2;
  for (int scan = centre - 6; scan <= centre + 6; ++scan) {
    const double z = (scan - centre) / 2.0;
    const int row =
        view->plot_rect.bottom - static_cast<int>(0.8 * height * std::exp(-0.5 * z * z));
    mouse(QEvent::MouseButtonPress, at_scan(scan, row), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at_scan(scan, row), Qt::NoButton);
    drawn += drawn_request.drawn_profiles[1][scan - state().first_scan] > 0;
  }
  EXPECT_FALSE(row_has_drawing(*view, 0));
  EXPECT_GT(drawn, 3);
  EXPECT_EQ(view->zoom_level, 1);  // the presses drew, they did not zoom
  EXPECT_EQ(line(1), "+  \tDraw");
  EXPECT_EQ(state().main_row, 1);
  EXPECT_TRUE(enabled(kManualCalculate));
  click(kManualCalculate);
  QCoreApplication::processEvents();
  EXPECT_EQ(request.model_count, 1);
  EXPECT_EQ(request.model_ids[0], 1);
  EXPECT_EQ(request.drawn_flags[0], 1);
  // The drawn profile is the pen's peak: highest at the centre, falling off to both sides.
  const float* row_two = request.drawn_profiles[1];
  const int at = centre - state().first_scan;
  EXPECT_EQ(std::max_element(row_two, row_two + kManualRangeScans) - row_two, at);
  EXPECT_GT(row_two[at], row_two[at - 3]);
  EXPECT_GT(row_two[at], row_two[at + 3]);
  window->panes()->grab();
  testing_support::save_screenshot(program.frame(), "MANUALINP-DRAWN-GC01");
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
