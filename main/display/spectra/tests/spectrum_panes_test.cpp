// Tests of the spectrum panes' contents: the m/z window, the shown component spectrum combined
// from its parts, the working spectra scaled to the current scan, the abundance ranges, the traced
// m/z under a new offset and the refresh of both panes.
#include "main/display/spectra/spectrum_panes.h"

#include <gtest/gtest.h>

#include <tuple>

#include <algorithm>
#include <memory>
#include <vector>

#include "main/display/spectra/mz_window.h"
#include "main/display/spectra/spectrum_utilities.h"
#include "main/display/views/view_alloc.h"
#include "main/display/views/view_set_table.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"

namespace {

// Follows spectra through the panes: parts in the fixed slots are combined into the source
// spectra, those are scaled into the working spectra, and the abundance and m/z ranges are fitted
// to the result. The fixture's master view and its panes point to the same display state and
// spectra, so what a test fills through one view is seen through the others. Most tests walk a
// table of cases over that shared state, so a case has to set whatever an earlier one may have
// changed. The last test runs the whole refresh and records its repaints.
struct Peak {
  int slot;
  float abundance;
};

// Clears the whole spectrum first, its m/z offset included, so an offset has to be set after this
// call. A slot given twice keeps its last abundance, while the largest stays the maximum of both.
// Slots are not range-checked.
void fill(MzSpectrum& spectrum, const std::vector<Peak>& peaks) {
  spectrum = MzSpectrum{};
  for (const Peak& p : peaks) {
    spectrum.abundance[p.slot] = p.abundance;
    spectrum.largest = std::max(spectrum.largest, p.abundance);
  }
}

// A view set whose panes share the master's display state and spectrum slots.
class SpectrumPanesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    reset_display_program();
    platform::profile_clear_cache();
    // The m/z window setup reads a switch from this ini file and writes it back, so the path must
    // lie in the test's own directory before a window is set up.
    set_context_path(engine_context().ini_file, dir.file("dazido.ini").c_str());
    ASSERT_NE(alloc_view_set(master_, kAllocNew), nullptr);
    ASSERT_EQ(alloc_spectrum_pool(kAllocNew, master_.get(), 1), 1);
    master_->context = &context_;
    // Copies pointers, not spectra, so the panes and the master work on the same memory. This has
    // to follow the pool allocation, which provides the spectra pointed to.
    for (PlotView* pane : {master_->profile_view, master_->upper_view, master_->lower_view}) {
      pane->display = master_->display;
      std::copy(std::begin(master_->fixed_spectra), std::end(master_->fixed_spectra),
                pane->fixed_spectra);
      std::copy(std::begin(master_->source_spectra), std::end(master_->source_spectra),
                pane->source_spectra);
      std::copy(std::begin(master_->working_spectra), std::end(master_->working_spectra),
                pane->working_spectra);
      std::copy(std::begin(master_->scan_spectra), std::end(master_->scan_spectra),
                pane->scan_spectra);
    }
  }
  // Undoes the setup in reverse: the spectrum pool is released through the master, so the master
  // has to exist until that is done.
  void TearDown() override {
    alloc_spectrum_pool(kAllocFree, master_.get(), 1);
    alloc_view_set(master_, kAllocFree);
    reset_display_program();
    reset_engine_state();
  }
  PlotView& master() { return *master_; }
  PlotView& upper() { return *master_->upper_view; }
  PlotView& lower() { return *master_->lower_view; }
  DisplayState& display() { return *master_->display; }

  testing_support::TempDir dir;
  // Declared before the master view, which points to it, so that it is destroyed after the view.
  AnalysisContext context_;
  std::unique_ptr<PlotView> master_;
};

