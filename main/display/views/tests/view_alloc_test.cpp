// Tests of the view-set records: the set and its links, the spectrum pool, trace buffers, the
// master traces and the modes of an attach.
#include "main/display/views/view_alloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "main/display/views/view_pens.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/run/engine_state.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

// Checks how the records behind a view set are allocated, linked, reused and freed, and which
// settings an attach to a window slot resets. The allocators take a mode or command: they fill an
// owner the test holds or a view passed in, and answer with a pointer or a status, so the tests
// check the answer and the state left behind. Engine and display state are reset around each test
// because allocation reads the INI file named in the engine's context, and the attach and trace
// routines use flags of the display program.
class ViewAllocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    reset_display_program();
    platform::profile_clear_cache();
    // Set after the reset, since the reset renews the context that holds this path. The sets
    // allocated below read and write their INI setting here.
    set_context_path(engine_context().ini_file, dir.file("dazido.ini").c_str());
  }
  void TearDown() override {
    // Leaves no state behind that still refers to the temporary folder, which goes away with the
    // fixture.
    reset_display_program();
    reset_engine_state();
  }
  testing_support::TempDir dir;
};

TEST_F(ViewAllocTest, AViewSetLinksItsSubViewsToOneHeader) {
  std::unique_ptr<PlotView> master;
  ASSERT_NE(alloc_view_set(master, kAllocNew), nullptr);
  ASSERT_NE(master->display, nullptr);
  ASSERT_NE(master->ion_table, nullptr);
  ASSERT_NE(master->header, nullptr);
  EXPECT_NE(master->header->classifier_table, nullptr);
  EXPECT_EQ(master->display->use_uncertain_peaks, 1);
  EXPECT_EQ(master->traces->traces, nullptr);  // traces come with the data
  struct Sub {
    PlotView* view;
    int points;
    int in_use;
  };
  // The profile view starts with 100 points and no trace in use, the two spectrum views with 2001
  // points and four traces in use.
  for (const Sub& sub : {Sub{master->profile_view, 100, 0}, Sub{master->upper_view, 2001, 4},
                         Sub{master->lower_view, 2001, 4}}) {
    ASSERT_NE(sub.view, nullptr);
    EXPECT_EQ(sub.view->master, master.get());
    EXPECT_EQ(sub.view->header, master->header);
    ASSERT_NE(sub.view->traces, nullptr);
    EXPECT_EQ(sub.view->traces->traces_in_use, sub.in_use);
    EXPECT_EQ(sub.view->traces->point_count, sub.points);
    // Every trace buffer exists at full length, including those not counted as in use.
    for (int t = 0; t < kViewTraceCount; ++t) {
      ASSERT_NE(sub.view->traces->traces[t], nullptr);
      EXPECT_EQ(sub.view->traces->traces[t]->point_count, sub.points);
    }
  }
  // Freeing goes through the owning pointer and empties it, which is why the repeated call below
  // is harmless.
  EXPECT_EQ(alloc_view_set(master, kAllocFree), nullptr);
  EXPECT_EQ(master, nullptr);
  EXPECT_EQ(alloc_view_set(master, kAllocFree), nullptr);  // a second free finds nothing
}

TEST_F(ViewAllocTest, TheSubViewsShareThePensAndASecondIonTable) {
  std::unique_ptr<PlotView> master;
  ASSERT_NE(alloc_view_set(master, kAllocNew), nullptr);
  ASSERT_NE(master->pens, nullptr);
  // The slots must be empty rather than hold Qt's default pen, which would draw a black line.
  for (int s = 0; s < kPenSlots; ++s) {  // no pen or brush before a scheme is applied
    EXPECT_EQ(master->pens->pens[s].style(), Qt::NoPen) << s;
    EXPECT_EQ(master->pens->brushes[s].style(), Qt::NoBrush) << s;
  }
  // The three sub-views share one table of their own, separate from the master's, so a change made
  // through one of them is seen by the other two but not by the master.
  const IonTraceTable* second = master->profile_view->ion_table;
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, master->ion_table);
  for (const PlotView* sub : {master->profile_view, master->upper_view, master->lower_view}) {
    SCOPED_TRACE(sub == master->profile_view ? "profile" : "spectrum");
    EXPECT_EQ(sub->pens, master->pens);
    EXPECT_EQ(sub->ion_table, second);
  }
}

