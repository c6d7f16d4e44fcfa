// Tests of the data windows: their ten slots, attaching and closing data sets with their
// contexts, the start switches, the result clean-up, the shared library windows and the tiling.
#include "main/display/windows/data_window.h"
#include "main/display/views/tests/fresh_program.h"
#include "main/engine/run/manual_deconv_request.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "datafiles/core/testing/example_run.h"
#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/tests/painted_text.h"
#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/panes/pane_menu.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/views/view_fonts.h"
#include "main/display/views/view_index.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window_tiling.h"
#include "main/engine/run/engine_state.h"
#include "main/shell/services/about_dialog.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

// Exercises data windows inside a bare QMdiArea, without the main frame, on synthetic data files
// in a temporary folder. A new window attaches whatever data path the master context holds, so
// tests call use_data() before open_window(). Opening fills a window slot and a view with its
// three sub-views, and deleting the window closes its data sets, which triggers the INI writes,
// clean-ups and hooks that many tests look at. Library, result and pane command hooks are replaced
// by recorders where a test needs them, and TearDown destroys the windows before it clears those
// hooks.
class DataWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  void SetUp() override {
    ui = testing_support::start_fresh_program();
    library_window_hooks() = {};
    // Records the commands that the panes pass on instead of running them. The lambda holds the
    // fixture's address, so TearDown has to remove it before the fixture goes.
    pane_command_dispatcher() = [this](int id, std::intptr_t parameter) {
      dispatched.emplace_back(id, parameter);
    };
    testing_support::use_private_program_folder(dir, ini);
    AnalysisContext& master = engine_context();
    master.settings.max_mz = 400;
    master.settings.low_mz = 40;
    master.settings.build_index = 1;
    area = std::make_unique<QMdiArea>();
    // 601 is no multiple of 3; the tiling test needs a viewport height that leaves a remainder and
    // asserts that it has one.
    area->resize(800, 601);
    area->show();
    data_path = write_example("EXAMPLE.D/DATA.MS");
  }
  void TearDown() override {
    area.reset();  // destroys the windows, which close their data sets
    library_window_hooks() = {};
    data_set_result_hooks() = {};
    pane_command_dispatcher() = nullptr;
    testing_support::end_fresh_program();
  }

  std::string write_example(const std::string& name) {
    SyntheticRunShape shape;
    shape.scans = 120;
    const std::string path = dir.file(name);
    platform::make_folders(platform::parent_folder(path));
    dir.write(name, example_data_file(example_compounds(), shape));
    return path;
  }
  AnalysisContext& master() { return engine_context(); }
  // Attaches the master's current data path to a window in a free slot; the result is null when no
  // slot is left.
  DataWindow* open_window() { return open_window_in_free_slot(area.get(), &master()); }
  void use_data(const std::string& path) { set_context_path(master().data_path, path.c_str()); }
  void write_key(const char* section, const char* key, const char* value) {
    platform::profile_write_string(ini, section, key, value);
  }
  std::string read_key(const char* section, const char* key) {
    return platform::profile_read_string(ini, section, key, "");
  }

  testing_support::TempDir dir;
  std::string ini = dir.file("dazido.ini");
  platform::RecordingUserInterface* ui = nullptr;
  std::unique_ptr<QMdiArea> area;
  std::string data_path;
  std::vector<std::pair<int, std::intptr_t>> dispatched;  // what the pane menus passed on
};

// A window laid out by a paint at 640 x 480.
DataWindow* laid_out(DataWindow* window) {
  window->resize(640, 480);
  // grab() paints at once, without waiting for the event loop, and that paint sets the pane
  // rectangles which centre_of() and press() depend on.
  window->panes()->grab();
  return window;
}

