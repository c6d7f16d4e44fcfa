// Tests of the pane menus: the sub-menu under a point, the item states a view gives, and the
// menus' items with their ids.
#include "main/display/panes/pane_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <memory>

#include "jobs/dialogs/tests/test_application.h"

namespace {

// A master with its three sub-views over one display state, in a 400 x 400 client area with a
// four-pixel gap under the chromatogram.
struct PaneSet {
  DisplayState display;
  PlotView master, profile, scan, library;
  // The views point at members of this same object, so a copied PaneSet would still refer to the
  // original. The tests build a new one for each case instead.
  PaneSet() {
    master.display = &display;
    master.profile_view = &profile;
    master.upper_view = &scan;
    master.lower_view = &library;
    for (PlotView* sub : {&profile, &scan, &library}) {
      sub->display = &display;
      sub->master = &master;
    }
    // Right and bottom edges are exclusive: row 200 belongs to the scan pane, and rows 100 to 103
    // belong to none.
    master.pane_rect = {0, 0, 400, 100};
    profile.pane_rect = {0, 104, 400, 200};
    scan.pane_rect = {0, 200, 400, 300};
    library.pane_rect = {0, 300, 400, 400};
  }
  PaneMenuStates states(const PaneMenuFacts& facts = {}) const {
    return pane_menu_states(master, facts);
  }
};

MenuItemState state_of(const PaneMenuStates& states, int id) {
  const auto found = states.items.find(id);
  // EXPECT is used because ASSERT cannot return from a function with a result. The id is reported
  // as missing and a default state is returned, so the end iterator is not read.
  EXPECT_NE(found, states.items.end()) << id;
  return found != states.items.end() ? found->second : MenuItemState{};
}

TEST(PaneMenuTest, TheSubMenuFollowsThePaneUnderThePoint) {
  struct Case {
    ViewPoint point;
    int manual_mode;
    // Manual mode swaps the chromatogram's sub-menu and leaves the profile's as it is. Points in
    // the gap, at column 400 or at row 400 get -1.
    int sub_menu;
  } cases[] = {
      {{10, 50}, 0, kPaneMenuChromatogram},
      {{10, 50}, 1, kPaneMenuManual},
      {{10, 150}, 0, kPaneMenuProfile},
      {{10, 150}, 1, kPaneMenuProfile},
      {{10, 250}, 0, kPaneMenuScan},
      {{10, 350}, 0, kPaneMenuLibrary},
      {{10, 102}, 0, -1},
      {{10, 100}, 1, -1},
      {{400, 50}, 0, -1},
      {{10, 400}, 0, -1},
  };
  for (const Case& c : cases) {
    PaneSet set;
    set.display.manual_mode = c.manual_mode;
    EXPECT_EQ(pane_menu_at(set.master, c.point), c.sub_menu)
        << c.point.x << "," << c.point.y << " manual " << c.manual_mode;
  }
}

TEST(PaneMenuTest, UnzoomItemsAreEnabledByTheZoomLevel) {
  struct Case {
    int level;
    bool unzoom_all;
    // At level 1 a single step already leads back to level 0, so 193 and 194 are enabled while 155
    // and 195 stay grey. From level 2 on all four are enabled.
    bool unzoom;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, true}, {6, true, true}};
  for (const Case& c : cases) {
    PaneSet set;
    set.master.zoom_level = c.level;
    const PaneMenuStates states = set.states();
    for (int id : {155, 195}) EXPECT_EQ(state_of(states, id).enabled, c.unzoom_all) << c.level;
    for (int id : {193, 194}) EXPECT_EQ(state_of(states, id).enabled, c.unzoom) << c.level;
  }
}

TEST(PaneMenuTest, TheProfileUnzoomIsEnabledOnlyWhenTheProfileIsZoomed) {
  struct Case {
    float y_low, y_high, full_scale;
    // The profile counts as zoomed when either end has moved: a low end of 10 above 0, or a high
    // end of 200 below the full scale of 500.
    bool zoomed;
  } cases[] = {{0, 500, 500, false}, {10, 500, 500, true}, {0, 200, 500, true}};
  for (const Case& c : cases) {
    PaneSet set;
    set.profile.y_low = c.y_low;
    set.profile.y_high = c.y_high;
    set.profile.full_scale = c.full_scale;
    EXPECT_EQ(profile_zoomed(set.profile), c.zoomed) << c.y_low << " " << c.y_high;
    // The menu item is held to the same answer as profile_zoomed, so the two cannot drift apart
    // unnoticed.
    EXPECT_EQ(state_of(set.states(), 164).enabled, c.zoomed) << c.y_low << " " << c.y_high;
  }
}

