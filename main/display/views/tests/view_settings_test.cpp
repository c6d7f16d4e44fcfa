// Tests of the view settings in the INI, the analysis range of a zoom and the ion-table
// operations.
#include "main/display/views/view_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "main/display/spectra/mz_window.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

// Checks how view settings pass between the INI and a view set, how a zoom becomes the context's
// analysis range, and how ions are reordered and rebased in the ion table. Each test starts from
// reset engine and display state with its own INI, which the master view reaches through the
// context set here. view_settings reads the INI into the display state and panes when given 0, and
// writes them back when given 1. INI text goes in through write_ini, because the cached profile
// must be dropped before the next read.
class ViewSettingsTest : public ::testing::Test {
 protected:
  // The resets come before alloc_view_set, which reads and writes a setting through the engine's
  // own context and not through the context member below.
  void SetUp() override {
    reset_engine_state();
    reset_display_program();
    platform::profile_clear_cache();
    set_context_path(context.ini_file, ini.c_str());
    ASSERT_NE(alloc_view_set(master, kAllocNew), nullptr);
    master->context = &context;
  }
  void TearDown() override { reset_display_program(); }

  void write_ini(const std::string& text) {
    dir.write("dazido.ini", text);
    platform::profile_clear_cache();
  }

  // The order matters: ini is built from dir, and members are destroyed in reverse, so master goes
  // before the context it points to.
  testing_support::TempDir dir;
  std::string ini = dir.file("dazido.ini");
  AnalysisContext context;
  std::unique_ptr<PlotView> master;
};

TEST_F(ViewSettingsTest, ReadValuesAreCheckedAsTheyAreRead) {
  struct Case {
    const char* ini;
    // A pointer to member, so that one loop can check a different display field in each row.
    int DisplayState::*field;
    int expected;
  };
  // NUMSEL is clamped, so 12 gives 9 and -3 gives 0. The other values out of range fall back to a
  // default instead: LINETHICKNESS=3 gives 1, not the nearest allowed 2. Some settings also depend
  // on others: TARGET=1 is dropped when SHOWTICCHART is 0 or KEEPNOGCMS is 1, and KEEPNOGCMS=1
  // turns PTARGET=0 into 1.
  const Case cases[] = {
      {"[VIEW_DA-ZIDO PARMS]\r\nNUMSEL=12\r\n", &DisplayState::selected_ion_count, 9},
      {"[VIEW_DA-ZIDO PARMS]\r\nNUMSEL=-3\r\n", &DisplayState::selected_ion_count, 0},
      {"[VIEW_DA-ZIDO PARMS]\r\nNUMSEL=4\r\n", &DisplayState::selected_ion_count, 4},
      {"[VIEW_DA-ZIDO PARMS]\r\nLINETHICKNESS=3\r\n", &DisplayState::line_thickness, 1},
      {"[VIEW_DA-ZIDO PARMS]\r\nLINETHICKNESS=2\r\n", &DisplayState::line_thickness, 2},
      {"", &DisplayState::line_thickness, 1},
      {"[VIEW_DA-ZIDO PARMS]\r\nSHOWELSTIC=1\r\n", &DisplayState::all_components, 0},
      {"[VIEW_DA-ZIDO PARMS]\r\nSCALETIC=0\r\n", &DisplayState::tic_scaling, 1},
      {"[VIEW_DA-ZIDO PARMS]\r\nSCALEIC=5\r\n", &DisplayState::ion_scaling, 1},
      {"[VIEW_DA-ZIDO PARMS]\r\nSHOWSCALEVALUES=2\r\n", &DisplayState::show_mouse_position, 0},
      {"[VIEW_DA-ZIDO PARMS]\r\nSHOWSCALEVALUESTOP=1\r\n", &DisplayState::position_on_top, 1},
      {"[VIEW_DA-ZIDO PARMS]\r\nDRAWCOLOREDSELECTION=-1\r\n", &DisplayState::coloured_selection, 0},
      {"", &DisplayState::tic_chart, 1},
      {"[VIEW_DA-ZIDO PARMS]\r\nSHOWTICCHART=0\r\nTARGET=1\r\n", &DisplayState::target, 0},
      {"[VIEW_DA-ZIDO PARMS]\r\nTARGET=1\r\n", &DisplayState::target, 1},
      {"[VIEW_DA-ZIDO PARMS]\r\nTARGET=1\r\n[DA-ZIDO PARMS]\r\nKEEPNOGCMS=1\r\n",
       &DisplayState::target, 0},
      {"[VIEW_DA-ZIDO PARMS]\r\nPTARGET=0\r\n[DA-ZIDO PARMS]\r\nKEEPNOGCMS=1\r\n",
       &DisplayState::target_only, 1},
      {"[VIEW_DA-ZIDO PARMS]\r\nPTARGET=0\r\n", &DisplayState::target_only, 0},
      {"[VIEW_DA-ZIDO PARMS]\r\nAMPS=1\r\n", &DisplayState::amps, 1},
  };
  for (const Case& c : cases) {
    write_ini(c.ini);
    // The same view set serves all rows, so a read must also replace what the row before left,
    // even when the INI is empty.
    ASSERT_EQ(view_settings(0, master.get()), 0);
    EXPECT_EQ(master->display->*c.field, c.expected) << c.ini;
  }
}