TEST_F(SpectrumPanesTest, TheMzWindowFollowsTheLowMzTheOffsetAndTheHighestMz) {
  struct Case {
    const char* name;
    int low_mz_auto, data_lowest, offset, highest;
    // The allowed ends are m/z values, the full and shown ends are slots, that is m/z minus
    // offset. With lowest m/z 35 and offset 30 the allowed low is 34, one below the data, and the
    // full range 34 - 30 = 4 to 1999 - 30 = 1969; highest m/z 300 is shown as slot 270. A negative
    // first slot becomes 0, and a highest m/z outside the window shows the full range.
    int allowed_low, allowed_high, full_first, full_last, shown_first, shown_last;
  } cases[] = {
      {"the whole range", 0, 35, 0, 300, 0, 1999, 0, 1999, 0, 300},
      {"from the data file's lowest m/z", 1, 35, 0, 300, 34, 1999, 34, 1999, 34, 300},
      {"in slots against the offset", 1, 35, 30, 300, 34, 1999, 4, 1969, 4, 270},
      {"an offset above the low m/z", 0, 35, 50, 300, 0, 1999, 0, 1949, 0, 250},
      {"a highest m/z below the window", 1, 35, 0, 20, 34, 1999, 34, 1999, 34, 1999},
      {"a highest m/z above the window", 0, 35, 0, 2500, 0, 1999, 0, 1999, 0, 1999},
      {"a data file's lowest m/z beyond the slots", 1, 2100, 0, 300, 0, 1999, 0, 1999, 0, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context_.settings.low_mz_auto = c.low_mz_auto;
    master().header->lowest_mz = c.data_lowest;
    display().mz_offset = c.offset;
    ASSERT_EQ(init_mz_window(c.highest, master()), 0);
    const int* w = display().mz_window;
    EXPECT_EQ(w[kMzWindowHighestSlot], 1999);
    EXPECT_EQ(w[kMzWindowAllowedLowMz], c.allowed_low);
    EXPECT_EQ(w[kMzWindowAllowedHighMz], c.allowed_high);
    EXPECT_EQ(w[kMzWindowFullFirst], c.full_first);
    EXPECT_EQ(w[kMzWindowFullLast], c.full_last);
    EXPECT_EQ(w[kMzWindowShownFirst], c.shown_first);
    EXPECT_EQ(w[kMzWindowShownLast], c.shown_last);
    // The setup also makes the shown window the reference for later change checks.
    EXPECT_EQ(w[kMzWindowReferenceFirst], c.shown_first);
    EXPECT_EQ(w[kMzWindowReferenceLast], c.shown_last);
  }
}

// The window never starts below the m/z the analysis looked at: without the automatic low m/z
// that is the result file's low m/z when it names one, else the settings' LOMASS; and both panes
// start drawing at the window's first slot.
TEST_F(SpectrumPanesTest, TheMzWindowStartsAtTheAnalysedLowMz) {
  struct Case {
    const char* name;
    int low_mz_auto, settings_low, result_low;  // result_low -1: the result names none
    int full_first;
  } cases[] = {
      {"the settings' low m/z", 0, 50, -1, 49},
      {"the result's low m/z before the settings'", 0, 50, 35, 34},
      {"the data file's lowest with the automatic low m/z", 1, 50, 60, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context_.settings.low_mz_auto = c.low_mz_auto;
    // The sources get different values, so the first slot tells which one was used: it is one
    // below the chosen m/z, for example 50 gives 49 and the data file's 12 gives 11.
    context_.settings.low_mz = c.settings_low;
    master().header->lowest_mz = 12;
    display().mz_offset = 0;
    display().result_low_mz_found = c.result_low >= 0;
    display().result_low_mz = c.result_low;
    ASSERT_EQ(init_mz_window(300, master()), 0);
    EXPECT_EQ(display().mz_window[kMzWindowFullFirst], c.full_first);
    EXPECT_EQ(display().mz_window[kMzWindowShownFirst], c.full_first);

    fill(*upper().scan_spectra[upper().current_scan_slot], {{18, 900}, {91, 1000}});
    // None of the expected first slots is 0, so a refresh that left the panes alone would fail
    // here.
    upper().first_shown = lower().first_shown = 0;
    update_spectrum_panes(nullptr, master());
    EXPECT_EQ(upper().first_shown, c.full_first);
    EXPECT_EQ(lower().first_shown, c.full_first);
  }
}

TEST_F(SpectrumPanesTest, TheMzWindowReadsAndWritesBackTheUncertainPeaksSwitch) {
  dir.write("dazido.ini", "[DA-ZIDO PARMS]\r\nUSEUNCERTAINPEACK=0\r\n");
  platform::profile_clear_cache();
  display().use_uncertain_peaks = 1;
  ASSERT_EQ(init_mz_window(300, master()), 0);
  EXPECT_EQ(display().use_uncertain_peaks, 0);
  // With the entry gone the switch falls back to 1 although the display state holds 0 from the
  // first half, so the 1 cannot be a leftover. The cache has to be cleared after each direct write
  // to the file, or the old value could be read again.
  dir.write("dazido.ini", "");
  platform::profile_clear_cache();
  ASSERT_EQ(init_mz_window(300, master()), 0);
  EXPECT_EQ(display().use_uncertain_peaks, 1);
  EXPECT_NE(dir.read("dazido.ini").find("USEUNCERTAINPEACK=1"), std::string::npos);
  PlotView bare;
  EXPECT_EQ(init_mz_window(300, bare), -1);
}

TEST_F(SpectrumPanesTest, TheLargestAbundanceOfASlotRange) {
  MzSpectrum spectrum{};
  spectrum.abundance[0] = 10;
  spectrum.abundance[1999] = 50;
  spectrum.abundance[2000] = 70;  // beyond the slots the display uses
  // The start value is a lower bound for the result: 60 beats the 50 in slot 1999. Both ends are
  // inclusive, so stopping at 1998 leaves 10. A last slot of 2000 is accepted but its 70 is not
  // counted; a reversed range, a negative first or a last of 2001 returns the start value.
  struct Case {
    float start;
    int first, last;
    float largest;
  } cases[] = {
      {5, 0, 2000, 50}, {5, 0, 1998, 10}, {60, 0, 1999, 60},   {5, 2, 1, 5},
      {5, -1, 10, 5},   {5, 0, 2001, 5},  {5, 1999, 1999, 50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(max_abundance_in_range(c.start, spectrum, c.first, c.last), c.largest)
        << c.first << ".." << c.last;
}

TEST_F(SpectrumPanesTest, TheShownComponentCombinesItsCertainAndUncertainParts) {
  // Slots 5 and 6 of the fixed spectra hold the certain and uncertain parts. Combined, a slot
  // takes the larger abundance, not the sum: 200 and 300 at slot 10 give 300. As a single spectrum
  // only the certain part is used, scaled so that its largest becomes 1000: 500 doubles to 1000
  // and 200 to 400.
  struct Case {
    int single_spectrum;
    std::vector<Peak> shown, certain, uncertain;
    float largest;
  } cases[] = {
      {0, {{10, 300}, {20, 500}, {30, 100}}, {{10, 200}, {20, 500}}, {{10, 300}, {30, 100}}, 500},
      {1, {{10, 400}, {20, 1000}}, {{10, 400}, {20, 1000}}, {}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.single_spectrum);
    display().single_spectrum = c.single_spectrum;
    fill(*master().fixed_spectra[5], {{10, 200}, {20, 500}});
    fill(*master().fixed_spectra[6], {{10, 300}, {30, 100}});
    fill(*master().source_spectra[0], {{40, 900}});  // what the pane showed before
    ASSERT_EQ(combine_view_spectra(master()), 0);
    const MzSpectrum* spectra_of_slot[] = {master().source_spectra[0], master().source_spectra[1],
                                           master().source_spectra[2]};
    const std::vector<Peak>* expected[] = {&c.shown, &c.certain, &c.uncertain};
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      // Collects the non-zero slots in ascending order, so the expected peaks must be listed that
      // way, and a leftover such as the old peak in slot 40 shows up as a wrong count.
      std::vector<Peak> got;
      for (int slot = 0; slot < kMzSpectrumSlots; ++slot)
        if (spectra_of_slot[k]->abundance[slot] != 0)
          got.push_back({slot, spectra_of_slot[k]->abundance[slot]});
      ASSERT_EQ(got.size(), expected[k]->size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].slot, (*expected[k])[i].slot);
        EXPECT_FLOAT_EQ(got[i].abundance, (*expected[k])[i].abundance);
      }
    }
    EXPECT_FLOAT_EQ(master().source_spectra[0]->largest, c.largest);
  }
  PlotView bare;
  EXPECT_EQ(combine_view_spectra(bare), -1);
}

TEST_F(SpectrumPanesTest, WorkingSpectraAreScaledToTheCurrentScan) {
  // The factor is the scan's abundance at the model slot times the model percent, divided by the
  // component's: 500 * 80 % / 1000 = 0.4. The model slot is the model m/z minus the scan's offset,
  // so 73 with offset 30 reads slot 43. Without scan abundance there, the largest scan peak also
  // present in the certain part counts: 60 is larger but not shared, so slot 57 gives 300 / 500 =
  // 0.6. Next comes the uncertain part, and with nothing shared the factor is 1.
  struct Case {
    const char* name;
    int mode;
    int manual, manual_button, loaded;
    int model_mz;
    double model_percent;
    int scan_offset;
    std::vector<Peak> scan, certain, uncertain;
    double factor;
  } cases[] = {
      {"at the model m/z", 0, 0, 0, 1, 43, 80, 0, {{43, 500}}, {{43, 1000}}, {}, 0.4},
      {"at the model slot of an offset scan",
       0,
       0,
       0,
       1,
       73,
       100,
       30,
       {{43, 250}},
       {{43, 1000}},
       {},
       0.25},
      {"no scan abundance at the model: the largest shared with the certain part",
       0,
       0,
       0,
       1,
       43,
       100,
       0,
       {{57, 300}, {60, 600}},
       {{43, 1000}, {57, 500}},
       {},
       0.6},
      {"nothing shared with the certain part: the uncertain part",
       0,
       0,
       0,
       1,
       43,
       100,
       0,
       {{71, 100}},
       {{43, 1000}},
       {{71, 200}},
       0.5},
      {"nothing shared", 0, 0, 0, 1, 43, 100, 0, {{90, 100}}, {{43, 1000}}, {}, 1.0},
      {"labels not read count as 100 %", 0, 0, 0, 1, 43, 0, 0, {{43, 500}}, {{43, 1000}}, {}, 0.5},
      {"mode 1 copies", 1, 0, 0, 1, 43, 80, 0, {{43, 500}}, {{43, 1000}}, {}, 1.0},
      {"manual without a component",
       0,
       1,
       0,
       0,
       43,
       100,
       0,
       {{43, 100}, {50, 800}},
       {{43, 1000}},
       {},
       0.8},
      {"manual with Manual-On", 0, 1, 1, 0, 43, 100, 0, {{43, 100}}, {{43, 2}}, {}, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Manual mode without a loaded component compares the largest abundances instead of the model
    // slot: 800 / 1000 = 0.8. With the button on as well the factor is 2, not the 50 that 100 over
    // 2 would give.
    display().manual_mode = c.manual;
    display().manual_button = c.manual_button;
    master().components_loaded = c.loaded;
    upper().model_mz = c.model_mz;
    upper().model_percent = c.model_percent;
    upper().current_scan_slot = 2;
    MzSpectrum& scan = *upper().scan_spectra[2];
    fill(scan, c.scan);
    scan.mz_offset = c.scan_offset;
    MzSpectrum** source = upper().source_spectra;
    fill(*source[1], c.certain);
    fill(*source[2], c.uncertain);
    *source[0] = MzSpectrum{};
    // Rebuilds the shown component as the slot-wise maximum of its parts, the form the combining
    // step leaves it in, since the scaling starts from all three source spectra.
    for (int slot = 0; slot < kMzSpectrumSlots; ++slot)
      source[0]->abundance[slot] = std::max(source[1]->abundance[slot], source[2]->abundance[slot]);
    source[0]->largest = std::max(source[1]->largest, source[2]->largest);
    fill(*source[3], {{100, 40}});
    ASSERT_EQ(build_pane_spectra(c.mode, upper()), 0);
    // One factor applies to every source slot, including slot 3, which has no part in choosing it.
    for (int k = 0; k < kSourceSpectrumSlots; ++k) {
      SCOPED_TRACE(k);
      const MzSpectrum& working = *upper().working_spectra[k];
      for (int slot = 0; slot < kMzSpectrumSlots; ++slot)
        ASSERT_NEAR(working.abundance[slot], source[k]->abundance[slot] * c.factor, 1e-3) << slot;
      EXPECT_NEAR(working.largest, source[k]->largest * c.factor, 1e-3);
    }
  }
  PlotView bare;
  EXPECT_EQ(build_pane_spectra(0, bare), -1);
}

TEST_F(SpectrumPanesTest, AbundanceRangesFitThePanesSpectra) {
  // A low end other than 0 lets the checks see that fitting resets it in both panes.
  upper().y_low = lower().y_low = 7;
  upper().current_scan_slot = 4;
  upper().model_mz = 43;
  upper().model_percent = 100;
  fill(*upper().scan_spectra[4], {{43, 300}});
  fill(*upper().scan_spectra[5], {{43, 5000}});
  fill(*master().source_spectra[0], {{43, 1000}, {44, 200}});
  fill(*master().fixed_spectra[2], {{50, 1500}});  // the hit's library spectrum
  fill(*master().fixed_spectra[0], {{60, 1800}});  // the manual component
  // The upper range covers both the scan in slot n and the component. Scaled to scan 4 the
  // component's 1000 becomes 300, equal to the scan's own peak; shown as a single spectrum it
  // stays 1000 and sets the range.
  struct Case {
    int single_spectrum, n;
    float upper_high;
  } cases[] = {
      {0, 4, 300},   // the component scaled to the scan: 300 at m/z 43
      {1, 4, 1000},  // the component as it is
      {0, 5, 5000},  // a larger scan
  };
  for (const Case& c : cases) {
    display().single_spectrum = c.single_spectrum;
    fit_scan_spectrum_pane(c.n, upper());
    EXPECT_EQ(upper().y_low, 0);
    EXPECT_FLOAT_EQ(upper().y_high, c.upper_high) << c.single_spectrum << " " << c.n;
  }
  // The lower pane fits its own spectrum: the library hit, in manual mode the manual component.
  for (auto [manual, own, high] : {std::tuple{0, 2, 1500.0f}, std::tuple{1, 0, 1800.0f}}) {
    SCOPED_TRACE(manual);
    display().manual_mode = manual;
    fit_abundance_range(lower());
    EXPECT_EQ(lower().y_low, 0);
    EXPECT_EQ(lower().y_high, high);
    const float kept = master().fixed_spectra[own]->largest;
    // Only the stored largest is cleared while the peak itself stays, so the result of 1000 shows
    // that the range is taken from that field and falls back to 1000 when it is 0.
    master().fixed_spectra[own]->largest = 0;
    fit_abundance_range(lower());
    EXPECT_EQ(lower().y_high, 1000);
    master().fixed_spectra[own]->largest = kept;
  }
  display().manual_mode = 0;
}

TEST_F(SpectrumPanesTest, TracedMzFollowANewOffset) {
  IonTraceTable profile_table;
  master().profile_view->ion_table = &profile_table;
  // A traced value moves by old offset minus new: 73 + 0 - 30 = 43, and back again. Where that
  // would fall below 0, as 20 - 30 does, the value is kept; 0 stands for no trace and is not
  // shifted.
  struct Case {
    const char* name;
    int data_loaded, old_offset, offset;
    int mz, rebased;
  } cases[] = {
      {"lower offset", 1, 0, 30, 73, 43},
      {"higher offset", 1, 30, 0, 43, 73},
      {"falls below the new offset", 1, 0, 30, 20, 20},
      {"no trace", 1, 0, 30, 0, 0},
      {"no data", 0, 0, 30, 73, 73},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    display().data_loaded = c.data_loaded;
    // The display state must already hold the new offset; the old one is passed as the argument.
    // The call goes through the upper pane but has to reach the tables of both the master and the
    // profile view.
    display().mz_offset = c.offset;
    for (IonTraceTable* table : {master().ion_table, &profile_table})
      for (int e = 0; e < kIonTableEntries; ++e) table->entries[e].selected_mz = c.mz;
    rebase_trace_ions(c.old_offset, upper());
    for (IonTraceTable* table : {master().ion_table, &profile_table}) {
      for (int e = 0; e < 10; ++e) EXPECT_EQ(table->entries[e].selected_mz, c.rebased) << e;
      EXPECT_EQ(table->entries[10].selected_mz, c.mz);  // the removed m/z stays as it was
    }
  }
}

std::vector<void*>& repainted() {
  // Static storage outlives a single case and test, so the list is cleared before each refresh.
  // The repaint hook captures nothing and records here.
  static std::vector<void*> windows;
  return windows;
}

TEST_F(SpectrumPanesTest, BothPanesAreRefreshedForTheCurrentComponent) {
  display_program().repaint = [](void* window) { repainted().push_back(window); };
  // The full range ends one slot above the highest peak of scan or component: 250 gives 251, and
  // the shown end of 400 is cut to it. For 1999 the next slot would pass the allowed 1969, so the
  // window stays as set up.
  struct Case {
    const char* name;
    int scan_mode;
    int highest_scan_slot, highest_component_slot;
    int full_last, shown_last, scan_slot;
  } cases[] = {
      {"the highest slot of the scan", 0, 250, 120, 251, 251, 3},
      {"the highest slot of the component", 0, 80, 120, 121, 121, 3},
      {"beyond the allowed window: kept", 0, 1999, 120, 1969, 400, 3},
      {"scan mode shows the picked scan", 1, 90, 60, 91, 91, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    repainted().clear();
    display().mz_offset = 30;
    // A refresh can narrow the window, so it is set up again for each case.
    init_mz_window(430, master());  // slots 0 .. 1969, shown to 400
    display().scan_mode = c.scan_mode;
    for (PlotView* pane : {&master(), &upper(), &lower()}) pane->current_scan_slot = 3;
    upper().first_shown = lower().first_shown = 9;
    // In scan mode the refresh has to switch the upper pane from slot 3 to slot 100. Slot 3 still
    // holds the peak at 1999 from the case before, so reading the wrong scan would leave the end
    // at 1969 instead of 91.
    const int slot = c.scan_mode != 0 ? 100 : 3;
    fill(*master().scan_spectra[slot], {{c.highest_scan_slot, 500}});
    fill(*master().source_spectra[0], {{c.highest_component_slot, 1000}});
    fill(*master().fixed_spectra[0], {});
    update_spectrum_panes(&master(), upper());
    const int* w = display().mz_window;
    EXPECT_EQ(w[kMzWindowFullLast], c.full_last);
    EXPECT_EQ(w[kMzWindowShownFirst], 0);
    EXPECT_EQ(w[kMzWindowShownLast], c.shown_last);
    EXPECT_EQ(upper().first_shown, 0);
    EXPECT_EQ(lower().first_shown, 0);
    EXPECT_EQ(upper().current_scan_slot, c.scan_slot);
    EXPECT_GT(upper().y_high, 0);
    // Outside manual mode the lower pane fits the library hit, which this test does not fill, so
    // the fallback of 1000 applies.
    EXPECT_EQ(lower().y_high, 1000);
    // The window passed in is repainted exactly once, although two panes were refreshed.
    EXPECT_EQ(repainted(), std::vector<void*>{&master()});
  }
}

}  // namespace