TEST(PaneMenuTest, MousePositionItemsFollowEachPanesOwnFlags) {
  struct Pane {
    // A pointer to member names the pane, so one table can address the matching view in each new
    // PaneSet. The chromatogram has two rows because two sets of items mirror its flags.
    PlotView PaneSet::*pane;
    int cursor, top, off;
  } panes[] = {{&PaneSet::master, 210, 217, 226},
               {&PaneSet::master, 214, 219, 229},
               {&PaneSet::profile, 211, 220, 227},
               {&PaneSet::library, 212, 221, 228},
               {&PaneSet::scan, 213, 218, 232}};
  struct Flags {
    int show, on_top;
    int checked;  // 0 cursor, 1 top, 2 off
  } flags[] = {{1, 0, 0}, {0, 1, 1}, {1, 1, 1}, {0, 0, 2}};
  // The on-top flag outranks the other: with it set, the top item is checked whether show is 0 or
  // 1. Off needs both at 0, so one item of the three is checked in each combination.
  for (const Pane& p : panes)
    for (const Flags& f : flags) {
      PaneSet set;
      (set.*p.pane).show_mouse_position = f.show;
      (set.*p.pane).mouse_position_on_top = f.on_top;
      const PaneMenuStates states = set.states();
      EXPECT_EQ(state_of(states, p.cursor).checked, f.checked == 0) << p.cursor << " " << f.show;
      EXPECT_EQ(state_of(states, p.top).checked, f.checked == 1) << p.top << " " << f.on_top;
      EXPECT_EQ(state_of(states, p.off).checked, f.checked == 2) << p.off;
    }
}

TEST(PaneMenuTest, ShowSpectraItemsMarkEachSpectrumPanesShowMode) {
  // Items for show modes 0, 1 and 2.
  struct Pane {
    PlotView PaneSet::*pane;
    // The position in this array is the show mode; the ids do not follow that order. In mode 1 the
    // library pane checks 168 and leaves 170 and 173 unchecked.
    int items[3];
  } panes[] = {{&PaneSet::library, {170, 168, 173}}, {&PaneSet::scan, {178, 171, 169}}};
  for (const Pane& p : panes)
    for (int mode = 0; mode < 3; ++mode) {
      PaneSet set;
      (set.*p.pane).spectrum_show_mode = mode;
      const PaneMenuStates states = set.states();
      for (int m = 0; m < 3; ++m)
        EXPECT_EQ(state_of(states, p.items[m]).checked, m == mode) << p.items[m] << " " << mode;
    }
}

TEST(PaneMenuTest, FileAndManualItemsFollowTheWindowAndTheManualState) {
  struct Case {
    PaneMenuFacts facts;
    int manual_on;
    int direction;
  } cases[] = {
      {{true, 1, true, -1}, 0, 0},
      {{false, 2, true, -1}, 1, 1},
      {{false, 2, false, -1}, 1, -1},
  };
  for (const Case& c : cases) {
    PaneSet set;
    set.display.manual_button = c.manual_on;
    set.display.marking_direction = c.direction;
    const PaneMenuStates states = set.states(c.facts);
    // 274 and 276 need a free data set, while 275 and 277 need more than one data set, so a count
    // of 1 greys the latter pair.
    for (int id : {274, 276}) EXPECT_EQ(state_of(states, id).enabled, c.facts.free_data_set) << id;
    for (int id : {275, 277}) EXPECT_EQ(state_of(states, id).enabled, c.facts.data_sets > 1) << id;
    // Item 1443 is enabled by the facts but checked by the display state, so the two can differ
    // and it may be checked while grey.
    const MenuItemState manual = state_of(states, 1443);
    EXPECT_EQ(manual.enabled, c.facts.manual_button_enabled);
    EXPECT_EQ(manual.checked, c.manual_on != 0);
    // These are the directions of items 181, 182 and 183. The check follows the direction even
    // with the manual state off: the first case has 183 checked but grey.
    const int directions[] = {1, -1, 0};
    for (int k = 0; k < 3; ++k) {
      const MenuItemState mark = state_of(states, 181 + k);
      EXPECT_EQ(mark.enabled, c.manual_on != 0) << 181 + k;
      EXPECT_EQ(mark.checked, c.direction == directions[k]) << 181 + k;
    }
    EXPECT_EQ(state_of(states, 266).enabled, c.manual_on != 0);
  }
}

