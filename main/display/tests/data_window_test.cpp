// Tests of the data windows: their ten slots, attaching and closing data sets with their
// contexts, the start switches, the result clean-up, the shared library windows and the tiling.
#include "main/display/data_window.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <filesystem>
#include <memory>

#include "main/display/data_window_tiling.h"
#include "main/display/view_set_table.h"
#include "main/engine/engine_state.h"
#include "main/shell/tests/screenshot.h"
#include "main/shell/tests/test_application.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"
#include "tools/example/example_run.h"

namespace {

// The engine state, the display program, the hooks and the user interface are shared by the whole
// process, so each test resets them before and after itself. The application object is started
// once for the suite because Qt widgets cannot exist without one.
class DataWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }

  void SetUp() override {
    reset_engine_state();
    reset_display_program();
    // Each test has its own INI file in a new folder, so cached keys of an earlier test must not
    // answer for it.
    platform::profile_clear_cache();
    library_window_hooks() = {};
    auto recorder = std::make_unique<platform::RecordingUserInterface>();
    // Ownership moves to the platform in the next line; this plain pointer serves to read the
    // recorded events and is good until TearDown installs null.
    ui = recorder.get();
    platform::install_user_interface(std::move(recorder));
    AnalysisContext& master = engine_state().context;
    set_context_path(master.ini_file, ini.c_str());
    set_context_path(master.program_folder, dir.path().c_str());
    // The 400 and 40 are the starting values against which the context tests compare their changed
    // copies.
    master.settings.max_mz = 400;
    master.settings.low_mz = 40;
    master.settings.build_index = 1;
    platform::make_folders(dir.file("work"));
    display_program().work_folder = dir.file("work");
    area = std::make_unique<QMdiArea>();
    area->resize(800, 601);
    area->show();
    data_path = write_example("EXAMPLE.D/DATA.MS");
  }
  // The order matters: the closing data sets still use the contexts, the hooks and the display
  // program, so the windows must go before any of these is reset.
  void TearDown() override {
    area.reset();  // destroys the windows, which close their data sets
    platform::install_user_interface(nullptr);
    library_window_hooks() = {};
    reset_display_program();
    reset_engine_state();
  }

  std::string write_example(const std::string& name) {
    SyntheticRunShape shape;
    shape.scans = 120;
    const std::string path = dir.file(name);
    platform::make_folders(platform::parent_folder(path));
    dir.write(name, example_data_file(example_compounds(), shape));
    return path;
  }
  AnalysisContext& master() { return engine_state().context; }
  // The window opens the file named by the master context, so use_data has to come first.
  DataWindow* open_window() { return open_window_in_free_slot(area.get(), &master()); }
  void use_data(const std::string& path) { set_context_path(master().data_path, path.c_str()); }
  void write_key(const char* section, const char* key, const char* value) {
    platform::profile_write_string(ini, section, key, value);
  }
  std::string read_key(const char* section, const char* key) {
    return platform::profile_read_string(ini, section, key, "");
  }

  // Members are initialised in the order of declaration, and the INI path is built from the
  // folder, so the folder must stay above it.
  testing_support::TempDir dir;
  std::string ini = dir.file("dazido.ini");
  platform::RecordingUserInterface* ui = nullptr;
  std::unique_ptr<QMdiArea> area;
  std::string data_path;
};

TEST_F(DataWindowTest, AnEleventhWindowIsRefusedWithTheWarningAndNothingChanges) {
  use_data(data_path);
  for (int n = 0; n < kWindowSlots; ++n) ASSERT_NE(open_window(), nullptr) << n;
  ASSERT_EQ(area->subWindowList().size(), kWindowSlots);
  // No message may have come before the refusal, so that the single one counted below belongs to
  // the eleventh window.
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
  // Creating a window in a slot that is taken returns the window already there and adds the file
  // to it as its second data set.
  EXPECT_EQ(create_data_window(area.get(), window->slot(), &master()), window);
  EXPECT_EQ(count_window_data_sets(window, 0), 2);
  // The refusal is -1 and leaves both data sets in place.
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
  // Both data sets show the same file, and still neither shares its context with the other.
  EXPECT_NE(data_set_view(window, 0)->context, data_set_view(window, 1)->context);
}

