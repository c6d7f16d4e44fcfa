// The mouse and the keys in a data window over the analysed example run, driven by synthetic
// events as a user's hand gives them: clicks and drags, zoom levels, ion traces by click, and the
// keys that step scans and components.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <vector>

#include "jobs/dialogs/control_ids.h"
#include "main/display/panels/component_panel_lists.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panes/mouse_readout.h"
#include "main/display/panes/pane_mouse.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/panes/zoom_history.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/spectra/spectrum_panes.h"
#include "main/display/views/view_set_table.h"
#include "main/window/analysis_commands.h"
#include "main/window/tests/window_fixture.h"
#include "main/window/window_commands.h"

namespace pane_mouse_test {

constexpr int kComponentCommand = 158;

class PaneMouseTest : public ExampleWindowFixture {
 protected:
  void SetUp() override {
    ExampleWindowFixture::SetUp();
    ASSERT_GT(view->plot_rect.right - view->plot_rect.left, 200);
    ASSERT_EQ(view->display->tic_chart, 1);
  }
  void press(ViewPoint at) { mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
  void move(ViewPoint at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
  void release(ViewPoint at) {
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  void click(ViewPoint at) { drag(at, at); }
  void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->panes(), static_cast<Qt::Key>(code), modifiers);
  }

  // A point of the pane's plot at the share fx of its width and fy of its height.
  static ViewPoint in_plot(const PlotView& pane, double fx, double fy) {
    const ViewRect& r = pane.plot_rect;
    return {r.left + static_cast<int>((r.right - r.left) * fx),
            r.top + static_cast<int>((r.bottom - r.top) * fy)};
  }
  // The column of a spectrum pane that shows m/z `mz`, or -1.
  static int column_of_mz(const PlotView& pane, int mz) {
    for (int x = pane.plot_rect.left; x < pane.plot_rect.right; ++x)
      if (mz_at_position(x, pane) == mz) return x;
    return -1;
  }

};

TEST_F(PaneMouseTest, PressAndReleaseAreAClickWithinFivePixelsAndADragBeyond) {
  const ViewPoint start = in_plot(*view, 0.4, 0.5);
  struct Case {
    int dx, dy;
    int state;  // 1 a click, 2 a drag
    int level;
  } cases[] = {{5, 5, 1, 0}, {-5, -5, 1, 0}, {6, 0, 2, 1}, {0, 6, 2, 0}, {-6, 5, 2, 1}};
  for (const Case& c : cases) {
    unzoom_all(*view);
    lay_out();
    drag(start, {start.x + c.dx, start.y + c.dy});
    EXPECT_EQ(view->drag_state, c.state) << c.dx << "," << c.dy;
    EXPECT_EQ(view->zoom_level, c.level) << c.dx << "," << c.dy;
    EXPECT_EQ(display_program().drag.dragging, 0);
  }
}

TEST_F(PaneMouseTest, ADragZoomsTheChromatogramLevelByLevelUpToSix) {
  std::vector<std::pair<int, int>> ranges;
  for (int zoom = 0; zoom < 7; ++zoom) {
    drag(in_plot(*view, 0.1, 0.3), in_plot(*view, 0.9, 0.3));
    lay_out();
    ranges.emplace_back(view->first_shown, view->last_shown);
    ASSERT_LT(view->first_shown, view->last_shown);
  }
  EXPECT_EQ(view->zoom_level, 6);
  // The seventh zoom took level 6's place: level 6 holds its range, level 5 the fifth's.
  EXPECT_EQ(view->zoom[6].first_point, ranges[6].first);
  EXPECT_EQ(view->zoom[6].last_point, ranges[6].second);
  EXPECT_EQ(view->zoom[5].first_point, ranges[4].first);
  EXPECT_NE(ranges[6], ranges[5]);
  // Each level is narrower than the one before it.
  for (std::size_t k = 1; k < ranges.size(); ++k)
    EXPECT_LT(ranges[k].second - ranges[k].first, ranges[k - 1].second - ranges[k - 1].first);
}

TEST_F(PaneMouseTest, ADragBesideTheChromatogramPlotKeepsTheLevelsTimes) {
  drag(in_plot(*view, 0.2, 0.5), in_plot(*view, 0.7, 0.5));
  lay_out();
  ASSERT_EQ(view->zoom_level, 1);
  const ZoomEntry first = view->zoom[1];
  const int left = view->plot_rect.left - 2;
  ASSERT_GE(left, view->pane_rect.left);
  drag({left, in_plot(*view, 0, 0.2).y}, {left, in_plot(*view, 0, 0.8).y});
  ASSERT_EQ(view->zoom_level, 2);
  EXPECT_EQ(view->zoom[2].first_point, first.first_point);
  EXPECT_EQ(view->zoom[2].last_point, first.last_point);
  EXPECT_DOUBLE_EQ(view->zoom[2].time_from, first.time_from);
  EXPECT_DOUBLE_EQ(view->zoom[2].time_to, first.time_to);
}

TEST_F(PaneMouseTest, ADragLeftOfASpectrumPlotZoomsOnlyTheAbundance) {
  PlotView& upper = *view->upper_view;
  ASSERT_GT(upper.y_high, 0);
  const int shown_first = view->display->mz_window[kMzWindowShownFirst];
  const int shown_last = view->display->mz_window[kMzWindowShownLast];
  const float high = upper.y_high;
  const int left = upper.plot_rect.left - 4;
  drag({left, in_plot(upper, 0, 0.5).y}, {left, in_plot(upper, 0, 0.9).y});
  EXPECT_EQ(view->display->mz_window[kMzWindowShownFirst], shown_first);
  EXPECT_EQ(view->display->mz_window[kMzWindowShownLast], shown_last);
  EXPECT_LT(upper.y_high, high);
  EXPECT_GT(upper.y_high, 0);
  // A drag over the plot zooms the m/z window.
  drag(in_plot(upper, 0.2, 0.5), in_plot(upper, 0.6, 0.5));
  EXPECT_GT(view->display->mz_window[kMzWindowShownFirst], shown_first);
  EXPECT_LT(view->display->mz_window[kMzWindowShownLast], shown_last);
}

TEST_F(PaneMouseTest, AReleaseInAnotherPaneOrARightPressOnlyEndsTheDrag) {
  const ViewPoint from = in_plot(*view, 0.2, 0.5);
  // Into the upper spectrum pane.
  press(from);
  move(in_plot(*view, 0.6, 0.5));
  ViewPoint a, b;
  EXPECT_TRUE(rubber_band_corners(a, b));
  release(in_plot(*view->upper_view, 0.6, 0.5));
  EXPECT_EQ(view->zoom_level, 0);
  EXPECT_FALSE(rubber_band_corners(a, b));
  // A right press in the middle of the drag.
  press(from);
  move(in_plot(*view, 0.6, 0.5));
  mouse(QEvent::MouseButtonPress, in_plot(*view, 0.6, 0.5), Qt::RightButton,
        Qt::LeftButton | Qt::RightButton);
  EXPECT_FALSE(rubber_band_corners(a, b));
  release(in_plot(*view, 0.6, 0.5));
  EXPECT_EQ(view->zoom_level, 0);
  EXPECT_EQ(display_program().drag.dragging, 0);
}

TEST_F(PaneMouseTest, ClicksInASpectrumPaneTraceAndUntraceItsIons) {
  PlotView& upper = *view->upper_view;
  PlotView& profile = *view->profile_view;
  // The profile is the active pane: the clicks trace in its table.
  click(in_plot(profile, 0.5, 0.5));
  ASSERT_EQ(view->display->pane_pair[0], 1);
  IonTraceTable& table = *profile.ion_table;
  const int offset = view->display->mz_offset;
  // The m/z with abundance in the profile's scans, and one without any.
  // The profile traces its model ion whenever it traces nothing else: that one is left out.
  std::vector<int> with;
  int without = -1;
  for (int mz = upper.first_shown + offset; mz <= upper.last_shown + offset; ++mz) {
    if (column_of_mz(upper, mz) < 0 || mz - offset == profile.model_slot) continue;
    if (max_abundance_at_mz(mz - offset, profile.point_count, profile) > 0)
      with.push_back(mz);
    else if (without < 0)
      without = mz;
  }
  ASSERT_GE(with.size(), 10u);
  ASSERT_GE(without, 0);
  auto traced = [&](int mz) {
    for (int e = 1; e <= kSelectableIons; ++e)
      if (table.entries[e].selected_mz == mz - offset) return true;
    return false;
  };
  for (int e = 1; e <= kSelectableIons; ++e) table.entries[e].selected_mz = 0;
  const int y = in_plot(upper, 0, 0.5).y;
  click({column_of_mz(upper, with[0]), y});
  EXPECT_TRUE(traced(with[0]));
  click({column_of_mz(upper, with[0]), y});
  EXPECT_FALSE(traced(with[0])) << "a traced m/z clicked again is removed";
  click({column_of_mz(upper, without), y});
  EXPECT_FALSE(traced(without)) << "no abundance in any profile scan";
  for (int k = 0; k < kSelectableIons; ++k) table.entries[k + 1].selected_mz = with[k] - offset;
  click({column_of_mz(upper, with[9]), y});
  for (int k = 0; k < kSelectableIons; ++k) EXPECT_TRUE(traced(with[k]));
  EXPECT_FALSE(traced(with[9])) << "a tenth m/z while nine are traced";
  // The chromatogram's table takes an m/z without abundance in the profile.
  click(in_plot(*view, 0.5, 0.5));
  ASSERT_EQ(view->display->pane_pair[0], 0);
  click({column_of_mz(upper, without), y});
  bool in_chromatogram = false;
  for (int e = 1; e <= kSelectableIons; ++e)
    in_chromatogram |= view->ion_table->entries[e].selected_mz == without - offset;
  EXPECT_TRUE(in_chromatogram);
}

TEST_F(PaneMouseTest, AClickInAZoomedProfilePicksTheScanUnderTheCursor) {
  PlotView& profile = *view->profile_view;
  // The example's components span 9 scans: the profile shows points 3 to 7 of them.
  ASSERT_GE(profile.point_count, 8);
  profile.first_shown = 3;
  profile.last_shown = 7;
  const int n = profile.last_shown - profile.first_shown + 1;
  const ViewRect& r = profile.plot_rect;
  // Point 5's column: the shown points stand w / n apart from the plot's left edge, and a click
  // takes the point nearest to it.
  const int x = r.left + (5 - 3) * (r.right - r.left) / n;
  click({x, (r.top + r.bottom) / 2});
  EXPECT_EQ(view->current_scan_slot, 5);
  EXPECT_EQ(view->upper_view->current_scan_slot, 5);
}

// The keys, with the panel commands recorded instead of run.
class PaneKeysTest : public PaneMouseTest {
 protected:
  void SetUp() override {
    PaneMouseTest::SetUp();
    window->installEventFilter(&passed_on);
  }
  void record_commands() {
    panel_command_hook() = [this](PlotView*, int command) { commands.push_back(command); };
  }
  std::vector<int> commands;
  EventCounter passed_on{QEvent::KeyPress};  // keys the panes left to their window
};

TEST_F(PaneKeysTest, RRunsTheAnalysisOnlyWithAToolbar) {
  record_commands();
  view->display->toolbar_window = nullptr;
  key(Qt::Key_R);
  EXPECT_TRUE(commands.empty());
  create_toolbar_panel(window, true, view);
  ASSERT_NE(view->display->toolbar_window, nullptr);
  record_commands();
  key(Qt::Key_R);
  EXPECT_EQ(commands, std::vector<int>{1220});
}

TEST_F(PaneKeysTest, AMoveOverThePanesTakesTheKeysBackFromTheToolbar) {
  create_toolbar_panel(window, true, view);
  auto* toolbar = static_cast<QWidget*>(view->display->toolbar_window);
  ASSERT_NE(toolbar, nullptr);
  QWidget* run = find_control(toolbar, 1220);
  ASSERT_NE(run, nullptr);
  run->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), run);
  mouse(QEvent::MouseMove, in_plot(*view, 0.5, 0.5), Qt::NoButton, Qt::NoButton);
  EXPECT_FALSE(toolbar->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(PaneKeysTest, LeftAndRightStepTheProfileScanInsideItsRange) {
  view->display->scan_mode = 0;
  set_current_component(view, 0);
  key(Qt::Key_Left);
  EXPECT_EQ(view->current_scan_slot, 0);
  EXPECT_EQ(passed_on.count, 0) << "consumed at the first scan";
  key(Qt::Key_Right);
  EXPECT_EQ(view->current_scan_slot, 1);
  // Keys are ignored while a step runs.
  view->busy = 1;
  key(Qt::Key_Right);
  EXPECT_EQ(view->current_scan_slot, 1);
  view->busy = 0;
  // In scan mode the picked scan steps.
  view->display->scan_mode = 1;
  view->current_scan = 40;
  key(Qt::Key_Right);
  EXPECT_EQ(view->current_scan, 41);
}

TEST_F(PaneKeysTest, AnyKeyInManualModeSetsScanMode) {
  view->display->manual_mode = 1;
  view->display->scan_mode = 0;
  key(Qt::Key_X);
  EXPECT_EQ(view->display->scan_mode, 1);
}

TEST_F(PaneKeysTest, UpAndDownStepTheResultsComponents) {
  analysis_window_command(1132, 0, view);  // Target Only: the results
  ASSERT_EQ(view->display->target, 0);
  ASSERT_GT(view->result_count, 0);
  view->selected_component = 0;
  key(Qt::Key_Up);
  EXPECT_EQ(view->selected_component, 0);
  key(Qt::Key_Down);
  EXPECT_EQ(view->selected_component, 1);
}

TEST_F(PaneKeysTest, DownOnTheLastModelOfAnRtGoesToTheNextRtLine) {
  analysis_window_command(kComponentCommand, 0, view);
  ASSERT_EQ(view->display->target, 1);
  auto* panel = static_cast<QWidget*>(view->display->panel_window);
  ASSERT_NE(panel, nullptr);
  auto* rt = find_control_as<QListView>(panel, kPanelRtList);
  auto* models = find_control_as<QListWidget>(panel, kPanelModelList);
  ASSERT_TRUE(rt != nullptr && models != nullptr);
  ASSERT_GT(rt->model()->rowCount(), 1);
  const int row = rt->currentIndex().row();
  models->setCurrentRow(models->count() - 1);
  key(Qt::Key_Down);
  EXPECT_EQ(rt->currentIndex().row(), row + 1);
}

}  // namespace pane_mouse_test
