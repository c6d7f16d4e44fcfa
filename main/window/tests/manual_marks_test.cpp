// Manual deconvolution over the analysed example run: scans marked as signal and background by
// the band under the chromatogram and by keys, the manual component they give, and the panels'
// Target, Manual-On and Return buttons clicked as a user clicks them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "main/display/manual/manual_marks.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panels/component_scan_spectra.h"
#include "main/display/panes/pane_keys.h"
#include "main/display/panes/pane_widget.h"
#include "main/shell/frame/command_event.h"
#include "main/window/analysis_commands.h"
#include "main/window/tests/window_fixture.h"
#include "main/window/window_commands.h"

namespace manual_marks_test {

// Runs the manual component's sum on the example run and checks the marks behind it, its side
// effects and the panel buttons. Marks live in display->scan_marks, indexed by scan: 1 is signal,
// -1 background, 0 none. Tests fill it directly or through band and keys; the sum then writes the
// lower view's first fixed spectrum. Tests that mark scans call enter_manual first, because it
// switches the mode and sets the toolbar pointer used later. The last two tests work on the panel
// window, whose pointer changes as buttons are clicked.
constexpr int kManualCommand = 160;
constexpr int kComponentCommand = 158;
constexpr int kSignalCommand = 181;

class ManualMarksTest : public ExampleWindowFixture {
 protected:
  // Manual mode from the menu's command, with its toolbar.
  void enter_manual() {
    analysis_window_command(kManualCommand, 0, view);
    ASSERT_EQ(view->display->manual_mode, 1);
    toolbar = static_cast<QWidget*>(view->display->toolbar_window);
    ASSERT_NE(toolbar, nullptr);
    // Grabbing renders the panes at once, so a test need not wait for a paint event before it uses
    // them.
    window->panes()->grab();
  }
  QPushButton* button(QWidget* panel, int id) { return find_control_as<QPushButton>(panel, id); }
  // A failed ASSERT here returns from this helper only, and the calling test goes on. Pending
  // events are processed before returning, so the caller can check the click's effects directly.
  void click_button(QWidget* panel, int id) {
    QPushButton* b = button(panel, id);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  // The column of the chromatogram at the middle of scan `scan`.
  int column_of_scan(int scan) const {
    const ViewRect& r = view->plot_rect;
    const int n = view->last_shown - view->first_shown + 1;
    // The half aims at the middle of the scan's share of the width, and the cast truncates. With
    // left 100, right 500 and scans 10 to 29 shown, scan 15 gives 100 + 5.5 * 400 / 20 = 210. A
    // scan outside the shown range gives a column outside the plot.
    return r.left + static_cast<int>((scan - view->first_shown + 0.5) * (r.right - r.left) / n);
  }
  void mark(const std::vector<int>& scans, int kind) {
    // The index is unchecked, so callers must pass scans that exist in the run.
    for (int scan : scans) view->display->scan_marks[scan] = kind;
  }
  std::vector<int> marks_of(int kind) const {
    std::vector<int> scans;
    // Scans come out in ascending order, whatever order they were marked in, so tests can compare
    // whole vectors.
    for (std::size_t s = 0; s < view->display->scan_marks.size(); ++s)
      if (view->display->scan_marks[s] == kind) scans.push_back(static_cast<int>(s));
    return scans;
  }
  // The mean spectrum of the scans as the view's reader reads them.
  std::vector<double> mean_of(const std::vector<int>& scans) {
    std::vector<double> mean(kMzSpectrumUsedSlots, 0.0);
    auto read = std::make_unique<MzSpectrum>();
    for (int scan : scans) {
      // EXPECT, because gtest's ASSERT cannot be used in a function that returns a value. The one
      // buffer serves all the scans in turn.
      EXPECT_EQ(read_scan_into_spectrum(scan, read.get(), *view), 0);
      for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot)
        mean[slot] += read->abundance[slot] / static_cast<double>(scans.size());
    }
    return mean;
  }
  int apex_scan() const { return static_cast<int>(example_compounds()[0].apex_scan); }