ViewPoint centre_of(const PlotView& pane) {
  const ViewRect& r = pane.pane_rect;
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A button pressed at the client point of the window's panes; the popup menu then open, if any.
QMenu* press(DataWindow* window, ViewPoint at, Qt::MouseButton button = Qt::RightButton) {
  const QPointF local(at.x, at.y);
  QMouseEvent event(QEvent::MouseButtonPress, local, window->panes()->mapToGlobal(local), button,
                    button, Qt::NoModifier);
  // sendEvent() handles the press before it returns, so an event on the stack is enough and the
  // popup, if one came, is already open on the next line.
  QCoreApplication::sendEvent(window->panes(), &event);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

TEST_F(DataWindowTest, AnEleventhWindowIsRefusedWithTheWarningAndNothingChanges) {
  use_data(data_path);
  // Fills every slot. The message count checked below shows that none of these openings warned, so
  // the one message at the end belongs to the refused window.
  for (int n = 0; n < kWindowSlots; ++n) ASSERT_NE(open_window(), nullptr) << n;
  ASSERT_EQ(area->subWindowList().size(), kWindowSlots);
  ASSERT_EQ(ui->count(platform::UiEvent::Message), 0);
  EXPECT_EQ(open_window(), nullptr);
  EXPECT_EQ(area->subWindowList().size(), kWindowSlots);
  EXPECT_EQ(count_all_data_sets(), kWindowSlots);
  ASSERT_EQ(ui->count(platform::UiEvent::Message), 1);
  const platform::UiEvent& warning = ui->events.back();
  EXPECT_EQ(warning.caption, "Warning");
  EXPECT_EQ(warning.text, "Too many windows have been open !");
}

TEST_F(DataWindowTest, AWindowTakesTwoDataSetsAndRefusesAThird) {
  use_data(data_path);
  DataWindow* window = open_window();
  ASSERT_NE(window, nullptr);
  // Naming an occupied slot adds a data set to the window there and returns that same window, so
  // the MDI area still holds one.
  EXPECT_EQ(create_data_window(area.get(), window->slot(), &master()), window);
  EXPECT_EQ(count_window_data_sets(window, 0), 2);
  // Both data set slots are taken, so the attach answers -1 and leaves the count at 2.
  EXPECT_EQ(attach_data_set(window, &master(), 1), -1);
  EXPECT_EQ(count_window_data_sets(window, 0), 2);
  EXPECT_EQ(area->subWindowList().size(), 1);
  // Each data set has the slot of its window and its own index, and its own contexts.
  for (int n = 0; n < kDataSetSlots; ++n) {
    PlotView* view = data_set_view(window, n);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->data_set_slot, n);
    EXPECT_EQ(view->window_slot, window->slot());
    EXPECT_EQ(display_program().view_sets[window->slot()][n], view);
  }
  EXPECT_NE(data_set_view(window, 0)->context, data_set_view(window, 1)->context);
  // Each has its own manual deconvolution request, empty.
  const ManualDeconvRequest* request = data_set_view(window, 0)->manual_request;
  // The request is checked for null before its fields are read, and its buffers exist although no
  // model has been entered yet.
  ASSERT_NE(request, nullptr);
  EXPECT_NE(request, data_set_view(window, 1)->manual_request);
  EXPECT_EQ(request->model_count, 0);
  EXPECT_NE(request->result_spectra[0], nullptr);
}

TEST_F(DataWindowTest, SwitchingDataSetsBringsTheOtherContextIn) {
  const std::string other_path = write_example("OTHER.D/DATA.MS");
  use_data(data_path);
  DataWindow* window = open_window();
  ASSERT_NE(window, nullptr);
  // With a single data set there is nothing to switch to: the answer is -1, against 0 for a switch
  // that happened.
  EXPECT_EQ(switch_data_set(window), -1);  // only one data set
  use_data(other_path);
  ASSERT_EQ(create_data_window(area.get(), window->slot(), &master()), window);
  // Attaching the second data set needed the other path in the master, but data set 0 is still the
  // active one, so its path is put back before switching.
  use_data(data_path);
  ASSERT_EQ(window->active_index(), 0);
  EXPECT_EQ(window->windowTitle().toStdString(), data_path);
  ASSERT_EQ(switch_data_set(window), 0);
  EXPECT_EQ(window->active_index(), 1);
  EXPECT_EQ(std::string(master().data_path), other_path);
  EXPECT_EQ(window->windowTitle().toStdString(), other_path);
  ASSERT_EQ(switch_data_set(window), 0);
  EXPECT_EQ(window->active_index(), 0);
  EXPECT_EQ(std::string(master().data_path), data_path);
  EXPECT_EQ(window->windowTitle().toStdString(), data_path);
  window->resize(640, 480);
  testing_support::save_screenshot(*window, "DATA-WINDOW-TWO-SETS");
  // Closing the active data set makes the other one active.
  close_data_set(window, data_set_view(window, 0));
  EXPECT_EQ(window->active_index(), 1);
  EXPECT_EQ(count_window_data_sets(window, 0), 1);
}

TEST_F(DataWindowTest, ItsPanesPaintTheirTextsInTheProgramsPaneFontWithoutAFontChosen) {
  use_data(data_path);
  DataWindow* window = open_window();
  ASSERT_NE(window, nullptr);
  window->resize(640, 480);
  const std::vector<testing_support::PaintedText> texts =
      testing_support::painted_texts(*window->panes());
  // Looks the axis heading up by its beginning, as the order in which the panes paint their texts
  // is not part of the test.
  const auto heading = std::find_if(texts.begin(), texts.end(), [](const auto& text) {
    return text.text.startsWith(QStringLiteral("Abundance"));
  });
  ASSERT_NE(heading, texts.end());
  EXPECT_EQ(heading->font_family.toStdString(), kPaneFontFace);
  EXPECT_TRUE(heading->bold);
}

TEST_F(DataWindowTest, ADestroyedWindowLeavesItsSlotForTheNextWindow) {
  use_data(data_path);
  DataWindow* first = open_window();
  DataWindow* second = open_window();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->slot(), 0);
  EXPECT_EQ(second->slot(), 1);
  // Slot 0 becomes free while slot 1 stays in use. The search for a free slot must give 0 again
  // rather than go on to 2, and the table must not keep the closed view.
  delete first;
  EXPECT_EQ(data_window_in_slot(0), nullptr);
  EXPECT_EQ(display_program().view_sets[0][0], nullptr);
  EXPECT_EQ(count_all_data_sets(), 1);
  EXPECT_EQ(find_free_window_slot(), 0);
  DataWindow* third = open_window();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->slot(), 0);
}