TEST_F(ViewAllocTest, UseUncertainPeaksIsReadAndWrittenBack) {
  // The key has to be spelled exactly as the program spells it, or the 0 would not be found.
  dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\nUSEUNCERTAINPEACK=0\r\n");
  std::unique_ptr<PlotView> master;
  ASSERT_NE(alloc_view_set(master, kAllocNew), nullptr);
  EXPECT_EQ(master->display->use_uncertain_peaks, 0);
  std::unique_ptr<PlotView> fresh;
  // With the file emptied and the cache dropped, the second set finds no setting: it takes the
  // default 1 and writes it out. Without the cache reset the old 0 could still be served.
  dir.write("dazido.ini", "");
  platform::profile_clear_cache();
  ASSERT_NE(alloc_view_set(fresh, kAllocNew), nullptr);
  EXPECT_NE(dir.read("dazido.ini").find("USEUNCERTAINPEACK=1"), std::string::npos);
}

TEST_F(ViewAllocTest, AllocatorsKeepTheirModes) {
  std::unique_ptr<PlotView> view;
  EXPECT_EQ(alloc_view(view, kAllocFree), nullptr);  // nothing to free
  // An unknown mode changes nothing and answers with whatever the owner holds: null here, and the
  // existing view for mode 7 below.
  EXPECT_EQ(alloc_view(view, 5), nullptr);
  PlotView* made = alloc_view(view, kAllocNew);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(alloc_view(view, kAllocNew), made);  // an existing view stays
  EXPECT_EQ(alloc_view(view, 7), made);
  std::unique_ptr<TraceBuffers> set;
  EXPECT_EQ(alloc_trace_buffers(set, 10, 3, 7), nullptr);
  ASSERT_NE(alloc_trace_buffers(set, 10, 3, kAllocNew), nullptr);
  EXPECT_EQ(set->set.point_count, 10);
  // Here the axis has as many entries as there are points; the master traces, tested further down,
  // have one more.
  EXPECT_EQ(set->axis.size(), 10u);
  EXPECT_EQ(alloc_trace_buffers(set, 10, 3, kAllocFree), nullptr);
  EXPECT_EQ(set, nullptr);
}

TEST_F(ViewAllocTest, TheLibraryPoolHoldsFifteenSpectraAndNoScanSlots) {
  struct Case {
    int full;
    std::size_t spectra;
    bool scan_slots;
  };
  // The small pool has 7 fixed, 4 source and 4 working spectra, 15 in all; the full one adds 101
  // scan spectra, which makes 116.
  for (const Case& c : {Case{0, 15, false}, Case{1, 116, true}}) {
    PlotView view;
    ASSERT_EQ(alloc_spectrum_pool(kAllocNew, &view, c.full), 1);
    // Counting distinct addresses also catches two slots that share a spectrum, since the set
    // would then come out smaller.
    std::set<MzSpectrum*> distinct;
    for (MzSpectrum* s : view.fixed_spectra) distinct.insert(s);
    for (MzSpectrum* s : view.source_spectra) distinct.insert(s);
    for (MzSpectrum* s : view.working_spectra) distinct.insert(s);
    for (MzSpectrum* s : view.scan_spectra) distinct.insert(s);
    // Slots that are not filled all collapse into this one null entry, which is no spectrum.
    distinct.erase(nullptr);
    EXPECT_EQ(distinct.size(), c.spectra);
    EXPECT_EQ(view.fixed_spectra[0], &view.spectrum_pool[0]);  // the pool's order
    EXPECT_EQ(view.source_spectra[0], &view.spectrum_pool[7]);
    EXPECT_EQ(view.working_spectra[0], &view.spectrum_pool[11]);
    EXPECT_EQ(view.scan_spectra[0] != nullptr, c.scan_slots);
    EXPECT_EQ(view.scan_spectra[100] != nullptr, c.scan_slots);
    EXPECT_EQ(alloc_spectrum_pool(kAllocFree, &view, c.full), 1);
    // The slots point into the pool, so freeing has to clear them along with it or they would
    // dangle.
    EXPECT_EQ(view.fixed_spectra[6], nullptr);
    EXPECT_EQ(view.working_spectra[3], nullptr);
    EXPECT_TRUE(view.spectrum_pool.empty());
  }
}