  QWidget* toolbar = nullptr;
};

std::vector<int> scan_run(int first, int count) {
  std::vector<int> scans(count);
  for (int k = 0; k < count; ++k) scans[k] = first + k;
  return scans;
}

TEST_F(ManualMarksTest, TheManualComponentIsTheSignalMeanLessTheBackgroundMean) {
  enter_manual();
  const int apex = apex_scan();
  // middle is an index into signal, not a scan number: in the five-scan case index 2 is scan apex
  // itself.
  struct Case {
    const char* name;
    std::vector<int> signal, background;
    int middle;  // the signal scan that gives the time
  } cases[] = {
      {"3 signal", scan_run(apex - 1, 3), {}, 1},
      {"5 signal, 4 background", scan_run(apex - 2, 5), scan_run(10, 4), 2},
      {"3 signal, 10 background", scan_run(apex - 1, 3), scan_run(10, 10), 1},
      {"background above the signal", scan_run(10, 3), scan_run(apex - 1, 3), 1},
  };
  bool negative_seen = false;
  for (const Case& c : cases) {
    // Marks persist between computations, so the previous case's scans must be cleared or they
    // would join this sum.
    std::fill(view->display->scan_marks.begin(), view->display->scan_marks.end(), 0);
    mark(c.signal, 1);
    mark(c.background, -1);
    ASSERT_EQ(compute_manual_component(*view), 0) << c.name;
    const std::vector<double> signal = mean_of(c.signal);
    const std::vector<double> background = c.background.empty()
                                               ? std::vector<double>(kMzSpectrumUsedSlots, 0.0)
                                               : mean_of(c.background);
    const MzSpectrum& manual = *view->lower_view->fixed_spectra[0];
    for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) {
      const double difference = signal[slot] - background[slot];
      // Records that some slot really had more background than signal; without one, the clamp to
      // zero below would go untested.
      negative_seen |= difference < 0;
      // The tolerance is a thousandth of the signal but at least 0.001: a mean of 5000 allows 5, a
      // mean of 0.2 allows 0.001.
      ASSERT_NEAR(manual.abundance[slot], std::max(difference, 0.0),
                  1e-3 * std::max(1.0, signal[slot]))
          << c.name << " slot " << slot;
    }
    const int middle = c.signal[c.middle];
    EXPECT_FLOAT_EQ(static_cast<float>(view->manual_time), view->traces->time_axis[middle])
        << c.name;
    EXPECT_EQ(view->current_scan, middle) << c.name;
  }
  EXPECT_TRUE(negative_seen);
}

TEST_F(ManualMarksTest, MoreThanTwentyMarkedScansShowTheProgressWindow) {
  enter_manual();
  // Both sides of the limit: scans 30 to 49 must open no progress window, scans 30 to 50 must open
  // one.
  for (int marked : {20, 21}) {
    std::fill(view->display->scan_marks.begin(), view->display->scan_marks.end(), 0);
    mark(scan_run(30, marked), 1);
    ui->events.clear();
    ASSERT_EQ(compute_manual_component(*view), 0);
    EXPECT_EQ(ui->count(platform::UiEvent::ProgressOpen), marked > 20 ? 1 : 0) << marked;
  }
  // Cancel leaves an empty component and a warning.
  ui->cancel_at_percent = 0;
  ui->events.clear();
  // The 21 marks of the loop's last pass are still set, so the sum started by this key is long
  // enough to show progress and be cancelled.
  QTest::keyClick(window->panes(), Qt::Key_Return);
  const MzSpectrum& manual = *view->lower_view->fixed_spectra[0];
  // The emptied component still reports the full slot range and a largest value of 1000, not
  // zeros.
  EXPECT_EQ(manual.highest_slot, kMzSpectrumUsedSlots - 1);
  EXPECT_FLOAT_EQ(manual.largest, 1000.0f);
  EXPECT_EQ(ui->message_texts(), std::vector<std::string>{kManualStoppedText});
  EXPECT_EQ(ui->count(platform::UiEvent::ProgressClose), 1);
}

// The sum runs with the data windows disabled and the view busy, refreshes the menus before they
// are enabled again, and leaves the windows enabled.
TEST_F(ManualMarksTest, TheSumDisablesTheDataWindowsAndRefreshesTheMenus) {
  enter_manual();
  mark(scan_run(30, 3), 1);
  // The starting values are the opposite of what is expected, so a hook that never runs fails the
  // checks.
  struct Seen {
    int refreshes = 0;
    bool window_enabled = true;
    int busy = 0;
  } seen;
  data_set_menu_refresh() = [&](PlotView& refreshed) {
    ++seen.refreshes;
    seen.window_enabled = window->isEnabled();
    seen.busy = refreshed.busy;
  };
  QTest::keyClick(window->panes(), Qt::Key_Return);
  EXPECT_EQ(seen.refreshes, 1);
  EXPECT_FALSE(seen.window_enabled);
  EXPECT_EQ(seen.busy, 1);
  EXPECT_TRUE(window->isEnabled());
  EXPECT_EQ(view->busy, 0);
}

