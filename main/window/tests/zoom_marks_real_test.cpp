// The mouse and the manual marks on the real GC01 run analysed in the program's frame: a drag
// zooms to the scans of its times, a click picks a scan that the keys step, and scans marked
// around a peak give their mean difference as the manual component.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/bench/real_runs.h"
#include "main/display/chromatogram/chromatogram_traces.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/component_read_state.h"
#include "main/display/panels/component_scan_spectra.h"
#include "main/display/panes/pane_menu.h"
#include "main/display/panes/pane_mouse.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/spectra/spectrum_panes.h"
#include "main/window/analysis_commands.h"
#include "main/window/tests/program_frame.h"

namespace zoom_marks_real_test {

constexpr int kUnzoomCommand = 193;

class ZoomMarksRealTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  // GC01 opened and analysed from the menu; its view, or null.
  PlotView* analysed(testing_support::ProgramFrame& program) {
    view = program.analyse_real_run(testing_support::kRealRuns[0]);
    window = active_data_window();
    if (view != nullptr) window->panes()->grab();
    return view;
  }
  void mouse(QEvent::Type type, ViewPoint at, Qt::MouseButtons buttons) {
    const QPointF local(at.x, at.y);
    QMouseEvent event(type, local, window->panes()->mapToGlobal(local), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window->panes(), &event);
  }
  void click(ViewPoint at) {
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
  }
  // The chromatogram's column of a time, at the middle of its plot's height.
  ViewPoint at_time(double minutes) const {
    return {static_cast<int>(time_to_pixel(minutes, view)),
            (view->plot_rect.top + view->plot_rect.bottom) / 2};
  }
  ViewPoint at_scan(int scan) const { return at_time(view->traces->time_axis[scan]); }
  QWidget* range_bar() const {
    return find_control(static_cast<QWidget*>(view->display->toolbar_window), kToolbarRangeBar);
  }

  testing_support::TempDir dir;
  DataWindow* window = nullptr;
  PlotView* view = nullptr;
};

