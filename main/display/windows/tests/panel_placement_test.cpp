// Tests of the panels in data windows: docked beside the panes, undocked as tool windows, flipped
// for every window at once, and hidden when the results take over.
#include "main/display/windows/panel_placement.h"
#include "main/display/views/tests/fresh_program.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/panels/component_panels.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/display/windows/data_window_frame.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/shell/startup/startup.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

// Every test starts with a fresh program, a private ini file and two data windows open in one
// visible area. The windows differ only in their target, 1 for the first and 0 for the second, and
// the tests expect differently named panels in them. The tests drive place_panel_window and then
// read the panels, the views and the shared placement state.
class PanelPlacementTest : public ::testing::Test {
 protected:
  // Widgets need a running application object, so one is started for the whole suite rather than
  // for each test.
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  void SetUp() override {
    testing_support::start_fresh_program();
    testing_support::use_private_program_folder(dir, ini);
    AnalysisContext& master = engine_context();
    area = std::make_unique<QMdiArea>();
    area->resize(900, 700);
    area->show();
    for (int n = 0; n < 2; ++n) {
      windows[n] = open_window_in_free_slot(area.get(), &master);
      // A fatal failure here leaves SetUp and skips the test body, so no test runs with a null
      // window.
      ASSERT_NE(windows[n], nullptr);
      views[n] = active_window_view(windows[n]);
      views[n]->display->tic_chart = 1;
      views[n]->display->target = n == 0 ? 1 : 0;
    }
  }
  void TearDown() override {
    // The area takes its data windows with it, so it goes first, while the program state they were
    // opened on still exists.
    area.reset();
    testing_support::end_fresh_program();
  }

  // Looked up on every call because a flip rebuilds the panels; a pointer kept across a flip could
  // point to a deleted widget.
  QWidget* panel(int n) const { return static_cast<QWidget*>(views[n]->panel_window); }

  testing_support::TempDir dir;
  // Must stay below dir: members are initialized in declaration order, and this initializer calls
  // dir.
  std::string ini = dir.file("dazido.ini");
  std::unique_ptr<QMdiArea> area;
  // The area owns the windows; these pointers dangle once it is reset.
  DataWindow* windows[2] = {};
  PlotView* views[2] = {};
};

TEST_F(PanelPlacementTest, PanelsDockAndUndockInEveryWindow) {
  const char* docked[2] = {"TEXTMODELA3", "TEXTMODELB1"};
  const char* undocked[2] = {"TEXTMODELA4", "TEXTMODELB2"};
  for (int n = 0; n < 2; ++n) {
    ASSERT_NE(create_info_panel(windows[n], views[n]), nullptr);
    EXPECT_EQ(panel(n)->objectName().toStdString(), docked[n]);
    EXPECT_EQ(panel(n)->parentWidget(), windows[n]->panes());
    EXPECT_FALSE(panel(n)->isWindow());
    EXPECT_NE(views[n]->display->toolbar_window, nullptr);
    EXPECT_EQ(views[n]->display->results_state, n == 0 ? 2 : 1);
  }
  windows[0]->resize(900, 600);
  testing_support::save_screenshot(*windows[0], "DATA-WINDOW-DOCKED-PANEL");

  // After the first undocking the rebuilt panels keep the program's position.
  panel_placement_state().first_use = 0;
  panel_placement_state().position = {60, 70, 320, 240};
  // A null view addresses the panels of all windows at once.
  place_panel_window(nullptr, kPlacementFlip);
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(panel(n)->objectName().toStdString(), undocked[n]);
    EXPECT_TRUE(panel(n)->isWindow());
    EXPECT_EQ(panel(n)->windowType(), Qt::Tool);
    // The position holds left, top, width and height, and it describes the outer frame, title bar
    // included.
    EXPECT_EQ(panel(n)->frameGeometry(), QRect(60, 70, 320, 240));
    for (PlotView* v : {views[n], views[n]->profile_view, views[n]->upper_view})
      EXPECT_EQ(v->panel_undocked, 1);
    EXPECT_EQ(views[n]->display->undocked, 1);
    EXPECT_EQ(views[n]->panel_position_pending, 0);  // taken by the rebuilt panel
    // Shown explicitly so that the hiding below has something to change.
    panel(n)->show();
  }

  place_panel_window(nullptr, kPlacementHideAll);
  for (int n = 0; n < 2; ++n) EXPECT_FALSE(panel(n)->isVisible());

  place_panel_window(nullptr, kPlacementFlip);
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(panel(n)->objectName().toStdString(), docked[n]);
    EXPECT_FALSE(panel(n)->isWindow());
    // Docking again also brings back a panel hidden before. A docked panel counts as visible only
    // if its ancestors are, which is why SetUp shows the area.
    EXPECT_TRUE(panel(n)->isVisible());
    EXPECT_EQ(views[n]->panel_undocked, 0);
  }
}

