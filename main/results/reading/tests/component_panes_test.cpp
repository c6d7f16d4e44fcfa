// A component read from a result file over the synthetic example run, shown in the spectrum
// panes: the shown component, its working copy scaled to the current scan, the abundance ranges,
// the m/z window and the view's selected m/z.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "datafiles/core/testing/synthetic_scans.h"
#include "main/display/spectra/mz_window.h"
#include "main/display/views/tests/view_load_fixture.h"
#include "main/display/views/view_alloc.h"
#include "main/results/reading/component_data.h"
#include "main/results/reading/peak_list_reader.h"

namespace {

class ComponentPanesTest : public ViewLoadFixture {
 protected:
  // The panes share the master's display state and spectrum slots.
  void link_panes() {
    for (PlotView* pane : {master->profile_view, master->upper_view, master->lower_view}) {
      pane->display = master->display;
      std::copy(std::begin(master->fixed_spectra), std::end(master->fixed_spectra),
                pane->fixed_spectra);
      std::copy(std::begin(master->source_spectra), std::end(master->source_spectra),
                pane->source_spectra);
      std::copy(std::begin(master->working_spectra), std::end(master->working_spectra),
                pane->working_spectra);
      std::copy(std::begin(master->scan_spectra), std::end(master->scan_spectra),
                pane->scan_spectra);
    }
  }

  // Loads the example run and writes a result whose component covers five scans around the first
  // compound's apex, with its three largest peaks (two plain, one marked) and an uncertain one.
  void write_example_component() {
    write_data("EXAMPLE.D/DATA.MS", example_data_file(example_compounds()));
    ASSERT_EQ(load_data_into_view(1, master), 0);
    ASSERT_EQ(alloc_spectrum_pool(kAllocNew, master, 1), 1);
    link_panes();
    std::vector<std::pair<int, int>> peaks = example_compounds()[0].spectrum;
    std::sort(peaks.begin(), peaks.end(), [](auto a, auto b) { return a.second > b.second; });
    ASSERT_GE(peaks.size(), 4u);
    base = peaks[0].first;
    plain = peaks[1].first;
    marked = peaks[2].first;
    uncertain = peaks[3].first;
    first = static_cast<int>(example_compounds()[0].apex_scan + 0.5) - 2;
    const std::string block =
        std::string(40, '*') + "\n|SC" + std::to_string(first + 2) + "|RT5.0\n" +
        "EXTRACTED SPECTRUM\nNAME: |SC" + std::to_string(first + 2) +
        "|MP1-MODY:" + std::to_string(base) + "(%50.0)|FR" + std::to_string(first) + "-" +
        std::to_string(first + 4) + "|RT5.0\nNUM PEAKS: 4\n(" + std::to_string(base) + ",999 )(" +
        std::to_string(plain) + ",500 )(" + std::to_string(marked) + ",300 M)(" +
        std::to_string(uncertain) + ",200 U)\n\n";
    // The next block, a target not found, ends the component's block.
    set_context_path(
        context().results_path,
        dir.write("EXAMPLE.FIN", "RESULTS\n" + block + std::string(40, '*') + "\n|SC-1\n").c_str());
    component_read_state() = ComponentReadState{};
    ASSERT_EQ(load_qaqc_results(0, *master), 1);
  }

