// Every enabled command of the frame's menu, of the panes' context menus and of the panels over
// an analysed data window does something a user can see: a dialog, a message, another picture, a
// changed setting or file, or a changed mode.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/panes/pane_widget.h"
#include "main/engine/context/analysis_settings.h"
#include "main/window/tests/program_frame.h"
#include "platform/recording_common_dialogs.h"

namespace {

// Commands that close the data window or leave the program; their own tests drive them.
const std::set<int> kClosingCommands = {157, 234, 259, 275, 277};
// Arrange Icons has no minimised window to arrange.
const std::set<int> kUnseenCommands = {258};
// The component panel's Return, which is being made to work apart from this walk.
constexpr int kPanelReturn = 1129;
// Rescale keeps the zoomed ranges as a zoom level: with nothing zoomed it has nothing to keep.
constexpr int kRescale = 1217;

// What a command may change that a user sees or finds.
struct Traces {
  QImage picture;
  std::map<std::string, std::string> files;  // name and contents of every file in the folder
  std::string modes;                         // the data set's display switches
  std::size_t dialogs = 0;     // the modal dialogs and the common dialogs and help asked for
  std::map<int, bool> checks;  // the checked items of the frame's and the panes' menus
  QImage panels;               // the panel and the toolbar of the data set
  std::set<QWidget*> windows;  // the top-level windows shown, modeless dialogs among them
};

std::string modes_of(const PlotView& view) {
  const DisplayState& d = *view.display;
  std::string modes;
  for (std::int32_t flag : {d.tic_chart,
                            d.target,
                            d.target_only,
                            d.manual_mode,
                            d.show_component,
                            d.all_components,
                            d.coloured_selection,
                            d.show_mouse_position,
                            d.position_on_top,
                            d.line_thickness,
                            d.automatic_rescale,
                            d.use_uncertain_peaks,
                            d.manual_kind,
                            d.single_spectrum,
                            d.undocked,
                            view.log_scale,
                            view.same_time_scale,
                            view.zoom_level,
                            view.upper_view->log_scale,
                            view.upper_view->freeze_mz,
                            view.upper_view->freeze_abundance,
                            view.lower_view->freeze_abundance,
                            view.profile_view->log_scale,
                            view.profile_view->show_component,
                            view.upper_view->show_mouse_position})
    modes += std::to_string(flag) + ' ';
  // Where each pane shows the mouse position.
  for (const PlotView* pane :
       {static_cast<const PlotView*>(&view), static_cast<const PlotView*>(view.profile_view),
        static_cast<const PlotView*>(view.upper_view),
        static_cast<const PlotView*>(view.lower_view)})
    modes +=
        std::to_string(pane->show_mouse_position) + std::to_string(pane->mouse_position_on_top);
  return modes;
}

class FrameMenuWalkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  Traces traces(testing_support::ProgramFrame& program) {
    Traces t;
    program.frame().repaint();
    t.picture = program.frame().grab().toImage();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      if (entry.is_regular_file())
        t.files[entry.path().string()] =
            dir.read(entry.path().lexically_relative(dir.path()).string());
    if (PlotView* view = active_window_view(active_data_window())) t.modes = modes_of(*view);
    t.dialogs = program.dialogs_seen().size() + requests_->calls.size();
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && qobject_cast<QMenu*>(window) == nullptr) t.windows.insert(window);
    for (QAction* action : program.frame().menuBar()->findChildren<QAction*>())
      if (action->isCheckable()) t.checks[action->data().toInt()] = action->isChecked();
    if (PlotView* view = active_window_view(active_data_window())) {
      update_pane_menu_states(view);  // the marks the next right click shows
      for (int n = 0; n < kPaneMenuCount; ++n)
        for (QAction* action : pane_menu(n)->actions())
          if (action->isCheckable()) t.checks[-action->data().toInt()] = action->isChecked();
      for (void* panel : {view->panel_window, view->display->toolbar_window})
        if (panel != nullptr) t.panels = static_cast<QWidget*>(panel)->grab().toImage();
    }
    return t;
  }

  // The data set's pane menu `n`.
  static QMenu* pane_menu(int n) {
    DataWindow* window = active_data_window();
    PlotView* view = active_window_view(window);
    return window->data_set(view->data_set_slot).menu->sub_menu(n);
  }

  // The frame with the example run analysed from its menu in a data window.
  void open_analysed_example(testing_support::ProgramFrame& program) {
    ASSERT_TRUE(program.use_example_run(example_library_text(example_compounds())));
    ASSERT_NE(program.open(1200, 900), nullptr);
    ASSERT_EQ(program.analyse_from_menu(), std::vector<QString>{"STARTANALYZE"});
  }

  static bool changed(const Traces& before, const Traces& after) {
    return after.dialogs != before.dialogs || after.picture != before.picture ||
           after.files != before.files || after.modes != before.modes ||
           after.checks != before.checks || after.panels != before.panels ||
           after.windows != before.windows;
  }

  // The help window, the font chooser and the file dialogs open outside the modal dialogs the
  // frame's driver answers: their requests are recorded instead.
  void SetUp() override { requests_ = &platform::install_recording_common_dialogs(); }
  void TearDown() override { platform::install_common_dialogs(nullptr); }

  testing_support::TempDir dir;
  platform::RecordingCommonDialogs* requests_ = nullptr;
};