TEST_F(ZoomMarksRealTest, ADragZoomsToItsTimesAndAClickPicksAScanTheKeysStep) {
  testing_support::ProgramFrame program(dir);
  if (analysed(program) == nullptr) GTEST_SKIP() << "no test data";
  QCoreApplication::processEvents();
  window->panes()->grab();
  ASSERT_NE(range_bar(), nullptr);
  EXPECT_FALSE(range_bar()->isEnabled());
  const ViewPoint from = at_time(20.0);
  const ViewPoint to = at_time(21.0);
  // The scans nearest the times of the two columns, and the minutes a column spans.
  const int first = nearest_time_index(view, line_inverse(view->x_mapping, from.x));
  const int last = nearest_time_index(view, line_inverse(view->x_mapping, to.x));
  const double column = (view->zoom[0].time_to - view->zoom[0].time_from) /
                        (view->frame_rect.right - view->frame_rect.left);
  QApplication::setActiveWindow(&program.frame());
  // From the plot's top row to below it: the level shows the traces' whole height.
  const ViewPoint corner = {to.x, view->plot_rect.bottom + 2};
  mouse(QEvent::MouseButtonPress, {from.x, view->plot_rect.top}, Qt::LeftButton);
  mouse(QEvent::MouseMove, {(from.x + to.x) / 2, to.y}, Qt::LeftButton);
  mouse(QEvent::MouseMove, corner, Qt::LeftButton);
  ViewPoint band_start, band_corner;
  ASSERT_TRUE(rubber_band_corners(band_start, band_corner));
  EXPECT_EQ(band_corner.x, corner.x);
  testing_support::save_screenshot(program.frame(), "RUBBER-BAND-GC01");
  mouse(QEvent::MouseButtonRelease, corner, Qt::NoButton);
  ASSERT_EQ(view->zoom_level, 1);
  EXPECT_EQ(view->first_shown, first);
  EXPECT_EQ(view->last_shown, last);
  EXPECT_NEAR(view->traces->time_axis[first], 20.0, 2 * column);
  EXPECT_NEAR(view->traces->time_axis[last], 21.0, 2 * column);
  EXPECT_FLOAT_EQ(view->zoom[1].time_from, view->traces->time_axis[view->first_shown]);
  EXPECT_FLOAT_EQ(view->zoom[1].time_to, view->traces->time_axis[view->last_shown]);
  EXPECT_TRUE(range_bar()->isEnabled());
  // Rescale fits the level's abundances to the traces it shows.
  QTest::mouseClick(find_control(static_cast<QWidget*>(view->display->toolbar_window), 1217),
                    Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_LT(view->zoom[1].tic_y_high, view->zoom[0].tic_y_high);
  window->panes()->grab();
  testing_support::save_screenshot(program.frame(), "ZOOMED-GC01");

  // A click shows the scan under it in the upper pane; Right and Left step it.
  const int scan = (view->first_shown + view->last_shown) / 2;
  click(at_scan(scan));
  ASSERT_EQ(view->display->scan_mode, 1);
  EXPECT_EQ(view->current_scan, scan);
  auto read = std::make_unique<MzSpectrum>();
  ASSERT_EQ(read_scan_into_spectrum(scan, read.get(), *view), 0);
  const MzSpectrum& shown = *view->upper_view->scan_spectra[kScanSpectrumSlots - 1];
  EXPECT_TRUE(std::equal(read->abundance, read->abundance + kMzSpectrumUsedSlots, shown.abundance));
  EXPECT_GT(read->largest, 0);
  // The lower pane's own spectrum reaches the data's highest m/z.
  EXPECT_EQ(library_pane_spectrum(*view->lower_view)->highest_slot,
            view->header->highest_mz - view->display->mz_offset);
  QTest::keyClick(window->panes(), Qt::Key_Right);
  EXPECT_EQ(view->current_scan, scan + 1);
  QTest::keyClick(window->panes(), Qt::Key_Left);
  QTest::keyClick(window->panes(), Qt::Key_Left);
  EXPECT_EQ(view->current_scan, scan - 1);

  pane_menu_command(window, kUnzoomCommand, 0);
  EXPECT_EQ(view->zoom_level, 0);
  EXPECT_FALSE(range_bar()->isEnabled());
}

TEST_F(ZoomMarksRealTest, ScansMarkedAroundAPeakGiveTheirMeanDifference) {
  testing_support::ProgramFrame program(dir);
  if (analysed(program) == nullptr) GTEST_SKIP() << "no test data";
  program.action(160)->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(view->display->manual_mode, 1);
  QCoreApplication::processEvents();
  window->panes()->grab();
  // The highest point of the TIC in the middle third of the run, seen over 60 scans.
  const TraceSet& set = *view->traces;
  const float* tic = set.traces[0]->values;
  const int third = set.point_count / 3;
  const int peak = static_cast<int>(std::max_element(tic + third, tic + 2 * third) - tic);
  mouse(QEvent::MouseButtonPress, at_scan(peak - 30), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at_scan(peak + 30), Qt::NoButton);
  ASSERT_EQ(view->zoom_level, 1);
  window->panes()->grab();
  auto* toolbar = static_cast<QWidget*>(view->display->toolbar_window);
  ASSERT_NE(toolbar, nullptr);
  QTest::mouseClick(find_control(toolbar, kToolbarManualButton), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_EQ(view->display->manual_button, 1);
  window->panes()->grab();

  const std::vector<int> signal = {peak - 1, peak, peak + 1};
  const std::vector<int> background = {peak + 15, peak + 16, peak + 17};
  for (auto [command, scans] : {std::pair{181, signal}, std::pair{182, background}}) {
    analysis_window_command(command, 0, view);
    for (int scan : scans) click(at_scan(scan));
  }
  for (int scan : signal) EXPECT_EQ(view->display->scan_marks[scan], 1) << scan;
  for (int scan : background) EXPECT_EQ(view->display->scan_marks[scan], -1) << scan;
  // The component loaded before left m/z marked uncertain; the manual one has none.
  component_read_state().peak_flags.fill(kPeakFlagUncertain);
  QTest::keyClick(window->panes(), Qt::Key_Return);
  QCoreApplication::processEvents();
  const auto& flags = component_read_state().peak_flags;
  EXPECT_TRUE(std::all_of(flags.begin(), flags.end(), [](int f) { return f == kPeakFlagPlain; }));

  std::vector<double> expected(kMzSpectrumUsedSlots, 0.0);
  auto read = std::make_unique<MzSpectrum>();
  for (auto [scans, sign] : {std::pair{signal, 1.0}, std::pair{background, -1.0}})
    for (int scan : scans) {
      ASSERT_EQ(read_scan_into_spectrum(scan, read.get(), *view), 0);
      for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot)
        expected[slot] += sign * read->abundance[slot] / 3.0;
    }
  const MzSpectrum& manual = *view->lower_view->fixed_spectra[0];
  int peaks = 0;
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) {
    ASSERT_NEAR(manual.abundance[slot], std::max(expected[slot], 0.0),
                1e-3 * std::max(1.0, std::abs(expected[slot])))
        << slot;
    peaks += manual.abundance[slot] > 0;
  }
  EXPECT_GT(peaks, 5);
  // The shown component is the manual one at a largest abundance of 1; it is all certain, and
  // the search's copy and the saved parts say so.
  const MzSpectrum* const* fixed = view->fixed_spectra;
  const MzSpectrum* const* source = view->source_spectra;
  const MzSpectrum& shown_component = *source[0];
  EXPECT_FLOAT_EQ(*std::max_element(shown_component.abundance,
                                    shown_component.abundance + kMzSpectrumUsedSlots),
                  1.0f);
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) {
    const float v = manual.abundance[slot] / manual.largest;
    ASSERT_FLOAT_EQ(shown_component.abundance[slot], v) << slot;
    for (const MzSpectrum* copy : {source[1], fixed[4], fixed[5]})
      ASSERT_FLOAT_EQ(copy->abundance[slot], v) << slot;
    ASSERT_EQ(source[2]->abundance[slot], 0.0f) << slot;
    ASSERT_EQ(fixed[6]->abundance[slot], 0.0f) << slot;
  }
  EXPECT_DOUBLE_EQ(view->manual_time, view->traces->time_axis[peak]);
  window->panes()->grab();
  testing_support::save_screenshot(program.frame(), "MANUAL-MARKS-GC01");
}

}  // namespace zoom_marks_real_test