  int base = 0, plain = 0, marked = 0, uncertain = 0, first = 0;
};

std::vector<void*>& repainted() {
  static std::vector<void*> windows;
  return windows;
}

TEST_F(ComponentPanesTest, AComponentOfTheExampleRunIsShownScaledToItsScan) {
  ASSERT_NO_FATAL_FAILURE(write_example_component());
  const int offset = master->display->mz_offset;
  int window = 0;
  master->data_window = &window;
  display_program().repaint = [](void* w) { repainted().push_back(w); };
  const int first_point = master->first_shown, last_point = master->last_shown;
  ASSERT_EQ(load_component_spectra(*master, 0, 0), 1);
  EXPECT_EQ(component_read_state().status, kReadOk);
  // The chromatogram keeps the points it showed.
  EXPECT_EQ(master->first_shown, first_point);
  EXPECT_EQ(master->last_shown, last_point);

  EXPECT_EQ(master->display->mz_offset, offset);
  // The tag line's model: its m/z and the share of the scan it takes.
  EXPECT_EQ(master->model_slot, base);
  EXPECT_EQ(master->upper_view->model_percent, 50.0);
  const MzSpectrum& shown = *master->source_spectra[0];
  const MzSpectrum& certain = *master->source_spectra[1];
  const MzSpectrum& flagged = *master->source_spectra[2];
  EXPECT_FLOAT_EQ(certain.abundance[base], 1000);
  EXPECT_NEAR(certain.abundance[plain], 500000.0 / 999, 0.01);
  EXPECT_EQ(certain.abundance[marked], 0);
  EXPECT_NEAR(flagged.abundance[marked], 300000.0 / 999, 0.01);
  for (int mz : {base, plain, marked})
    EXPECT_FLOAT_EQ(shown.abundance[mz], std::max(certain.abundance[mz], flagged.abundance[mz]));
  EXPECT_EQ(shown.abundance[uncertain], 0);
  EXPECT_FLOAT_EQ(shown.largest, 1000);

  // The panes show the component's own scan (|SC counts from 1, |FR from 0): slot 1 of its range.
  const int slot = master->upper_view->current_scan_slot;
  EXPECT_EQ(slot, 1);
  // The working copy meets half the scan's abundance at the model m/z.
  const std::vector<SyntheticScan> scans = example_scans(example_compounds());
  const SyntheticScan& scan = scans[first + slot];
  const auto at = [&](int mz) {
    for (auto [m, counts] : scan.points)
      if (m == mz) return counts;
    return 0.0;
  };
  const MzSpectrum& scan_spectrum = *master->scan_spectra[slot];
  EXPECT_NEAR(scan_spectrum.abundance[base], at(base), 0.01 * at(base) + 1);
  const MzSpectrum& working = *master->upper_view->working_spectra[0];
  const double factor = scan_spectrum.abundance[base] * 0.5 / 1000;
  for (int mz : {base, plain, marked})
    EXPECT_NEAR(working.abundance[mz], shown.abundance[mz] * factor, 1e-3 * at(base)) << mz;
  EXPECT_FLOAT_EQ(master->upper_view->y_high, std::max(scan_spectrum.largest, working.largest));
  EXPECT_EQ(master->upper_view->y_low, 0);
  EXPECT_FLOAT_EQ(master->lower_view->y_high, 1000);

  // The window ends one above the scan's highest m/z.
  const int* w = master->display->mz_window;
  EXPECT_EQ(w[kMzWindowShownLast], scan.points.front().first + 1 - offset);
  EXPECT_EQ(w[kMzWindowFullLast], w[kMzWindowShownLast]);
  EXPECT_FALSE(repainted().empty());
  for (void* w : repainted()) EXPECT_EQ(w, &window);
}

// The spectra are read from m/z 0 and shown from there, so a slot is its m/z; the traced m/z
// still name the m/z they named under the offset shown before.
TEST_F(ComponentPanesTest, AComponentsReadShowsItFromMz0AndKeepsTheTracedMz) {
  ASSERT_NO_FATAL_FAILURE(write_example_component());
  master->display->data_loaded = 1;
  master->display->mz_offset = 20;
  master->ion_table->entries[1].selected_mz = 37;  // m/z 57
  ASSERT_EQ(load_component_spectra(*master, 0, 0), 1);
  EXPECT_EQ(master->display->mz_offset, 0);
  EXPECT_EQ(master->ion_table->entries[1].selected_mz, 57);
  EXPECT_EQ(master->model_slot, base);
  EXPECT_FLOAT_EQ(master->source_spectra[1]->abundance[base], 1000);
}

}  // namespace