TEST_F(DataWindowTest, ADataSetWithoutResultStartsWithTheTicChartAndTheTarget) {
  struct Case {
    const char* keep_no_gcms;
    int target, target_only;
  };
  // With KEEPNOGCMS 0 the data set starts with the target switch, with 1 it starts with
  // target-only instead; the two switches exclude each other here.
  const Case cases[] = {{"0", 1, 0}, {"1", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep_no_gcms);
    write_key("DA-ZIDO PARMS", "KEEPNOGCMS", c.keep_no_gcms);
    // Both keys are set to 0 so that the TIC chart and target switches found on must come from the
    // start without a result, not from the INI.
    write_key("VIEW_DA-ZIDO PARMS", "SHOWTICCHART", "0");
    write_key("VIEW_DA-ZIDO PARMS", "PTARGET", "0");
    use_data(data_path);
    DataWindow* window = open_window();
    ASSERT_NE(window, nullptr);
    const DisplayState& d = *active_window_view(window)->display;
    EXPECT_EQ(d.tic_chart, 1);
    EXPECT_EQ(d.target, c.target);
    EXPECT_EQ(d.target_only, c.target_only);
    // Closing the window writes its display state to the INI, which turns the 0 stored above into
    // 1. The next round therefore writes its keys anew.
    delete window;
    // The display keys go back to the INI with the data set.
    EXPECT_EQ(read_key("VIEW_DA-ZIDO PARMS", "SHOWTICCHART"), "1");
  }
}

TEST_F(DataWindowTest, EachDataSetWorksOnItsOwnCopyOfTheContext) {
  use_data(data_path);
  DataWindow* a = open_window();
  DataWindow* b = open_window();
  ASSERT_NE(b, nullptr);
  AnalysisContext* working_a = active_window_view(a)->context;
  AnalysisContext* working_b = active_window_view(b)->context;
  // 777 goes into the working context of the first window alone. The other window, the first one's
  // backup and the master must all stay at 400 until a window is activated.
  working_a->settings.max_mz = 777;
  working_a->settings.low_mz = 55;
  EXPECT_EQ(working_b->settings.max_mz, 400);
  EXPECT_EQ(active_window_view(a)->backup_context->settings.max_mz, 400);
  EXPECT_EQ(master().settings.max_mz, 400);
  // Activation brings the window's context in as the master context.
  area->setActiveSubWindow(b);
  area->setActiveSubWindow(a);
  EXPECT_EQ(master().settings.max_mz, 777);
  EXPECT_EQ(working_b->settings.max_mz, 400);
}

TEST_F(DataWindowTest, TheResultCleanUpRunsForTheLastViewOfAFileOnly) {
  // With these two keys the result files are deleted without a dialog, so the outcome depends only
  // on the rule under test.
  write_key("DA-ZIDO PARMS", "SHOWCLEANDIALOG", "0");
  write_key("DA-ZIDO PARMS", "YESTODELETE", "1");
  const std::string other_path = write_example("OTHER.D/DATA.MS");
  const std::string elu = dir.file("EXAMPLE.ELU");
  const std::string other_elu = dir.file("OTHER.ELU");
  struct Case {
    const char* what;
    bool second_view_of_file;
    bool to_results;
    bool deleted;
  };
  // In the first case the second window shows OTHER, so the closed view was the last of EXAMPLE
  // and its result goes. In the second both windows show EXAMPLE, and in the third the program is
  // on its way to the results; both times the file stays.
  const Case cases[] = {
      {"only view", false, false, true},
      {"one of two views", true, false, false},
      {"going to the results", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are written anew in every round, because the closings of the round before may
    // have deleted them.
    dir.write("EXAMPLE.ELU", "NAME: x\r\n");
    dir.write("OTHER.ELU", "NAME: y\r\n");
    use_data(data_path);
    DataWindow* window = open_window();
    ASSERT_NE(window, nullptr);
    use_data(c.second_view_of_file ? data_path : other_path);
    DataWindow* other = open_window();
    ASSERT_NE(other, nullptr);
    display_program().to_results = c.to_results ? 1 : 0;
    delete window;
    EXPECT_EQ(!std::filesystem::exists(elu), c.deleted);
    // The second window closes in the ordinary way, so the mark for going to the results must not
    // reach into it or into the next round.
    display_program().to_results = 0;
    delete other;
  }
  EXPECT_FALSE(std::filesystem::exists(other_elu));  // the last view of OTHER went
}

TEST_F(DataWindowTest, TheLibraryWindowsCloseWithTheLastDataSetAnywhere) {
  int closed = 0;
  library_window_hooks().close_library_windows = [&] { ++closed; };
  use_data(data_path);
  DataWindow* a = open_window();
  ASSERT_NE(a, nullptr);
  // The views keep the address of this pointer, and it is that address which is compared. Being
  // static, it stays valid until TearDown.
  static void* library = &closed;
  active_window_view(a)->library_window = &library;
  // After this the shared library window is known beyond this view, which is why the window opened
  // next finds it in its own view.
  share_library_windows(0, active_window_view(a));
  DataWindow* b = open_window();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(active_window_view(b)->library_window, &library);  // taken over at the start
  // The other window still has a data set, so the hook stays silent; closing that one too brings
  // the count to 1.
  delete a;
  EXPECT_EQ(closed, 0);
  delete b;
  EXPECT_EQ(closed, 1);
}

TEST_F(DataWindowTest, ClosingADataSetDeletesItsSearchList) {
  use_data(data_path);
  DataWindow* window = open_window();
  ASSERT_NE(window, nullptr);
  // The path is taken now because the context it is built from goes with the window.
  const std::string list = search_list_file_path(active_window_view(window)->context);
  EXPECT_EQ(list, dir.file("work/SEARCHMS.TMP"));
  dir.write("work/SEARCHMS.TMP", "x");
  delete window;
  EXPECT_FALSE(std::filesystem::exists(list));
}

TEST(DataWindowTiling, BandsShareTheHeightAndTheLastReachesTheBottom) {
  struct Case {
    int height, count;
  };
  // A height of 100 for three windows gives bands of 33, 33 and 34 with tops at 0, 33 and 66. For
  // 10 and four windows the height is 2 for each but the last, which takes the remaining 4.
  const Case cases[] = {{100, 3}, {601, 3}, {50, 1}, {10, 4}};
  for (const Case& c : cases) {
    // Packs both numbers into the trace: 1003 stands for height 100 and three bands.
    SCOPED_TRACE(c.height * 10 + c.count);
    const QRect area(0, 0, 640, c.height);
    const std::vector<QRect> bands = tile_bands(area, c.count);
    ASSERT_EQ(static_cast<int>(bands.size()), c.count);
    for (int n = 0; n < c.count; ++n) {
      EXPECT_EQ(bands[n].left(), 0);
      EXPECT_EQ(bands[n].width(), 640);
      EXPECT_EQ(bands[n].top(), n * (c.height / c.count));
      // QRect::bottom() is the last row inside the rectangle, so the next band begins one further
      // down: 32 + 1 = 33.
      if (n + 1 < c.count) EXPECT_EQ(bands[n].bottom() + 1, bands[n + 1].top());
    }
    EXPECT_EQ(bands.back().bottom(), area.bottom());
  }
  // The band height is a division by the count, so a count of 0 has to be answered with an empty
  // list before it comes to that.
  EXPECT_TRUE(tile_bands(QRect(0, 0, 10, 10), 0).empty());
}

TEST_F(DataWindowTest, ThreeWindowsTileIntoBandsAndAMaximizedOneStopsTheTiling) {
  use_data(data_path);
  DataWindow* windows[3];
  // The loop variable is a reference, so the assignment inside the assertion fills the array.
  for (DataWindow*& window : windows) ASSERT_NE(window = open_window(), nullptr);
  const QRect viewport = area->viewport()->rect();
  // Without a remainder, equal bands would already end at the bottom and the check of the last
  // window would prove nothing.
  ASSERT_NE(viewport.height() % 3, 0);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(windows[n]->geometry().top(), n * (viewport.height() / 3)) << n;
    EXPECT_EQ(windows[n]->geometry().width(), viewport.width()) << n;
  }
  EXPECT_EQ(windows[2]->geometry().bottom(), viewport.bottom());
  testing_support::save_screenshot(*area, "DATA-WINDOWS-TILED");

  windows[1]->showMaximized();
  // A rectangle that no tiling would produce: if it is unchanged afterwards, the call did nothing
  // because one window is maximized.
  windows[0]->setGeometry(10, 10, 100, 100);
  tile_data_windows(area.get());
  EXPECT_EQ(windows[0]->geometry(), QRect(10, 10, 100, 100));
}

