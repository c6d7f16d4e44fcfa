// Tests of the m/z window's reference copy, its reset to the full slot range and the setting of
// its shown end.
#include "main/display/spectra/mz_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/input/view_data_header.h"
#include "main/engine/run/engine_state.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

// A view whose data file starts at m/z 35, taken as the low m/z, shown with an m/z offset of 30:
// slots 4 .. 1969 are allowed and 4 .. 270 shown up to m/z 300.
class MzWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    platform::profile_clear_cache();
    set_context_path(engine_context().ini_file, dir.file("dazido.ini").c_str());
    view.display = &display;
    view.header = &header;
    view.context = &context;
    context.settings.low_mz_auto = 1;
    header.lowest_mz = 35;
    display.mz_offset = 30;
    ASSERT_EQ(init_mz_window(300, view), 0);
  }
  void TearDown() override { reset_engine_state(); }

  int* window() { return display.mz_window; }

  testing_support::TempDir dir;
  DisplayState display;
  ViewDataHeader header;
  AnalysisContext context;
  PlotView view;
};

TEST_F(MzWindowTest, AChangedShownWindowIsToldUntilItIsSaved) {
  EXPECT_EQ(mz_window_changed(kMzWindowAsk, view), -1);  // the window just set is the reference
  EXPECT_EQ(mz_window_changed(kMzWindowSave, view), -1);
  window()[kMzWindowShownFirst] = 20;  // a zoom into m/z 50 .. 150
  window()[kMzWindowShownLast] = 120;
  EXPECT_EQ(mz_window_changed(kMzWindowAsk, view), 1);
  EXPECT_EQ(mz_window_changed(kMzWindowAsk, view), 1);  // asking keeps nothing
  EXPECT_EQ(window()[kMzWindowReferenceFirst], 4);
  EXPECT_EQ(window()[kMzWindowReferenceLast], 270);
  EXPECT_EQ(mz_window_changed(kMzWindowSave, view), 0);
  EXPECT_EQ(window()[kMzWindowReferenceFirst], 20);
  EXPECT_EQ(window()[kMzWindowReferenceLast], 120);
  EXPECT_EQ(mz_window_changed(kMzWindowAsk, view), -1);
  window()[kMzWindowShownLast] = 121;  // one end is enough
  EXPECT_EQ(mz_window_changed(kMzWindowAsk, view), 1);
}

TEST_F(MzWindowTest, AResetShowsTheFullSlotRangeWithoutOffset) {
  reset_mz_window(view);
  EXPECT_EQ(display.mz_offset, 0);
  const int expected[] = {1999, 0, 1999, 0, 1999, 0, 1999};
  for (int entry = kMzWindowHighestSlot; entry <= kMzWindowFullLast; ++entry)
    EXPECT_EQ(window()[entry], expected[entry]) << entry;
  // The reference still holds the window before the reset, so the change is seen.
  EXPECT_EQ(mz_window_changed(kMzWindowAsk, view), 1);
}

TEST_F(MzWindowTest, TheShownEndMovesOnlyWithinTheAllowedSlotsAndIsSavedEitherWay) {
  struct Case {
    const char* name;
    int mz;
    int shown_last;
  } cases[] = {
      {"inside the allowed window", 200, 170},     {"just above the allowed first slot", 35, 5},
      {"on the allowed first slot", 34, 270},      {"on the allowed last slot", 1999, 1969},
      {"beyond the allowed last slot", 2000, 270}, {"below the offset", 10, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(init_mz_window(300, view), 0);
    window()[kMzWindowShownFirst] = 4 + 1;  // a changed first end is saved with the last
    EXPECT_EQ(set_mz_window_end(c.mz, view), 0);
    EXPECT_EQ(window()[kMzWindowShownLast], c.shown_last);
    EXPECT_EQ(window()[kMzWindowShownFirst], 5);
    EXPECT_EQ(mz_window_changed(kMzWindowAsk, view), -1);
    EXPECT_EQ(window()[kMzWindowReferenceLast], c.shown_last);
  }
}

// A kept zoom comes back only as a valid window; anything else leaves the shown one.
TEST_F(MzWindowTest, AKeptZoomIsShownAgainOnlyWhenItIsAWindow) {
  struct Case {
    int first, last;
    bool shown;
  };
  const Case cases[] = {{20, 120, true},  {0, 1999, true},   {50, 50, true},
                        {-1, 120, false}, {20, 2000, false}, {120, 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    window()[kMzWindowShownFirst] = c.first;
    window()[kMzWindowShownLast] = c.last;
    ASSERT_EQ(save_or_restore_mz_zoom(kMzZoomSave, view), 0);
    window()[kMzWindowShownFirst] = 4;
    window()[kMzWindowShownLast] = 270;
    ASSERT_EQ(save_or_restore_mz_zoom(kMzZoomRestore, view), 0);
    EXPECT_EQ(window()[kMzWindowShownFirst], c.shown ? c.first : 4);
    EXPECT_EQ(window()[kMzWindowShownLast], c.shown ? c.last : 270);
  }
  PlotView bare;
  EXPECT_EQ(save_or_restore_mz_zoom(kMzZoomRestore, bare), -1);
}

TEST_F(MzWindowTest, AViewWithoutDisplayStateHasNoWindow) {
  PlotView bare;
  EXPECT_EQ(mz_window_changed(kMzWindowSave, bare), -1);
  EXPECT_EQ(set_mz_window_end(200, bare), -1);
  reset_mz_window(bare);  // nothing to reset: no crash
}

TEST(UnionMzWindow, SpansBothSpectraWithASlotOfRoomEitherSide) {
  struct Case {
    const char* name;
    std::vector<int> a, b;  // slots with abundance
    bool found;
    int first, last;
  } cases[] = {
      {"overlapping", {60, 80}, {70, 120}, true, 59, 121},
      {"apart", {200, 210}, {41, 55}, true, 40, 211},
      {"one empty", {}, {50, 90}, true, 49, 91},
      {"kept within the slots", {0, 1999}, {}, true, 0, 1999},
      {"neither has abundance: left alone", {}, {}, false, -7, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = std::make_unique<MzSpectrum>();
    auto b = std::make_unique<MzSpectrum>();
    std::memset(a.get(), 0, sizeof(MzSpectrum));
    std::memset(b.get(), 0, sizeof(MzSpectrum));
    for (int slot : c.a) a->abundance[slot] = 10;
    for (int slot : c.b) b->abundance[slot] = 10;
    int first = -7, last = -7;
    EXPECT_EQ(union_mz_window(a.get(), b.get(), first, last), c.found);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
  int first = -7, last = -7;
  EXPECT_FALSE(union_mz_window(nullptr, nullptr, first, last));
}

}  // namespace