TEST_F(ViewAllocTest, MasterTracesForNScansHaveNPlusOneTimes) {
  std::unique_ptr<PlotView> master;
  ASSERT_NE(alloc_view_set(master, kAllocNew), nullptr);
  // The scan count sizes the buffers, so it has to be in the header before the call.
  master->header->scan_count = 7;
  TraceBuffers& traces = master->parts->master_traces;
  ASSERT_EQ(alloc_master_traces(traces, master->header, 32, kAllocNew, *master), 0);
  EXPECT_EQ(traces.set.point_count, 7);
  // Seven scans have eight times on the axis, while the traces and the scan marks have one entry
  // per scan.
  EXPECT_EQ(traces.axis.size(), 8u);
  for (int t = 0; t < 32; ++t) EXPECT_EQ(traces.set.traces[t]->point_count, 7);
  EXPECT_EQ(master->display->scan_marks.size(), 7u);
  EXPECT_EQ(master->display->signal_sums.size(), 2001u);
  EXPECT_EQ(master->display->background_sums.size(), 2001u);
  // The profile buffers keep their 100 points whatever the scan count.
  EXPECT_EQ(master->profile_view->traces->point_count, 100);
  EXPECT_EQ(master->parts->profile_traces->axis.size(), 100u);

  master->zoom_level = 3;
  // The flag works once: the next free keeps zoom level 3 and clears the flag, and the free after
  // that sets the zoom back to 0.
  display_program().keep_zoom = 1;
  ASSERT_EQ(alloc_master_traces(traces, master->header, 0, kAllocFree, *master), 0);
  EXPECT_EQ(master->zoom_level, 3);  // kept once
  EXPECT_EQ(display_program().keep_zoom, 0);
  EXPECT_EQ(traces.set.traces, nullptr);
  EXPECT_TRUE(master->display->scan_marks.empty());
  ASSERT_EQ(alloc_master_traces(traces, master->header, 32, kAllocNew, *master), 0);
  ASSERT_EQ(alloc_master_traces(traces, master->header, 0, kAllocFree, *master), 0);
  EXPECT_EQ(master->zoom_level, 0);

  // A negative count is refused with -1, and no half-made traces are left behind.
  master->header->scan_count = -1;
  EXPECT_EQ(alloc_master_traces(traces, master->header, 32, kAllocNew, *master), -1);
  EXPECT_EQ(traces.set.traces, nullptr);
}

TEST_F(ViewAllocTest, TheFirstAttachToAWindowSlotSetsItsDefaultsOnce) {
  std::unique_ptr<PlotView> master;
  ASSERT_NE(alloc_view_set(master, kAllocNew), nullptr);
  // Defaults are tied to the window slot: the first attach to slot 4 sets them and marks the slot
  // as used.
  master->window_slot = 4;
  DisplayState& d = *master->display;
  init_view_set_modes(master.get());
  EXPECT_EQ(d.line_thickness, 1);
  EXPECT_EQ(d.tic_chart, 1);
  EXPECT_EQ(d.target_only, 1);
  EXPECT_EQ(d.marking_direction, 1);
  EXPECT_EQ(d.automatic_rescale, 1);
  EXPECT_EQ(master->hit_choice, -1);
  EXPECT_EQ(master->model_slot, 1);
  EXPECT_EQ(master->upper_view->show_component, 1);
  EXPECT_FALSE(display_program().slot_unused[4]);

  // Each value is moved away from what an attach would set, so the second attach shows which ones
  // it keeps and which ones it sets every time.
  d.line_thickness = 2;
  d.tic_chart = 0;
  d.repaint_allowed = 0;
  d.panel_mouse_point = {5, 5};
  master->upper_view->show_component = 0;
  master->profile_view->show_component = 0;
  master->pane_kind = 3;
  display_program().leaving = 1;
  init_view_set_modes(master.get());
  EXPECT_EQ(d.line_thickness, 2);  // a second attach keeps the user's choices
  EXPECT_EQ(d.tic_chart, 0);
  EXPECT_EQ(master->upper_view->show_component, 0);
  // Unlike the upper view's flag, the profile view's is switched on again at every attach, as are
  // the repaint permission, the mouse point and the pane kinds.
  EXPECT_EQ(master->profile_view->show_component, 1);
  EXPECT_EQ(d.repaint_allowed, 1);
  EXPECT_EQ(d.panel_mouse_point.x, -1);
  // Copied from the display program, where it was set to 1 just before the attach.
  EXPECT_EQ(d.leaving, 1);
  // In the order of `panes` below: the master is kind 1 and the profile view kind 0, so kinds do
  // not follow the order of the records.
  const int kinds[] = {1, 0, 2, 3};
  const int bars[] = {0, 0, 1, 1};
  PlotView* panes[] = {master.get(), master->profile_view, master->upper_view, master->lower_view};
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(panes[p]->pane_kind, kinds[p]);
    EXPECT_EQ(panes[p]->bars, bars[p]);
    EXPECT_EQ(panes[p]->coloured, 1);
  }

  // The record is the same but slot 5 has not been used, so the defaults return and the thickness
  // goes from 2 back to 1.
  master->window_slot = 5;  // another slot is used for the first time
  init_view_set_modes(master.get());
  EXPECT_EQ(d.line_thickness, 1);
}