// Window > Cascade keeps each data window's panes in view, and the title bars show the program's
// own icon, the one of the About box.
TEST_F(DataWindowTest, CascadedWindowsKeepTheirPanesAndShowTheProgramIcon) {
  use_data(data_path);
  DataWindow* windows[2];
  for (DataWindow*& window : windows) ASSERT_NE(window = open_window(), nullptr);
  area->cascadeSubWindows();
  // Lets the moved windows settle and repaint before the viewport is captured.
  QApplication::processEvents();
  const QImage shown = area->viewport()->grab().toImage();
  testing_support::save_screenshot(*area, "DATA-WINDOWS-CASCADED");
  const QRect viewport = area->viewport()->rect();
  const QColor background = area->background().color();
  AboutDialog about(nullptr);
  const QImage icon = find_control_as<QLabel>(&about, kAboutProgramIcon)->pixmap().toImage();
  // The icon's corner pixel serves as its field colour, which is searched for in the title bar
  // below.
  const QRgb icon_field = icon.pixel(0, 0);
  for (DataWindow* window : windows) {
    SCOPED_TRACE(window->slot());
    const QRect box = window->geometry();
    EXPECT_GT(box.height(), viewport.height() / 2);
    // Halfway down the area lies the window's pane, not the area around it.
    const QPoint inside(box.left() + 20, viewport.height() / 2);
    // The test point must lie within the window before its colour can say anything about it; this
    // also guards the pixel lookup.
    ASSERT_TRUE(box.contains(inside));
    EXPECT_NE(QColor(shown.pixel(inside)), background);
    // QImage comparison also looks at the pixel format, so the window's icon is taken at the same
    // size and converted to the same format first.
    EXPECT_EQ(window->windowIcon().pixmap(icon.size()).toImage().convertToFormat(icon.format()),
              icon);
  }
  // The title bar of the front window is painted with the icon's field colour at its left.
  const QRect title(windows[1]->geometry().topLeft(), QSize(40, windows[1]->widget()->y()));
  // The strip searched is 40 pixels wide and as high as the space above the inner widget. A lower
  // bound is enough, since the exact number of matching pixels depends on how the icon is drawn
  // there.
  int icon_pixels = 0;
  for (int y = title.top(); y <= title.bottom(); ++y)
    for (int x = title.left(); x <= title.right(); ++x)
      if (shown.pixel(x, y) == icon_field) ++icon_pixels;
  EXPECT_GT(icon_pixels, 20);
}