TEST_F(DataWindowTest, SwitchingDataSetsBringsTheOtherContextIn) {
  const std::string other_path = write_example("OTHER.D/DATA.MS");
  use_data(data_path);
  DataWindow* window = open_window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(switch_data_set(window), -1);  // only one data set
  use_data(other_path);
  ASSERT_EQ(create_data_window(area.get(), window->slot(), &master()), window);
  // The master path is put back to the first file, so that finding the other path after the switch
  // proves that the switch brought it in.
  use_data(data_path);
  ASSERT_EQ(window->active_index(), 0);
  ASSERT_EQ(switch_data_set(window), 0);
  EXPECT_EQ(window->active_index(), 1);
  EXPECT_EQ(std::string(master().data_path), other_path);
  ASSERT_EQ(switch_data_set(window), 0);
  EXPECT_EQ(window->active_index(), 0);
  EXPECT_EQ(std::string(master().data_path), data_path);
  window->resize(640, 480);
  testing_support::save_screenshot(*window, "DATA-WINDOW-TWO-SETS");
  // Closing the active data set makes the other one active.
  close_data_set(window, data_set_view(window, 0));
  // The remaining data set keeps index 1; it does not move down into the freed index 0.
  EXPECT_EQ(window->active_index(), 1);
  EXPECT_EQ(count_window_data_sets(window, 0), 1);
}

