// The real GC01 run analysed by the engine with the MassBank library, then opened in a data
// window: its components come from the .ELU file the analysis wrote.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jobs/dialogs/tests/screenshot.h"
#include "jobs/dialogs/tests/test_application.h"
#include "main/display/panes/pane_widget.h"
#include "main/display/views/tests/fresh_program.h"
#include "main/display/views/view_set_table.h"
#include "main/display/windows/data_window.h"
#include "main/engine/run/engine_state.h"
#include "main/results/reading/elu_components.h"
#include "main/results/tests/analysed_real_run.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/recording_user_interface.h"
#include "platform/testing/temp_dir.h"

namespace {

// The NAME lines of an .ELU text with the peak list behind each: m/z to abundance.
struct EluRecord {
  std::string name_line;
  // Keyed by m/z, so the peaks come out in rising m/z whatever their order in the file.
  std::map<int, long> peaks;
};

// Walks the text line by line. A NAME line starts a record, NUM PEAKS turns on the reading of
// groups, and a blank line or the next NAME line turns it off, so the profile values between them
// are passed over.
std::vector<EluRecord> elu_records(const std::string& text) {
  std::vector<EluRecord> records;
  bool in_peaks = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // A last line without a line end runs to the end of the text; at then passes the size and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    if (line.starts_with("NAME:")) {
      records.push_back({line, {}});
      in_peaks = false;
    } else if (line.starts_with("NUM PEAKS")) {
      in_peaks = true;
    } else if (line.empty()) {
      in_peaks = false;
    } else if (in_peaks && !records.empty()) {
      // One line can hold several groups, so the search goes on behind each opening bracket.
      for (std::size_t open = line.find('('); open != std::string::npos;
           open = line.find('(', open + 1)) {
        char* rest = nullptr;
        // strtol leaves rest at the comma: "(92,250 U)" gives 92, then 250 after the comma is
        // skipped, and the flag letter is not read.
        const long mz = std::strtol(line.c_str() + open + 1, &rest, 10);
        while (*rest == ',' || *rest == ' ') ++rest;
        // A new m/z starts at 0, so an m/z listed twice gets the sum of its abundances.
        records.back().peaks[static_cast<int>(mz)] += std::strtol(rest, nullptr, 10);
      }
    }
  }
  return records;
}

class EluComponentsGc01Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing_support::TestApplication::start(); }
  static void TearDownTestSuite() { testing_support::TestApplication::stop(); }
  void SetUp() override {
    testing_support::start_fresh_program();
    testing_support::use_private_program_folder(dir, dir.file("dazido.ini"));
  }
  void TearDown() override {
    // The area goes first, while the program state that its data window works on still exists.
    area.reset();
    testing_support::end_fresh_program();
  }

  testing_support::TempDir dir;
  std::unique_ptr<QMdiArea> area;
};

TEST_F(EluComponentsGc01Test, TheWindowHoldsTheAnalysedComponentsAndLoadsTheirSpectra) {
  const std::optional<int> analysed = testing_support::analyse_real_run(
      dir, "agilent-msd/pyms-GC01_0812_066.D/DATA.MS", "GC01.D/DATA.MS", 0);
  // An empty answer means there is no run to analyse, which skips the test; an analysis that ran
  // must answer 0.
  if (!analysed) GTEST_SKIP() << "no test data";
  ASSERT_EQ(*analysed, 0);
  AnalysisContext& context = engine_context();
  const std::vector<EluRecord> elu = elu_records(dir.read("GC01.ELU"));
  ASSERT_GT(elu.size(), 50u);

  area = std::make_unique<QMdiArea>();
  area->resize(1200, 900);
  area->show();
  DataWindow* window = open_window_in_free_slot(area.get(), &context);
  ASSERT_NE(window, nullptr);
  PlotView& view = *active_window_view(window);
  EXPECT_EQ(view.named_count, static_cast<int>(elu.size()));
  for (std::size_t k = 0; k < elu.size(); ++k) {
    // The time starts three characters on, behind "|RT", and atof stops at the next tag.
    const std::size_t rt = elu[k].name_line.find("|RT");
    ASSERT_NE(rt, std::string::npos) << k;
    EXPECT_NEAR(view.named_times[k], std::atof(elu[k].name_line.c_str() + rt + 3), 1e-9) << k;
  }

  ASSERT_EQ(read_view_components(kReadAllComponents, 0, view), 0);
  EXPECT_EQ(view.highest_component, static_cast<int>(elu.size()) - 1);
  const int last = static_cast<int>(elu.size()) - 1;
  // The first, middle and last components, so that both ends of the stored range are loaded.
  for (int n : {0, last / 2, last}) {
    SCOPED_TRACE(n);
    ASSERT_EQ(read_view_components(kLoadOneComponent, n, view), 0);
    const std::map<int, long>& peaks = elu[n].peaks;
    ASSERT_FALSE(peaks.empty());
    long largest = 0;
    for (auto [mz, abundance] : peaks) largest = std::max(largest, abundance);
    const MzSpectrum& shown = *view.source_spectra[0];
    EXPECT_FLOAT_EQ(shown.largest, 1000);
    int nonzero = 0;
    for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) nonzero += shown.abundance[slot] > 0;
    // A peak listed with abundance 0 leaves its slot at 0, so only the positive ones are counted.
    // An extra nonzero slot would also show here.
    EXPECT_EQ(nonzero, static_cast<int>(std::count_if(peaks.begin(), peaks.end(),
                                                      [](auto p) { return p.second > 0; })));
    // The largest peak becomes 1000 and the others keep their ratio to it: with a largest of 400,
    // a peak of 100 is shown as 250. The m/z is used directly as the slot.
    for (auto [mz, abundance] : peaks)
      EXPECT_NEAR(shown.abundance[mz], abundance * 1000.0 / largest, 0.01) << mz;
  }
  window->panes()->update();
  testing_support::save_screenshot(*window, "DATA-WINDOW-GC01");
}

}  // namespace