TEST_F(FrameMenuWalkTest, NoEnabledCommandOfTheFrameMenuDoesNothing) {
  testing_support::ProgramFrame program(dir);
  open_analysed_example(program);

  std::set<int> walked;
  for (QAction* action : program.frame().menuBar()->findChildren<QAction*>()) {
    const int id = action->data().toInt();
    if (action->menu() != nullptr || id == 0 || kClosingCommands.contains(id) ||
        kUnseenCommands.contains(id))
      continue;
    if (!action->isEnabled() || walked.contains(id)) continue;
    walked.insert(id);
    SCOPED_TRACE(id);
    const Traces before = traces(program);
    action->trigger();
    ASSERT_NE(active_data_window(), nullptr);
    const Traces after = traces(program);
    EXPECT_TRUE(changed(before, after))
        << action->text().toStdString() << " is enabled and does nothing";
  }
  EXPECT_GE(walked.size(), 20u);  // the walk reached the menu
  // Open and Open In show the Select Data File dialog.
  for (int id : {kCommandOpen, 274, 278}) EXPECT_TRUE(walked.contains(id)) << id;
}

// Each pane's menu is opened with a right click on the pane and every enabled item clicked, with
// the results panel the run leaves and in the component display.
TEST_F(FrameMenuWalkTest, NoEnabledItemOfThePaneMenusDoesNothing) {
  testing_support::ProgramFrame program(dir);
  open_analysed_example(program);
  std::set<std::pair<int, int>> walked;  // sub-menu and command
  for (int display : {0, 1}) {
    if (display == 1) program.action(158)->trigger();  // the component display and its panel
    DataWindow* window = active_data_window();
    ASSERT_NE(window, nullptr);
    // A point inside each pane, found as the window finds the menu of a right click.
    std::map<int, QPoint> points;
    const QRect area = window->panes()->rect();
    for (int y = 4; y < area.height(); y += 8)
      for (int x = 4; x < area.width(); x += 8) {
        const int menu = pane_menu_at(*active_window_view(window), {x, y});
        if (menu >= 0 && !points.contains(menu)) points[menu] = {x, y};
      }
    EXPECT_GE(points.size(), 4u);
    for (const auto& [first_menu, point] : points) {
      for (int index = 0;; ++index) {
        window = active_data_window();
        ASSERT_NE(window, nullptr);
        // An item before may have changed the pane at the point (manual mode, hidden panes).
        const int menu = pane_menu_at(*active_window_view(window), {point.x(), point.y()});
        if (menu < 0) break;
        QTest::mouseClick(window->panes(), Qt::RightButton, {}, point);
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_EQ(shown, pane_menu(menu)) << first_menu;
        // The items of the menu, then those of its popups, which a user reaches by hovering.
        QList<QAction*> items = shown->actions();
        const qsizetype top_level = items.size();
        for (qsizetype n = 0; n < top_level; ++n)
          if (QMenu* popup = items[n]->menu()) items += popup->actions();
        if (index >= items.size()) {
          shown->close();
          break;
        }
        QAction* item = items[index];
        const int id = item->data().toInt();
        if (item->menu() != nullptr || item->isSeparator() || id == 0 || !item->isEnabled() ||
            kClosingCommands.contains(id) || kUnseenCommands.contains(id) ||
            walked.contains({menu, id})) {
          shown->close();
          continue;
        }
        walked.insert({menu, id});
        SCOPED_TRACE(std::to_string(menu) + " " + std::to_string(id));
        const Traces before = traces(program);
        const bool was_marked = item->isChecked();
        if (index < top_level)
          QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(item).center());
        else
          item->trigger();
        if (shown->isVisible()) shown->close();
        QCoreApplication::processEvents();
        ASSERT_NE(active_data_window(), nullptr);
        const Traces after = traces(program);
        // Choosing the marked one of a set of choices again keeps the choice.
        const bool chosen_again = was_marked && item->isChecked();
        EXPECT_TRUE(changed(before, after) || chosen_again)
            << item->text().toStdString() << " is enabled and does nothing";
      }
    }
  }
  EXPECT_GE(walked.size(), 20u);  // the walk reached the menus
}

// Every enabled button of the results panel, the component panel and the toolbar is clicked.
TEST_F(FrameMenuWalkTest, NoEnabledButtonOfThePanelsDoesNothing) {
  testing_support::ProgramFrame program(dir);
  open_analysed_example(program);
  std::set<std::string> walked;  // panel kind and button
  for (int display : {0, 1}) {
    if (display == 1) program.action(158)->trigger();  // the component display and its panel
    for (int index = 0;; ++index) {
      PlotView* view = active_window_view(active_data_window());
      ASSERT_NE(view, nullptr);
      std::vector<QAbstractButton*> buttons;
      for (void* panel : {view->panel_window, view->display->toolbar_window})
        if (panel != nullptr)
          for (QAbstractButton* button :
               static_cast<QWidget*>(panel)->findChildren<QAbstractButton*>())
            if (button->isVisible()) buttons.push_back(button);
      if (index >= static_cast<int>(buttons.size())) break;
      QAbstractButton* button = buttons[index];
      const int id = button->property("ctrlId").toInt();
      const std::string name =
          std::to_string(display) + " " + std::to_string(id) + " " + button->text().toStdString();
      if (!button->isEnabled() || id == kPanelReturn || id == kRescale || walked.contains(name))
        continue;
      walked.insert(name);
      SCOPED_TRACE(name);
      const Traces before = traces(program);
      QTest::mouseClick(button, Qt::LeftButton);
      QCoreApplication::processEvents();
      ASSERT_NE(active_data_window(), nullptr);
      EXPECT_TRUE(changed(before, traces(program))) << name << " is enabled and does nothing";
    }
  }
  EXPECT_GE(walked.size(), 4u);  // the walk reached the panels
  // View ... opens its dialog now.
  EXPECT_TRUE(std::ranges::any_of(
      walked, [](const std::string& name) { return name.find(" 1130 ") != std::string::npos; }));
}

}  // namespace