TEST_F(ManualMarksTest, TheBandTakesMarksByClickAndDragAndEachChangeAsksForTheSum) {
  enter_manual();
  // Sets the marking direction to 1, which makes the band clicks below write signal marks.
  analysis_window_command(kSignalCommand, 0, view);
  ASSERT_EQ(view->display->marking_direction, 1);
  EventCounter sums(CommandEvent::type());
  // The request for a sum reaches the toolbar as a command event, so a filter there counts the
  // requests.
  toolbar->installEventFilter(&sums);
  window->panes()->grab();
  const ViewRect band = view->display->mark_band;
  ASSERT_GT(band.bottom, band.top);
  const int y = band.bottom - 1;
  // A click outside the band marks nothing.
  const int scan = (view->first_shown + view->last_shown) / 2;
  // Makes sure the row just above the band still lies in the pane, so the next click misses the
  // band and not the pane.
  ASSERT_GT(band.top, view->pane_rect.top);
  drag({column_of_scan(scan), band.top - 1}, {column_of_scan(scan), band.top - 1});
  EXPECT_TRUE(marks_of(1).empty());
  // A click in it marks the scan under it, and asks for the sum once.
  drag({column_of_scan(scan), y}, {column_of_scan(scan), y});
  // Handles queued events first, so a request still waiting would be counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(marks_of(1), std::vector<int>{scan});
  EXPECT_EQ(sums.count, 1);
  drag({column_of_scan(scan), y}, {column_of_scan(scan), y});
  QCoreApplication::processEvents();
  EXPECT_EQ(sums.count, 1) << "the counts did not change";
  // A key marks without asking.
  view->current_scan = scan + 20;
  QTest::keyClick(window->panes(), Qt::Key_Minus, Qt::KeypadModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(marks_of(-1), std::vector<int>{scan + 20});
  EXPECT_EQ(sums.count, 1);
  // A drag over the band marks every scan it covers.
  drag({column_of_scan(scan - 8), y}, {column_of_scan(scan - 2), y});
  QCoreApplication::processEvents();
  // The drag adds scan - 8 to scan - 2; the last entry is the mark left by the first click.
  EXPECT_EQ(marks_of(1), (std::vector<int>{scan - 8, scan - 7, scan - 6, scan - 5, scan - 4,
                                           scan - 3, scan - 2, scan}));
  EXPECT_EQ(sums.count, 2);
  EXPECT_EQ(view->zoom_level, 0) << "the marking drag does not zoom";
}

TEST_F(ManualMarksTest, ManualOnReadsManualOffOnlyAfterAClick) {
  enter_manual();
  QPushButton* manual_on = button(toolbar, kToolbarManualButton);
  ASSERT_NE(manual_on, nullptr);
  EXPECT_EQ(manual_on->text().toStdString(), "Manual-On");
  click_button(toolbar, kToolbarManualButton);
  EXPECT_EQ(manual_on->text().toStdString(), "Manual-Off");
  EXPECT_EQ(view->display->manual_button, 1);
  click_button(toolbar, kToolbarManualButton);
  EXPECT_EQ(manual_on->text().toStdString(), "Manual-On");
  EXPECT_EQ(view->display->manual_button, 0);
}

TEST_F(ManualMarksTest, TargetSwapsComponentModeAndTheResultsEachClick) {
  analysis_window_command(kComponentCommand, 0, view);
  ASSERT_EQ(view->display->target, 1);
  const char* panels[] = {"TEXTMODELB1", "TEXTMODELA3", "TEXTMODELB1"};
  for (const char* expected : panels) {
    // The panel is fetched anew on each pass, since a click on Target puts another one in its
    // place.
    auto* panel = static_cast<QWidget*>(view->display->panel_window);
    ASSERT_NE(panel, nullptr);
    click_button(panel, kCommandTarget);
    auto* now = static_cast<QWidget*>(view->display->panel_window);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->objectName().toStdString(), expected);
    EXPECT_EQ(view->display->target, std::string(expected) == "TEXTMODELA3" ? 1 : 0);
    EXPECT_EQ(view->display->target_only, 0);
    // Returning to the results also puts the selection back on the first component.
    if (view->display->target == 0) {
      EXPECT_EQ(view->selected_component, 0);
    }
  }
}

TEST_F(ManualMarksTest, ReturnAnsweredYesGoesBackToTheResults) {
  EventCounter back(kEventBackToResults);
  frame->installEventFilter(&back);
  ui->answers = {platform::kAnswerNo};
  click_button(static_cast<QWidget*>(view->display->panel_window), kCommandReturn);
  EXPECT_EQ(back.count, 0);
  // Answering No must leave the panel open, and the second click needs it.
  ASSERT_NE(view->display->panel_window, nullptr);
  ui->answers = {platform::kAnswerYes};
  click_button(static_cast<QWidget*>(view->display->panel_window), kCommandReturn);
  EXPECT_EQ(back.count, 1);
  EXPECT_EQ(view->display->panel_window, nullptr);
}

}  // namespace manual_marks_test
