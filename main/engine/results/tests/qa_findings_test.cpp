// The QA/QC block of the final results file.
#include "main/engine/results/qa_findings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/testing/temp_dir.h"

namespace {

// Checks the text that write_qaqc_report produces by writing it to a real file and comparing what
// is read back. SetUp gives parameters and noise statistics under which no finding is due, so a
// test changes just the values behind the line it expects. The order in the block is fixed:
// heading, findings of the run, background, then scan sets, solvent tailing and column bleed.
// Comparisons of the whole text therefore catch a line that is extra, missing or out of place.
class QaFindingsTest : public ::testing::Test {
 protected:
  // Both structs are reset to their defaults before the baseline is set, so the function can be
  // called again in the middle of a test. The detected range equals the set range of 35 to 400,
  // which keeps the range warnings out.
  void SetUp() override {
    p = AnalysisParameters{};
    context = AnalysisContext{};
    p.low_mz = 35;
    p.max_mz = 400;
    p.instrument_type = -1;
    p.scan_direction_code = 3;
    p.auto_mz_range = 1;
    context.noise.lowest_mz = 35;
    context.noise.highest_mz = 400;
    // The noise findings print factor x unit / minimum abundance, here 1 x 10 / 4 = 2.5. A factor
    // of 2.5 gives 6.25, printed as 6.2, and a factor of 0.4 gives 1.0.
    context.noise.abundance_factor = 1;
    context.noise.abundance_unit = 10;
    context.noise.minimum_abundance = 4;
    context.noise.tic_level_start = 12.4;
    context.noise.tic_level_end = 3.6;
  }
  // The inner block ends the writer's life before the file is read back. Opening with "w" replaces
  // the text of an earlier call, so one test can ask for several reports.
  std::string report() {
    {
      ResultText out(dir.file("qa.txt").c_str(), "w");
      write_qaqc_report(out, p, context);
    }
    return dir.read("qa.txt");
  }
  testing_support::TempDir dir;
  AnalysisParameters p;
  AnalysisContext context;
};

// The baseline levels 12.4 and 3.6 appear here rounded to whole numbers, 12 and 4.
const char* const kBackground =
    "Background (low vs. high retention time):\r\n  median low RT S/N=12, high RT S/N=4\r\n";

TEST_F(QaFindingsTest, MatchingRangeWritesOnlyTheBackground) {
  EXPECT_EQ(report(), std::string("\r\nQA/QC:\r\n") + kBackground);
}

// A row changes the baseline and names the lines this adds between heading and background. The
// noise factors 2 and 0.5 are themselves still normal: a line appears for 2.5 and for 0.4, but at
// the limits there is none.
TEST_F(QaFindingsTest, FindingsOfTheRun) {
  struct Case {
    const char* what;
    std::function<void(AnalysisParameters&, NoiseStatistics&)> change;
    std::string lines;  // between the heading and the background
  } cases[] = {
      {"detected high above the setting",
       [](AnalysisParameters&, NoiseStatistics& n) { n.highest_mz = 450; },
       "WARNING: Highest m/z detected = 450, high m/z setting = 400\r\n"
       "Peaks from m/z 450 to 400 were not used\r\n"},
      {"low setting above the detected",
       [](AnalysisParameters& p, NoiseStatistics&) { p.low_mz = 50; },
       "Lowest m/z detected = 35, low m/z setting = 50\r\nPeaks from m/z 34 to 50 were not "
       "used\r\n"},
      {"instrument and scan direction",
       [](AnalysisParameters& p, NoiseStatistics&) {
         p.instrument_type = 1;
         p.scan_direction_code = -1;
       },
       "Instrument type: Ion Trap\r\nScan Direction High to Low\r\n"},
      {"high noise", [](AnalysisParameters&, NoiseStatistics& n) { n.abundance_factor = 2.5; },
       "High noise level. Median Signal(Noise Level)/Threshold=6.2.\r\n"},
      {"factor of exactly 2",
       [](AnalysisParameters&, NoiseStatistics& n) { n.abundance_factor = 2; }, ""},
      {"factor of exactly 0.5",
       [](AnalysisParameters&, NoiseStatistics& n) { n.abundance_factor = 0.5; }, ""},
      {"low noise", [](AnalysisParameters&, NoiseStatistics& n) { n.abundance_factor = 0.4; },
       "Very low noise level. Median Signal (Noise Level)/Threshold=1.0.\r\n"},
      {"threshold set hides the noise level",
       [](AnalysisParameters& p, NoiseStatistics& n) {
         // A factor of 5 alone would be reported as high noise, being above 2; with a threshold
         // set the line is left out.
         p.threshold = 2;
         n.abundance_factor = 5;
       },
       ""},
      {"detector defects before merged peaks",
       [](AnalysisParameters&, NoiseStatistics& n) {
         // Both percentages are high enough to be reported, as 11% merged is in the next case, yet
         // just the defect line is written: the two findings exclude each other and the defects
         // come first.
         n.high_defect_percent = 21;
         n.merged_percent = 50;
       },
       "Too many non-integral m/z peaks (21%). Electron multiplier/tuning problem?\r\n"},
      {"merged peaks", [](AnalysisParameters&, NoiseStatistics& n) { n.merged_percent = 11; },
       "Too many multiple m/z peaks (11%). Electron multiplier problem?\r\n"},
      {"scan sets dropped",
       [](AnalysisParameters& p, NoiseStatistics&) { p.scan_sets_dropped = 1; },
       "WARNING: Maximum mass in scan set>max mass in datafile. Mass autoranged from data "
       "file.\r\n"},
  };
  for (const Case& c : cases) {
    // Undoes the change of the previous case; otherwise the findings would pile up from row to
    // row.
    SetUp();
    c.change(p, context.noise);
    EXPECT_EQ(report(), "\r\nQA/QC:\r\n" + c.lines + kBackground) << c.what;
  }
}

TEST_F(QaFindingsTest, ScanSetsSolventAndBleedAfterTheBackground) {
  p.auto_mz_range = 0;
  p.scan_set_count = 3;
  // The run lasts 1000 x 0.02 = 20 min. The third set ends at 99 min, beyond that, and so is
  // written as "until end" instead of with a time.
  p.scan_count = 1000;
  p.scan_interval = 0.02;
  p.scan_sets.sets[0] = {35, 300, 0, 0, 5, {}};
  p.scan_sets.sets[1] = {40, 350, 0, 5, 12.5, {}};
  p.scan_sets.sets[2] = {45, 400, 0, 12.5, 99, {}};
  p.solvent_tailing_mz = 44;
  p.first_retention_time = 1.5;
  p.column_bleed_mz = 207;
  context.noise.bleed_level_start = 2;
  context.noise.bleed_level_end = 30;
  // Time 0 means the level was passed before the run and -1 that it was never reached. Of the
  // leading zeros just the last is written (S/N=100), and of the trailing -1 entries just the
  // first (S/N=10); the levels between, 50 and 20, get their times.
  const double times[kTailingLevels] = {0, 0, 0, 0, 2.5, 3.25, -1, -1, -1, -1};
  std::copy(std::begin(times), std::end(times), context.noise.tailing_times);
  EXPECT_EQ(report(), std::string("\r\nQA/QC:\r\n") + kBackground +
                          "From start of run until 5.00 min, m/z scanned from 35 to 300\r\n"
                          "From 5.00 until 12.50 min, m/z scanned from 40 to 350\r\n"
                          "From 12.50 until end, m/z scanned from 45 to 400\r\n"
                          "Solvent Tailing (m/z 44). Run begins at 1.50 min. Solvent falls "
                          "below:\r\n"
                          "  S/N=100 before run\r\n  S/N=50 at 2.50 min.\r\n"
                          "  S/N=20 at 3.25 min.\r\n  S/N=10 never\r\n"
                          "Column Bleed (m/z 207):\r\n  median low RT S/N=2, high RT S/N=30\r\n");
}

TEST_F(QaFindingsTest, SolventLevelsAllBeforeRunOrAllNever) {
  p.solvent_tailing_mz = 44;
  const std::string head =
      "Solvent Tailing (m/z 44). Run begins at 0.00 min. Solvent falls below:\r\n";
  // With zeros throughout, the last level, S/N=1, stands directly under the heading and the higher
  // ones are left out.
  std::fill(std::begin(context.noise.tailing_times), std::end(context.noise.tailing_times), 0.0);
  EXPECT_NE(report().find(head + "  S/N=1 before run\r\n"), std::string::npos);
  // With -1 throughout, the first level, S/N=1000, ends the list, which is why S/N=500 must not
  // appear below.
  std::fill(std::begin(context.noise.tailing_times), std::end(context.noise.tailing_times), -1.0);
  EXPECT_NE(report().find(head + "  S/N=1000 never\r\n"), std::string::npos);
  std::string text = report();
  EXPECT_EQ(text.find("S/N=500"), std::string::npos);
  // One set that outlasts the run.
  p.auto_mz_range = 0;
  // The run lasts 100 x 0.01 = 1 min and the set 5 min. A set that covers the run from its start
  // reads "until end of run", not "until end" as a later set does.
  p.scan_set_count = 1;
  p.scan_count = 100;
  p.scan_interval = 0.01;
  p.scan_sets.sets[0] = {35, 300, 0, 0, 5, {}};
  EXPECT_NE(report().find("From start of run until end of run, m/z scanned from 35 to 300\r\n"),
            std::string::npos);
}

}  // namespace