TEST_F(ViewAllocTest, ComponentArraysHaveTheirCapacitiesAndAreFreedTogether) {
  PlotView view;
  ASSERT_EQ(alloc_component_arrays(kAllocNew, &view), 0);
  // The time arrays have room for two more than the 8000 components, the other arrays for one
  // more.
  EXPECT_EQ(view.component_times.size(), 8002u);
  EXPECT_EQ(view.named_times.size(), 8002u);
  EXPECT_EQ(view.target_times.size(), 8002u);
  EXPECT_EQ(view.display_entries.size(), 8001u);
  EXPECT_EQ(view.list_order.size(), 8001u);
  EXPECT_EQ(view.components.size(), 8001u);
  EXPECT_EQ(view.file_positions.size(), 8001u);
  EXPECT_EQ(alloc_component_arrays(kAllocFree, &view), 0);
  EXPECT_TRUE(view.component_times.empty());
  EXPECT_TRUE(view.components.empty());
  // A missing view is reported with -1.
  EXPECT_EQ(alloc_component_arrays(kAllocNew, nullptr), -1);
}

TEST_F(ViewAllocTest, ComponentSlotsByCommand) {
  PlotView view;
  ASSERT_EQ(alloc_component_arrays(kAllocNew, &view), 0);
  constexpr int kCapacity = 8000;
  struct Case {
    const char* name;
    int index, command, scans;  // scans: of the entry in the slot before, 0 for an empty slot
    int answer;
    bool entry, arrays;  // the slot afterwards
  };
  // The limits are tested on both sides: plain arrays hold up to 100 scans and range arrays up to
  // 108. A refused request answers -1 but leaves the entry in its slot, without arrays.
  const Case cases[] = {
      {"a new entry", 5, kSlotNew, 0, 0, true, false},
      {"a new entry in place of one", 5, kSlotNew, 7, 0, true, false},
      {"arrays for one scan", 5, kSlotArrays, 1, 0, true, true},
      {"arrays for 100 scans", 5, kSlotArrays, 100, 0, true, true},
      {"no arrays for 101 scans", 5, kSlotArrays, 101, -1, true, false},
      {"range arrays for 108 scans", 5, kSlotRangeArrays, 108, 0, true, true},
      {"no range arrays for 109 scans", 5, kSlotRangeArrays, 109, -1, true, false},
      {"no arrays for no scan", 5, kSlotArrays, -3, -1, true, false},
      {"no arrays for an empty slot", 5, kSlotArrays, 0, -1, false, false},
      {"freed", 5, kSlotFree, 7, 0, false, false},
      {"the last index", kCapacity - 1, kSlotNew, 0, 0, true, false},
      {"beyond the capacity", kCapacity, kSlotNew, 0, -1, false, false},
      {"below 0", -1, kSlotNew, 0, -1, false, false},
      {"an unknown command", 5, 4, 7, -1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases beyond the range still need a real slot to look at: -1 is checked at slot 0, and
    // 8000 at slot 8000, which exists because the array has 8001.
    const int at = std::clamp(c.index, 0, kCapacity);
    // Most cases use slot 5, so what the case before left there is cleared first.
    view.components[at].reset();
    if (c.scans != 0) {
      view.components[at] = std::make_unique<ComponentEntry>();
      view.components[at]->scan_count = c.scans;
    }
    EXPECT_EQ(alloc_component_slot(c.index, c.command, kCapacity, view), c.answer);
    const ComponentEntry* entry = view.components[at].get();
    EXPECT_EQ(entry != nullptr, c.entry);
    // An empty slot has no arrays to look at, and reading them would go through a null pointer.
    if (entry == nullptr) continue;
    EXPECT_EQ(!entry->profile.empty(), c.arrays);
    if (c.arrays) {
      EXPECT_EQ(entry->profile.size(), static_cast<std::size_t>(c.scans));
      EXPECT_EQ(entry->scan_times.size(), static_cast<std::size_t>(c.scans));
    }
  }
  // The first, an inner and the last usable slot, so a sweep that stops short at either end is
  // noticed.
  for (int n : {0, 17, kCapacity - 1}) view.components[n] = std::make_unique<ComponentEntry>();
  EXPECT_EQ(alloc_component_slot(0, kSlotFreeAll, kCapacity, view), 0);
  EXPECT_TRUE(std::none_of(view.components.begin(), view.components.end(),
                           [](const auto& slot) { return slot != nullptr; }));
  // The capacity passed in is checked against the real array: 8002 exceeds its 8001 slots, so even
  // index 0 is refused.
  EXPECT_EQ(alloc_component_slot(0, kSlotNew, 8002, view), -1);  // more than the view holds
}

}  // namespace