TEST_F(DataWindowTest, ARightClickOpensTheMenuOfThePaneUnderIt) {
  use_data(data_path);
  DataWindow* window = open_window();
  ASSERT_NE(window, nullptr);
  PlotView* view = active_window_view(window);
  view->display->target = 0;  // the library pane is shown too
  laid_out(window);
  // An empty rectangle would have no inside to click on, so a hidden pane is caught here and not
  // as a missing menu later.
  ASSERT_GT(view->lower_view->pane_rect.bottom, view->lower_view->pane_rect.top);
  ASSERT_GT(view->profile_view->pane_rect.bottom, view->profile_view->pane_rect.top);
  // The chromatogram pane has two menus and manual_mode chooses between them, 0-a without it and
  // 4-e with it. The other three panes have one expected menu each.
  struct Case {
    PlotView* pane;
    int manual_mode;
    const char* menu;
  } cases[] = {
      {view, 0, "0-a"},
      {view, 1, "4-e"},
      {view->profile_view, 0, "1-b"},
      {view->lower_view, 0, "2-c"},
      {view->upper_view, 0, "3-d"},
  };
  for (const Case& c : cases) {
    view->display->manual_mode = c.manual_mode;
    QMenu* menu = press(window, centre_of(*c.pane));
    ASSERT_NE(menu, nullptr) << c.menu;
    EXPECT_EQ(menu->title(), c.menu);
    EXPECT_EQ(view->pane_menu, menu);
    testing_support::save_screenshot(*menu, QStringLiteral("NEWPROJECT-") + c.menu);
    // The popup is closed before the next press, so that activePopupWidget() cannot return the
    // menu of the round before.
    menu->close();
  }
  view->display->manual_mode = 0;
  // Between two panes: no menu. The layout lets panes touch, so the profile pane is moved down.
  const ViewPoint gap = {centre_of(*view).x, view->profile_view->pane_rect.top};
  // The point was taken at the profile pane's old top edge. Moving that edge 4 down leaves the
  // point above the pane, in a strip that no longer belongs to it.
  view->profile_view->pane_rect.top += 4;
  EXPECT_EQ(press(window, gap), nullptr);
  EXPECT_EQ(press(window, gap, Qt::LeftButton), nullptr);
}

TEST_F(DataWindowTest, PaneMenuStatesFollowTheWindowAndTheZoomLevel) {
  use_data(data_path);
  DataWindow* window = laid_out(open_window());
  PlotView* view = active_window_view(window);
  // Takes the first action with the given command; the command must exist in the menu, since
  // front() on an empty list is not allowed.
  auto item = [&](int id) { return window->data_set(0).menu->actions(id).front(); };
  // Level 0 offers neither item and level 1 the single step back. From level 2 there is more than
  // one step to undo, so the item for all of them is enabled too.
  struct Case {
    int level;
    bool unzoom_all, unzoom;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, true}};
  for (const Case& c : cases) {
    view->zoom_level = c.level;
    // The level is set directly in the view, and opening the menu brings its items up to date.
    QMenu* menu = press(window, centre_of(*view));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(item(155)->isEnabled(), c.unzoom_all) << c.level;
    EXPECT_EQ(item(193)->isEnabled(), c.unzoom) << c.level;
    menu->close();
  }
  // One data set: Add enabled, Close greyed; with two, the reverse.
  EXPECT_TRUE(item(274)->isEnabled());
  EXPECT_FALSE(item(275)->isEnabled());
  ASSERT_EQ(create_data_window(area.get(), window->slot(), &master()), window);
  // Brings the states up to date without a click, so no popup has to be closed afterwards.
  update_pane_menu_states(view);
  EXPECT_FALSE(item(274)->isEnabled());
  EXPECT_TRUE(item(275)->isEnabled());
}

TEST_F(DataWindowTest, SpectrumShowItemsWriteTheirKeyAndTheShowMode) {
  use_data(data_path);
  DataWindow* window = laid_out(open_window());
  PlotView* view = active_window_view(window);
  // The stored value and the show mode are numbered differently: 0, 1 and 2 in the INI stand for
  // modes 1, 2 and 0. Whichever item was chosen, one reload command is passed on, 170 for the
  // library pane and 178 for the scan pane.
  struct Case {
    int command;
    PlotView* pane;
    const char* key;
    const char* stored;
    int show_mode;
    int reload;
  } cases[] = {
      {168, view->lower_view, "SHOWLIBELU", "0", 1, 170},
      {173, view->lower_view, "SHOWLIBELU", "1", 2, 170},
      {170, view->lower_view, "SHOWLIBELU", "2", 0, 170},
      {171, view->upper_view, "SHOWSCANELU", "0", 1, 178},
      {169, view->upper_view, "SHOWSCANELU", "1", 2, 178},
      {178, view->upper_view, "SHOWSCANELU", "2", 0, 178},
  };
  for (const Case& c : cases) {
    // The recorder is emptied in each round, so that exactly one entry shows that the item passed
    // on one command and no more.
    dispatched.clear();
    ASSERT_EQ(window->data_set(0).menu->actions(c.command).size(), 1u) << c.command;
    window->data_set(0).menu->actions(c.command).front()->trigger();
    QCoreApplication::processEvents();
    // Drops the cached profile so that the key is read from the file itself.
    platform::profile_clear_cache();
    EXPECT_EQ(read_key("DA-ZIDO PARMS", c.key), c.stored) << c.command;
    EXPECT_EQ(c.pane->spectrum_show_mode, c.show_mode) << c.command;
    ASSERT_EQ(dispatched.size(), 1u) << c.command;
    EXPECT_EQ(dispatched[0].first, c.reload);
  }
}