TEST_F(ViewSettingsTest, ReadingStartsFromTheFullMzWindow) {
  DisplayState& d = *master->display;
  d.mz_offset = 40;
  // Left over from an m/z zoom. Reading must put the shown range back to 0 to 1999 and the offset
  // to 0, or the view would start out zoomed.
  const int zoomed[11] = {1999, 34, 1999, 10, 160, 0, 1959, 10, 160, 10, 160};
  std::copy(std::begin(zoomed), std::end(zoomed), d.mz_window);
  write_ini("[VIEW_DA-ZIDO PARMS]\r\nNUMSEL=3\r\n");
  ASSERT_EQ(view_settings(0, master.get()), 0);
  EXPECT_EQ(d.mz_offset, 0);
  EXPECT_EQ(d.mz_window[kMzWindowAllowedLowMz], 0);
  EXPECT_EQ(d.mz_window[kMzWindowFullLast], 1999);
  EXPECT_EQ(d.mz_window[kMzWindowShownFirst], 0);
  EXPECT_EQ(d.mz_window[kMzWindowShownLast], 1999);
  EXPECT_EQ(d.selected_ion_count, 3);
  // Writing leaves the window alone.
  d.mz_window[kMzWindowShownLast] = 500;
  ASSERT_EQ(view_settings(1, master.get()), 0);
  EXPECT_EQ(d.mz_window[kMzWindowShownLast], 500);
}

TEST_F(ViewSettingsTest, PaneSwitchesGoToTheirPanes) {
  write_ini(
      "[VIEW_DA-ZIDO PARMS]\r\nSHOWSCALEVALUESIC=1\r\nSHOWSCALEVALUESLB=1\r\n"
      "SHOWSCALEVALUESSC=2\r\nSHOWSCALEVALUESTOPPF=1\r\n");
  // The end of the key picks the pane: IC the master, LB the lower, SC the upper and PF the
  // profile. TOP before that ending picks the switch for the position on top.
  ASSERT_EQ(view_settings(0, master.get()), 0);
  EXPECT_EQ(master->show_mouse_position, 1);
  EXPECT_EQ(master->lower_view->show_mouse_position, 1);
  EXPECT_EQ(master->upper_view->show_mouse_position, 0);  // 2 is out of range
  EXPECT_EQ(master->profile_view->mouse_position_on_top, 1);
  // SHOWSCALEVALUESTOPPF must not turn on the profile pane's other switch as well.
  EXPECT_EQ(master->profile_view->show_mouse_position, 0);
}