TEST_F(DataWindowTest, ADestroyedWindowLeavesItsSlotForTheNextWindow) {
  use_data(data_path);
  DataWindow* first = open_window();
  DataWindow* second = open_window();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->slot(), 0);
  EXPECT_EQ(second->slot(), 1);
  // Deleting the window is enough to empty its slot and its view table entries. The second window
  // stays in slot 1, so the lowest free slot is 0 again and the third window takes it.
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
  // The key swaps the two switches: 0 starts with the target shown and target-only off, 1 with the
  // reverse.
  const Case cases[] = {{"0", 1, 0}, {"1", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep_no_gcms);
    write_key("DA-ZIDO PARMS", "KEEPNOGCMS", c.keep_no_gcms);
    // Both display keys are stored as 0, so a chart or target found switched on comes from the
    // start of the data set and not from the INI.
    write_key("VIEW_DA-ZIDO PARMS", "SHOWTICCHART", "0");
    write_key("VIEW_DA-ZIDO PARMS", "PTARGET", "0");
    use_data(data_path);
    DataWindow* window = open_window();
    ASSERT_NE(window, nullptr);
    // The reference points into the view of the window, so it must not be used after the delete
    // below.
    const DisplayState& d = *active_window_view(window)->display;
    EXPECT_EQ(d.tic_chart, 1);
    EXPECT_EQ(d.target, c.target);
    EXPECT_EQ(d.target_only, c.target_only);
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
  // Three kinds of copies are told apart here: the working context of each view, its backup, and
  // the master. A change to one working context must show in none of the others until its window
  // is activated.
  AnalysisContext* working_a = active_window_view(a)->context;
  AnalysisContext* working_b = active_window_view(b)->context;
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
  write_key("DA-ZIDO PARMS", "SHOWCLEANDIALOG", "0");
  write_key("DA-ZIDO PARMS", "YESTODELETE", "1");
  const std::string other_path = write_example("OTHER.D/DATA.MS");
  // The result file stands beside the .D folder and takes its name: EXAMPLE.D/DATA.MS goes with
  // EXAMPLE.ELU.
  const std::string elu = dir.file("EXAMPLE.ELU");
  const std::string other_elu = dir.file("OTHER.ELU");
  struct Case {
    const char* what;
    bool second_view_of_file;
    bool to_results;
    bool deleted;
  };
  const Case cases[] = {
      {"only view", false, false, true},
      {"one of two views", true, false, false},
      {"going to the results", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are written anew because the closings of the case before may have deleted them.
    dir.write("EXAMPLE.ELU", "NAME: x\r\n");
    dir.write("OTHER.ELU", "NAME: y\r\n");
    use_data(data_path);
    DataWindow* window = open_window();
    ASSERT_NE(window, nullptr);
    // The second window shows either the same file, which makes the first close not the last view
    // of it, or another file, which leaves the first window as the only view.
    use_data(c.second_view_of_file ? data_path : other_path);
    DataWindow* other = open_window();
    ASSERT_NE(other, nullptr);
    display_program().to_results = c.to_results ? 1 : 0;
    delete window;
    EXPECT_EQ(!std::filesystem::exists(elu), c.deleted);
    // The switch covers the first close alone; with it back at 0 the second window closes with the
    // normal clean-up.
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
  // The views keep the address of this variable, which as a static outlives the test body. The
  // test compares that address and never looks behind it.
  static void* library = &closed;
  active_window_view(a)->library_window = &library;
  // From here a window opened later finds the shared pointer, although no one sets it on its view.
  share_library_windows(0, active_window_view(a));
  DataWindow* b = open_window();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(active_window_view(b)->library_window, &library);  // taken over at the start
  delete a;
  // The second window still holds a data set, so closing the first must not call the hook; closing
  // the second calls it exactly once.
  EXPECT_EQ(closed, 0);
  delete b;
  EXPECT_EQ(closed, 1);
}

TEST_F(DataWindowTest, ClosingADataSetDeletesItsSearchList) {
  use_data(data_path);
  DataWindow* window = open_window();
  ASSERT_NE(window, nullptr);
  // The path is fetched before the delete, since the context it is read from belongs to the
  // window's data set.
  const std::string list = search_list_file_path(active_window_view(window)->context);
  EXPECT_EQ(list, dir.file("work/SEARCHMS.TMP"));
  dir.write("work/SEARCHMS.TMP", "x");
  delete window;
  EXPECT_FALSE(std::filesystem::exists(list));
}

// The height is divided as an integer and the last band takes the remainder: 100 in 3 gives 33, 33
// and 34, 601 in 3 gives 200, 200 and 201, and 10 in 4 gives 2, 2, 2 and 4.
TEST(DataWindowTiling, BandsShareTheHeightAndTheLastReachesTheBottom) {
  struct Case {
    int height, count;
  };
  const Case cases[] = {{100, 3}, {601, 3}, {50, 1}, {10, 4}};
  for (const Case& c : cases) {
    // Height and count packed into one number for the failure message: 1003 is height 100 with 3
    // bands.
    SCOPED_TRACE(c.height * 10 + c.count);
    const QRect area(0, 0, 640, c.height);
    const std::vector<QRect> bands = tile_bands(area, c.count);
    ASSERT_EQ(static_cast<int>(bands.size()), c.count);
    for (int n = 0; n < c.count; ++n) {
      EXPECT_EQ(bands[n].left(), 0);
      EXPECT_EQ(bands[n].width(), 640);
      EXPECT_EQ(bands[n].top(), n * (c.height / c.count));
      // The bottom of a QRect is its last row inside, one less than top plus height, hence the 1
      // added for bands that touch without a gap.
      if (n + 1 < c.count) EXPECT_EQ(bands[n].bottom() + 1, bands[n + 1].top());
    }
    EXPECT_EQ(bands.back().bottom(), area.bottom());
  }
  EXPECT_TRUE(tile_bands(QRect(0, 0, 10, 10), 0).empty());
}

TEST_F(DataWindowTest, ThreeWindowsTileIntoBandsAndAMaximizedOneStopsTheTiling) {
  use_data(data_path);
  DataWindow* windows[3];
  for (DataWindow*& window : windows) ASSERT_NE(window = open_window(), nullptr);
  const QRect viewport = area->viewport()->rect();
  // With a height divisible by 3 all bands would be equal, and the check of the last bottom edge
  // would not show that the remainder is used.
  ASSERT_NE(viewport.height() % 3, 0);
  for (int n = 0; n < 3; ++n) {
    // Nothing has called the tiling yet, so opening the windows must have arranged them.
    EXPECT_EQ(windows[n]->geometry().top(), n * (viewport.height() / 3)) << n;
    EXPECT_EQ(windows[n]->geometry().width(), viewport.width()) << n;
  }
  EXPECT_EQ(windows[2]->geometry().bottom(), viewport.bottom());
  testing_support::save_screenshot(*area, "DATA-WINDOWS-TILED");

  windows[1]->showMaximized();
  // A geometry that no band could have: if the tiling ran in spite of the maximized window, it
  // would overwrite it.
  windows[0]->setGeometry(10, 10, 100, 100);
  tile_data_windows(area.get());
  EXPECT_EQ(windows[0]->geometry(), QRect(10, 10, 100, 100));
}

}  // namespace