TEST_F(DataWindowTest, PaneCommandsActOnTheirPanesAndPassTheOthersOn) {
  use_data(data_path);
  DataWindow* window = laid_out(open_window());
  PlotView* view = active_window_view(window);
  // The two marks describe three states: 1 and 1 is the read-out on top, 1 and 0 at the cursor, 0
  // and 0 off. Commands 218 and 232 change the scan and library panes together.
  struct Case {
    int command;
    std::vector<PlotView*> panes;
    int show, on_top;
  } cases[] = {
      {217, {view}, 1, 1},
      {226, {view}, 0, 0},
      {210, {view}, 1, 0},
      {220, {view->profile_view}, 1, 1},
      {218, {view->upper_view, view->lower_view}, 1, 1},
      {232, {view->upper_view, view->lower_view}, 0, 0},
  };
  for (const Case& c : cases) {
    pane_menu_command(window, c.command, 0);
    for (PlotView* pane : c.panes) {
      EXPECT_EQ(pane->show_mouse_position, c.show) << c.command;
      EXPECT_EQ(pane->mouse_position_on_top, c.on_top) << c.command;
    }
  }
  const int single = view->display->single_spectrum;
  pane_menu_command(window, 263, 0);
  // The command flips a switch of 0 or 1, so the expected value is 1 minus the old one.
  EXPECT_EQ(view->display->single_spectrum, 1 - single);
  // Everything up to here was handled by the window itself. Of the next three commands two are
  // passed on, in order and with their parameters, and 999 is dropped.
  EXPECT_TRUE(dispatched.empty());
  pane_menu_command(window, 1218, 7);
  pane_menu_command(window, 260, 0);
  pane_menu_command(window, 999, 0);  // no pane command, not passed on
  EXPECT_EQ(dispatched, (std::vector<std::pair<int, std::intptr_t>>{{1218, 7}, {260, 0}}));
}

TEST_F(DataWindowTest, AClickIntoTheOtherDataSetsChromatogramMakesItActive) {
  const std::string other_path = write_example("OTHER.D/DATA.MS");
  use_data(data_path);
  DataWindow* window = laid_out(open_window());
  use_data(other_path);
  ASSERT_EQ(create_data_window(area.get(), window->slot(), &master()), window);
  ASSERT_EQ(window->active_index(), 0);
  EXPECT_EQ(window->windowTitle().toStdString(), data_path);
  // Rectangles set by hand stack the two chromatograms without a paint: y 50 falls in the first,
  // 150 in the second and 250 in neither.
  data_set_view(window, 0)->pane_rect = {0, 0, 640, 100};
  data_set_view(window, 1)->pane_rect = {0, 100, 640, 200};
  // -1 means that nothing was switched, whether the point misses both panes or hits the one
  // already active.
  EXPECT_EQ(select_data_set_at(window, {10, 250}), -1);
  EXPECT_EQ(select_data_set_at(window, {10, 50}), -1);  // the active data set's own pane
  EXPECT_EQ(window->active_index(), 0);
  // A left press goes through the same selection as the direct call, switches the data set and
  // opens no menu.
  EXPECT_EQ(press(window, {10, 150}, Qt::LeftButton), nullptr);
  EXPECT_EQ(window->active_index(), 1);
  EXPECT_EQ(std::string(master().data_path), other_path);
  EXPECT_EQ(window->windowTitle().toStdString(), other_path);
  // Now the first data set is the inactive one, so the point that gave -1 above switches back and
  // returns 0.
  EXPECT_EQ(select_data_set_at(window, {10, 50}), 0);
  EXPECT_EQ(window->active_index(), 0);
  EXPECT_EQ(std::string(master().data_path), data_path);
  EXPECT_EQ(window->windowTitle().toStdString(), data_path);
}

TEST_F(DataWindowTest, SubViewsShareTheMastersLinksAndCurrentScan) {
  use_data(data_path);
  DataWindow* window = open_window();
  PlotView* view = active_window_view(window);
  // The sub-views hold the same pointers as the master view, not copies, so a change made through
  // one pane is seen by the others.
  for (PlotView* sub : {view->profile_view, view->upper_view, view->lower_view}) {
    EXPECT_EQ(sub->display, view->display);
    EXPECT_EQ(sub->context, view->context);
    EXPECT_EQ(sub->scan_buffer, view->scan_buffer);
    EXPECT_EQ(sub->working_spectra[1], view->working_spectra[1]);
    EXPECT_EQ(sub->scan_spectra[100], view->scan_spectra[100]);
    // Two null pointers would compare equal above, so the entry is also checked to exist.
    EXPECT_NE(sub->scan_spectra[100], nullptr);
  }
  // Set through one sub-view, component 250 has to put all four views on scan slot 100.
  set_current_component(view->upper_view, 250);
  for (PlotView* pane : {view, view->profile_view, view->upper_view, view->lower_view})
    EXPECT_EQ(pane->current_scan_slot, 100);
}