TEST_F(PanelPlacementTest, MovingOnePanelHidesTheOtherUndockedOnes) {
  panel_placement_state().undocked = 0;
  place_panel_window(nullptr, kPlacementFlip);  // every view undocked, with its panel
  // Set after the flip, so the rebuilt panels cannot have taken this place already and only the
  // move can bring them there.
  panel_placement_state().position = {200, 150, 300, 200};
  for (int n = 0; n < 2; ++n) panel(n)->show();
  place_panel_window(views[1], kPlacementMove);
  EXPECT_TRUE(panel(1)->isVisible());
  EXPECT_FALSE(panel(0)->isVisible());
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(panel(n)->frameGeometry().topLeft(), QPoint(200, 150));
    // Unlike the position, panel_rect stores edges: left 200 plus width 300 gives right 500. The
    // hidden panel gets the new place too.
    EXPECT_EQ(views[n]->panel_rect.right, 500);
  }
  // Remembering takes the moved panel's place.
  panel(1)->move(240, 180);
  place_panel_window(views[1], kPlacementRemember);
  EXPECT_EQ(panel_placement_state().position.left, panel(1)->frameGeometry().left());
  EXPECT_EQ(panel_placement_state().position.top, panel(1)->frameGeometry().top());
}

// Activating another data window shows only its undocked panel, where the one left behind was.
TEST_F(PanelPlacementTest, ActivationHandsTheUndockedPanelsPlaceOn) {
  panel_placement_state().undocked = 0;
  place_panel_window(nullptr, kPlacementFlip);
  // Makes the first window the active one, so that activating the second is a real change.
  area->setActiveSubWindow(windows[0]);
  place_panel_window(views[0], kPlacementMove);
  place_panel_window(views[0], kPlacementTake);  // as its first resize tells the placement
  // Moved directly, without telling the placement, so the handover has to read the place from the
  // panel itself.
  panel(0)->move(260, 170);
  area->setActiveSubWindow(windows[1]);
  EXPECT_FALSE(panel(0)->isVisible());
  EXPECT_TRUE(panel(1)->isVisible());
  EXPECT_EQ(panel(1)->frameGeometry().topLeft(), QPoint(260, 170));
}

TEST_F(PanelPlacementTest, DestroyingAllLeavesNoDataWindow) {
  place_panel_window(nullptr, kPlacementDestroyAll);
  // No events are processed after the call, so the windows must be gone from slots and area by the
  // time it returns.
  for (int slot = 0; slot < kWindowSlots; ++slot) EXPECT_EQ(data_window_in_slot(slot), nullptr);
  EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(PanelPlacementTest, ClosingStateKeepsTheUndockedPanelsRectangle) {
  panel_placement_state().first_use = 0;
  panel_placement_state().position = {110, 120, 300, 200};
  place_panel_window(nullptr, kPlacementFlip);
  // Differs from the program's position of 110, 120, which shows that the saved rectangle comes
  // from the panel and not from that state.
  panel(0)->move(150, 160);
  save_child_window_state(windows[0]);
  const char* working_ini = views[0]->context->ini_file;
  int undocked = -1;
  // The default of -1 tells a missing key from a saved 0.
  read_int_setting(working_ini, kMainSection, "ISUNDOCKED", &undocked, -1);
  EXPECT_EQ(undocked, 1);
  int size[4] = {};
  ASSERT_EQ(read_int_list_setting(working_ini, kMainSection, "UNDOCKED_SIZE", size, 4, ""), 4);
  const QRect frame = panel(0)->frameGeometry();
  EXPECT_EQ(size[0], 150);
  EXPECT_EQ(size[1], 160);
  // The last two numbers are edges, not sizes: a frame 300 wide at 150 is saved with right 450.
  // QRect::right() would give 449, hence the sum.
  EXPECT_EQ(size[2], 150 + frame.width());
  EXPECT_EQ(size[3], 160 + frame.height());
}

TEST_F(PanelPlacementTest, DockedPanelIsDraggedOnlySideways) {
  windows[0]->resize(900, 600);
  ComponentPanel* docked = create_info_panel(windows[0], views[0]);
  ASSERT_NE(docked, nullptr);
  // A copy taken before any drag; it is also the narrowest width the panel may return to.
  const QRect before = docked->geometry();
  // The left edge: a drag to the left and down widens the panel and keeps its right edge and
  // height; the layout gives the profile pane's band to it.
  QWidget* edge = docked->childAt(1, before.height() / 2);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->cursor().shape(), Qt::SizeHorCursor);
  // Pressed at x 1 and dragged to x -59, the edge travels 60 pixels left, which is the growth
  // expected below. The 80 pixels down must have no effect.
  QTest::mousePress(edge, Qt::LeftButton, {}, QPoint(1, 100));
  // Built by hand because QTest::mouseMove takes no button: a move event names no button of its
  // own but must report the left one as held.
  QMouseEvent move(QEvent::MouseMove, QPointF(-59, 180), edge->mapToGlobal(QPointF(-59, 180)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(edge, &move);
  QTest::mouseRelease(edge, Qt::LeftButton, {}, QPoint(-59, 180));
  EXPECT_EQ(docked->width(), before.width() + 60);
  EXPECT_EQ(docked->geometry().right(), before.right());
  EXPECT_EQ(docked->geometry().top(), before.top());
  EXPECT_EQ(docked->height(), before.height());
  EXPECT_EQ(docked->y() + docked->height(), views[0]->profile_view->pane_rect.bottom);
  // It never becomes narrower than it was made.
  QTest::mousePress(edge, Qt::LeftButton, {}, QPoint(1, 100));
  // A drag of 399 pixels to the right, far more than the 60 gained, so the width has to stop at
  // its lower limit.
  QMouseEvent shrink(QEvent::MouseMove, QPointF(400, 100), edge->mapToGlobal(QPointF(400, 100)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(edge, &shrink);
  EXPECT_EQ(docked->width(), before.width());
}

}  // namespace