TEST_F(ViewSettingsTest, AWriteGivesTheCheckedValuesAndLeavesKeepNoGcmsOut) {
  write_ini(
      "[VIEW_DA-ZIDO PARMS]\r\nSCALETIC=0\r\nSCALEIC=0\r\nNUMSEL=12\r\n"
      "[DA-ZIDO PARMS]\r\nKEEPNOGCMS=1\r\n");
  // The read corrects the values in memory and the write then stores them, so 0, 0 and 12 in the
  // file become 1, 1 and 9. PTARGET=1 follows from KEEPNOGCMS=1.
  ASSERT_EQ(view_settings(0, master.get()), 0);
  ASSERT_EQ(view_settings(1, master.get()), 0);
  const std::string text = dir.read("dazido.ini");
  for (const char* line : {"SCALETIC=1\r\n", "SCALEIC=1\r\n", "NUMSEL=9\r\n", "SHOWTICCHART=1\r\n",
                           "PTARGET=1\r\n", "SHOWSCALEVALUESTOPPF=0\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // The first and last finds agree when the key stands once in the text; a write that added it to
  // the view section would make them differ.
  EXPECT_EQ(text.find("KEEPNOGCMS"), text.rfind("KEEPNOGCMS"));  // only the key read
  EXPECT_EQ(view_settings(0, nullptr), -1);
}

TEST_F(ViewSettingsTest, TheAnalysisRangeFollowsTheZoomLevel) {
  master->zoom[0] = {0, 299, 1.0, 3.5, 0, 0, 0, 0, 0, 0};
  // Level 2 covers points 40 to 90. Level 1 is left unset, so taking the range from the wrong
  // level would show.
  master->zoom[2] = {40, 90, 1.3, 1.7, 0, 0, 0, 0, 0, 0};
  master->zoom_level = 2;
  set_analysis_range_from_selection(1, master.get());
  EXPECT_EQ(context.settings.scan_range_on, 1);
  EXPECT_EQ(context.settings.range_start, 40);
  EXPECT_EQ(context.settings.range_end, 90);
  // Turning the range off hands over the full extent of level 0, points 0 to 299, although the
  // zoom level is still 2.
  set_analysis_range_from_selection(0, master.get());
  EXPECT_EQ(context.settings.scan_range_on, 0);
  EXPECT_EQ(context.settings.range_start, 0);
  EXPECT_EQ(context.settings.range_end, 299);
  master->zoom_level = 0;
  set_analysis_range_from_selection(1, master.get());  // nothing zoomed: nothing handed over
  EXPECT_EQ(context.settings.scan_range_on, 0);
}

TEST_F(ViewSettingsTest, AlignIonOrderSwapsIntoTheProfilePanesPositions) {
  IonTraceTable profile_table;
  master->profile_view->ion_table = &profile_table;
  const int mine[] = {0, 73, 91, 0, 105, 0, 0, 0, 0, 0};
  const int theirs[] = {0, 91, 73, 0, 0, 105, 0, 0, 0, 0};
  for (int e = 0; e < 10; ++e) {
    master->ion_table->entries[e].selected_mz = mine[e];
    profile_table.entries[e].selected_mz = theirs[e];
  }
  // With 0 as the first argument nothing is moved and the count is 0, so the next call starts from
  // the unchanged order.
  EXPECT_EQ(align_ion_order(0, master.get(), master->profile_view), 0);
  // Returns the number of swaps. First 73 and 91 change places in entries 1 and 2, then 105 moves
  // from entry 4 to the empty entry 5, which makes 2.
  EXPECT_EQ(align_ion_order(1, master.get(), master->profile_view), 2);
  for (int e = 1; e <= 5; ++e) EXPECT_EQ(master->ion_table->entries[e].selected_mz, theirs[e]) << e;
}

TEST_F(ViewSettingsTest, RebaseMakesTheIonsAbsolute) {
  master->display->mz_offset = 40;
  master->ion_table->entries[2].selected_mz = 33;
  master->ion_table->entries[5].selected_mz = -50;
  // Adds the offset to each selected ion: 33 + 40 gives 73, while -50 + 40 gives -10, which is no
  // valid mass and becomes 0.
  rebase_ion_table(master.get());
  EXPECT_EQ(master->ion_table->entries[2].selected_mz, 73);
  // trace_mz is packed from entry 1 on, so the ion selected in entry 2 appears in entry 1 and
  // entry 2's own trace_mz stays 0.
  EXPECT_EQ(master->ion_table->entries[1].trace_mz, 73);
  EXPECT_EQ(master->ion_table->entries[5].selected_mz, 0);
  EXPECT_EQ(master->ion_table->entries[2].trace_mz, 0);
  // The offset is now part of the ions; left at 40, it would be counted twice.
  EXPECT_EQ(master->display->mz_offset, 0);
}

}  // namespace