TEST_F(DataWindowTest, ManualModeAndTitleModeFollowTheSwitches) {
  use_data(data_path);
  DataWindow* window = open_window();
  PlotView* view = active_window_view(window);
  DisplayState& d = *view->display;
  EXPECT_EQ(window->windowTitle().toStdString(), data_path);
  // Manual mode needs the TIC chart, the target switch, loaded data and no selection in the list.
  // The first row has all four; in the others one condition fails, and manual mode stays off.
  struct Case {
    int tic_chart, target, target_only, data_loaded, rt_selection;
    int manual, title_mode;
  } cases[] = {
      {1, 1, 0, 1, -1, 1, 3}, {1, 1, 0, 1, 4, 0, 1},  {1, 0, 1, 1, -1, 0, 0},
      {1, 1, 0, 0, -1, 0, 1}, {0, 1, 0, 1, -1, 0, 2},
  };
  for (const Case& c : cases) {
    // Cleared in each round, so that a 1 found afterwards was set by this row and not left over
    // from an earlier one.
    d.manual_mode = 0;
    d.scan_mode = 0;
    d.tic_chart = c.tic_chart;
    d.target = c.target;
    d.target_only = c.target_only;
    d.data_loaded = c.data_loaded;
    view->rt_list_selection = c.rt_selection;
    update_manual_mode(view);
    // The title mode is worked out after manual mode: with the same chart and target switches it
    // is 3 in the manual row and 1 in the rows that are not manual.
    update_title_mode(view);
    EXPECT_EQ(d.manual_mode, c.manual) << c.tic_chart << c.target << c.rt_selection;
    EXPECT_EQ(d.title_mode, c.title_mode) << c.tic_chart << c.target << c.target_only;
    // The remaining checks describe what entering manual mode sets, so rows without it stop here.
    if (c.manual == 0) continue;
    EXPECT_EQ(d.scan_mode, 1);
    EXPECT_EQ(d.manual_kind, 1);
    EXPECT_EQ(view->upper_view->current_scan_slot, 100);
  }
}