TEST(PaneMenuTest, DisplaySwitchesMarkTheirItems) {
  PaneSet set;
  set.master.log_scale = 1;
  // The scan pane's flag is set and the library pane's is not, so a mix-up of the two would show
  // in 174 and 177.
  set.scan.log_scale = 1;  // 174 shows the scan pane's flag, 177 the library pane's
  set.display.component_lines = 1;
  set.display.all_components = 0;
  set.display.single_spectrum = 1;
  set.library.freeze_abundance = 1;
  PaneMenuStates states = set.states();
  for (int id : {163, 184, 174, 159, 267, 1216, 167})
    EXPECT_TRUE(state_of(states, id).checked) << id;
  for (int id : {177, 263, 264, 172, 165}) EXPECT_FALSE(state_of(states, id).checked) << id;
  EXPECT_TRUE(state_of(states, 1216).enabled);
  // Switching the component lines off unchecks 159 and 267, and it greys 1216 instead of merely
  // unchecking it.
  set.display.component_lines = 0;
  // The states are a snapshot taken by value, so they must be asked for again after a change of
  // the display.
  states = set.states();
  EXPECT_FALSE(state_of(states, 1216).enabled);
  for (int id : {159, 267}) EXPECT_FALSE(state_of(states, id).checked) << id;
}

TEST(PaneMenuTest, TheComponentItemIsGreyedWhileTheComponentSpectrumHasNoPeak) {
  PaneSet set;
  auto component = std::make_unique<MzSpectrum>();
  // The view gets a bare pointer and the test keeps ownership, so the spectrum must live as long
  // as states are asked for.
  set.master.working_spectra[1] = component.get();
  EXPECT_FALSE(state_of(set.states(), 169).enabled);
  // A single abundance above zero is enough to count as a peak.
  component->abundance[57] = 10;
  EXPECT_TRUE(state_of(set.states(), 169).enabled);
}

class PaneMenuActionsTest : public ::testing::Test {
 protected:
  // QMenu is a widget and needs a running QApplication. It is started once for the suite, not for
  // each test.
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
};

TEST_F(PaneMenuActionsTest, EachSubMenuCarriesItsItemsAndReportsTheirIds) {
  // The menu's callback writes into this list by reference, so the list is declared first and
  // outlives the menu.
  std::vector<int> chosen;
  PaneMenu menu([&](int id) { chosen.push_back(id); });
  const char* names[] = {"0-a", "1-b", "2-c", "3-d", "4-e"};
  for (int n = 0; n < kPaneMenuCount; ++n) EXPECT_EQ(menu.sub_menu(n)->title(), names[n]);
  // A number one past the last sub-menu gives a null pointer.
  EXPECT_EQ(menu.sub_menu(kPaneMenuCount), nullptr);
  // One id may stand for several actions, so actions() returns a list; the sizes here fix how many
  // copies were built.
  EXPECT_EQ(menu.actions(260).size(), 5u);
  EXPECT_EQ(menu.actions(247).size(), 2u);
  EXPECT_EQ(menu.actions(1218).size(), 2u);
  EXPECT_EQ(menu.actions(1443).size(), 1u);
  EXPECT_TRUE(menu.actions(215).empty());  // the library popup's menu is not built
  menu.actions(168).front()->trigger();
  menu.actions(260).back()->trigger();
  EXPECT_TRUE(chosen.empty());  // the commands come after the menu closed
  // Running the event loop delivers the waiting commands, in the order in which they were
  // triggered.
  QCoreApplication::processEvents();
  EXPECT_EQ(chosen, (std::vector<int>{168, 260}));
}

TEST_F(PaneMenuActionsTest, StatesReachEveryCopyOfAnItemAndTheSearchListItemCounts) {
  PaneMenu menu([](int) {});
  PaneSet set;
  set.master.zoom_level = 1;
  PaneMenuFacts facts;
  // The item shows the count plus one: 3 reads as (4), and the -1 used further down reads as (0).
  facts.search_list_count = 3;
  menu.apply(set.states(facts));
  for (int id : {155, 195}) EXPECT_FALSE(menu.actions(id).front()->isEnabled()) << id;
  for (int id : {193, 194}) EXPECT_TRUE(menu.actions(id).front()->isEnabled()) << id;
  // A new view shows no mouse position, so its off item is checked. The loop visits each copy,
  // since a state set on the first alone would leave the others wrong.
  for (QAction* item : menu.actions(226)) EXPECT_TRUE(item->isChecked());
  for (QAction* item : menu.actions(247))
    EXPECT_EQ(item->text(), "Add &Component/Scan to Search List (4)");
  facts.search_list_count = -1;
  set.master.zoom_level = 2;
  // The menu keeps no link to the view set, so a new zoom level reaches the items only through
  // another apply().
  menu.apply(set.states(facts));
  EXPECT_TRUE(menu.actions(155).front()->isEnabled());
  EXPECT_EQ(menu.actions(247).front()->text(), "Add &Component/Scan to Search List (0)");
}

}  // namespace