// The data-loaded flag follows the TIC chart (not while an analysis runs, not after a failed
// load), the component list follows the target switch, and manual mode follows both.
TEST_F(DataWindowTest, RefreshingTheViewDataFollowsTheSwitches) {
  std::vector<int> component_loads;  // the keep-current argument of every load
  // Stands in for reading the component list: it notes the argument and answers 0, after which the
  // view counts its components as loaded.
  data_set_result_hooks().load_components = [&](int keep_current, PlotView&) {
    component_loads.push_back(keep_current);
    return 0;
  };
  use_data(data_path);
  DataWindow* window = open_window();
  ASSERT_NE(window, nullptr);
  PlotView* view = active_window_view(window);
  DisplayState& d = *view->display;
  EXPECT_EQ(d.data_loaded, 1);
  // 0 means that the view holds its data; the attach alone has loaded them and the components,
  // once.
  EXPECT_EQ(check_view_data(view), 0);
  EXPECT_EQ(view->components_loaded, 1);
  EXPECT_EQ(component_loads, std::vector<int>{1});
  // Without a list selection, manual mode depends on the chart, the target and the data alone.
  view->rt_list_selection = -1;
  struct Case {
    const char* name;
    int tic_chart, target;
    bool analysing, file_gone;
    int data_loaded;
    bool holds_data;
    int target_after, manual, component_loads;
  };
  // The rows build on each other, as the same view goes through all of them, and the load count is
  // a running total. It rises when the target comes back on with data present, to 2 in the third
  // row and to 3 in the fifth, and not when the target merely stays off or the chart goes away.
  const Case cases[] = {
      {"chart off", 0, 1, false, false, 0, false, 0, 0, 1},
      {"chart on during an analysis", 1, 1, true, false, 0, false, 0, 0, 1},
      {"chart on", 1, 1, false, false, 1, true, 1, 1, 2},
      {"target off", 1, 0, false, false, 1, true, 0, 0, 2},
      {"target on", 1, 1, false, false, 1, true, 1, 1, 3},
      {"chart off again", 0, 1, false, false, 0, false, 0, 0, 3},
      {"chart on without the file", 1, 1, false, true, 0, false, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed in the last row, because no load can succeed after that. The failed load has to
    // leave both the data and the target switched off.
    if (c.file_gone) std::filesystem::remove(data_path);
    d.tic_chart = c.tic_chart;
    d.target = c.target;
    // A value other than 0 marks a running analysis, which must keep the refresh from loading. It
    // is cleared right after the call so that the next row starts idle.
    view->context->progress_user_value = c.analysing ? 1 : 0;
    refresh_view_data(view);
    view->context->progress_user_value = 0;
    update_manual_mode(view);
    EXPECT_EQ(d.data_loaded, c.data_loaded);
    EXPECT_EQ(check_view_data(view) == 0, c.holds_data);
    EXPECT_EQ(d.target, c.target_after);
    EXPECT_EQ(view->components_loaded, c.target_after);
    EXPECT_EQ(d.manual_mode, c.manual);
    // Compares the number of loads and their arguments at once: every load so far must have asked
    // to keep the current component.
    EXPECT_EQ(component_loads, std::vector<int>(c.component_loads, 1));
  }
}

TEST_F(DataWindowTest, TheSearchListCountsItsNameLines) {
  use_data(data_path);
  DataWindow* window = open_window();
  const AnalysisContext* context = active_window_view(window)->context;
  // No list has been written yet, and a missing file is answered with -1, not 0.
  EXPECT_EQ(search_list_count_or_clear(1, context), -1);
  const std::string path = search_list_file_path(context);
  ASSERT_TRUE(platform::write_private_file(path, "NAME: a\nNUM PEAKS: 1\n(1 2)\nNAME: b\nxNA\n"));
  // Two lines begin with NAME: and the answer is 1, so callers should not take it for the number
  // of entries in the list.
  EXPECT_EQ(search_list_count_or_clear(1, context), 1);
  // With 0 as the mode the call removes the file and answers 0, as the next line confirms.
  EXPECT_EQ(search_list_count_or_clear(0, context), 0);
  EXPECT_FALSE(platform::file_exists(path));
}

TEST_F(DataWindowTest, ASystemKeyHidesTheReadOutAndAFinishedDragFreesTheKeys) {
  use_data(data_path);
  DataWindow* window = laid_out(open_window());
  PlotView* view = active_window_view(window);
  view->show_mouse_position = 1;
  const ViewPoint at = centre_of(*view);
  QMouseEvent move(QEvent::MouseMove, QPointF(at.x, at.y),
                   window->panes()->mapToGlobal(QPointF(at.x, at.y)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  // With the mouse position switched on, a move inside the pane produces the read-out text that
  // the system key has to hide.
  QCoreApplication::sendEvent(window->panes(), &move);
  ASSERT_FALSE(window->panes()->readout_text().empty());
  // Imitates a drag in progress with the button held. In this state the system key message answers
  // 0; once the drag is finished it answers 1.
  view->drag_state = 1;
  view->display->mouse_button_down = 1;
  EXPECT_EQ(window->send_message(kMessageSystemKey), 0);
  EXPECT_TRUE(window->panes()->readout_text().empty());
  // The drag is ended by context, not by view, and has to find the view that belongs to it.
  finish_pane_drag(view->context);
  EXPECT_EQ(view->drag_state, 0);
  EXPECT_EQ(window->send_message(kMessageSystemKey), 1);
}

TEST_F(DataWindowTest, RebuildingTheIndexLoadsAgainWithTheOffsetInTheIonTable) {
  use_data(data_path);
  DataWindow* window = open_window();
  PlotView* view = active_window_view(window);
  ASSERT_GT(view->point_count, 0);
  // Set to 0 so that a positive count afterwards proves that the traces were read again.
  view->point_count = 0;
  view->display->mz_offset = 10;
  // The offset of 10 is added to the selected ion, 47 + 10 = 57, and then goes back to 0, so that
  // a second rebuild would not shift the ion again.
  view->ion_table->entries[1].selected_mz = 47;
  rebuild_data_index(view);
  EXPECT_EQ(view->display->mz_offset, 0);
  EXPECT_EQ(view->ion_table->entries[1].selected_mz, 57);
  EXPECT_GT(view->point_count, 0);  // the traces were loaded again
  platform::profile_clear_cache();
  // The rebuilt index is noted in the INI under the data set's own key; the cache is dropped first
  // so that the file itself is read.
  EXPECT_FALSE(read_key("BUILTINDEXFOR", view->display->index_key).empty());
}

TEST_F(DataWindowTest, SearchListLibrariesReloadInActiveViewsWithALibraryWindow) {
  use_data(data_path);
  DataWindow* first = open_window();
  DataWindow* second = open_window();
  void* library = nullptr;
  // Only the second view has a library window. The reload is asked for by the first, so it must
  // reach across windows, skip the view without a library and still use the first view's list
  // path.
  active_window_view(second)->library_window = &library;
  std::vector<std::pair<PlotView*, std::string>> reloaded;
  library_window_hooks().reload_library_file = [&](PlotView* view, const std::string& path) {
    reloaded.emplace_back(view, path);
  };
  reload_search_list_libraries(active_window_view(first));
  ASSERT_EQ(reloaded.size(), 1u);
  EXPECT_EQ(reloaded[0].first, active_window_view(second));
  EXPECT_EQ(reloaded[0].second, search_list_file_path(active_window_view(first)->context));
}

TEST_F(DataWindowTest, ADataSetWithAResultShowsItsSelectedComponent) {
  use_data(data_path);
  // A last block of -1 means no result, so no component is read. With a result the component is
  // read twice, and when both reads fail the user still gets a single message.
  struct Case {
    int last_block;  // what indexing the result gives
    int read;        // what reading the component gives
    int reads;       // reads expected
    int messages;
  } cases[] = {{-1, 1, 0, 0}, {2, 1, 2, 0}, {2, 0, 2, 1}};
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> reads;
    // The hooks refer to this round's variables, so they are set anew in each round, before the
    // window opens, and the window is deleted before the round ends.
    data_set_result_hooks().load_results = [&](PlotView&) { return c.last_block; };
    data_set_result_hooks().load_component = [&](PlotView&, int component, int hit) {
      reads.emplace_back(component, hit);
      return c.read;
    };
    // Messages add up over the rounds, so each round compares with the count before it.
    const int before = ui->count(platform::UiEvent::Message);
    write_key("VIEW_DA-ZIDO PARMS", "TARGET", "0");  // the last data set closed wrote it
    platform::profile_clear_cache();
    DataWindow* window = open_window();
    ASSERT_NE(window, nullptr);
    PlotView* view = active_window_view(window);
    EXPECT_EQ(view->result_count, c.last_block);
    // Read at the attach and again after the data were loaded, as the target switch is off.
    EXPECT_EQ(reads.size(), static_cast<std::size_t>(c.reads)) << c.last_block << " " << c.read;
    // Component and hit go into one number, which is 0 when both are 0, the first component and
    // its first hit.
    for (auto [component, hit] : reads) EXPECT_EQ(component * 10 + hit, 0);
    ASSERT_EQ(ui->count(platform::UiEvent::Message), before + c.messages);
    for (const platform::UiEvent& event : ui->events) {
      if (event.kind != platform::UiEvent::Message) continue;
      EXPECT_EQ(event.caption, "Error");
      EXPECT_EQ(event.text, "Failed to read *.FIN file.");
    }
    // The TIC chart with the target is the start for a data set without a result, so the two are
    // on together only in the first case.
    EXPECT_EQ(view->display->tic_chart == 1 && view->display->target == 1, c.last_block < 0);
    delete window;
  }
}

}  // namespace
