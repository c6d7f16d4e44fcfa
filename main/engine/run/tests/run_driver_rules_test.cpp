// The scan walk of a run on both sides of its rules: the scans a scan range walks, the models
// before the range that are dropped, and progress sent only when the whole percent changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/core/testing/example_run.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "main/engine/run/run_driver.h"

namespace {

constexpr int kScans = 200;
constexpr int kWidth = 12;

// Three compounds over a background of 20 counts, apexes at scans 80, 115 and 140.
const std::vector<ExampleCompound> kCompounds = {
    {"Early", {{91, 999}, {92, 620}, {65, 110}, {63, 60}}, 80, 2e5},
    {"Inside", {{43, 999}, {58, 560}, {100, 120}, {71, 90}}, 115, 2e5},
    {"Late", {{112, 999}, {77, 460}, {114, 320}, {51, 150}}, 140, 2e5},
};

using Progress = std::vector<std::pair<int, std::string>>;

int record_progress(ProgressUserValue user, int percent, const char* text) {
  reinterpret_cast<Progress*>(user)->emplace_back(percent, text);
  return 1;
}

// The apex scans (from 0) of the components of a .ELU text.
std::vector<int> component_scans(const std::string& elu) {
  std::vector<int> scans;
  const std::string tag = "NAME: |SC";
  for (std::size_t at = elu.find(tag); at != std::string::npos; at = elu.find(tag, at + 1))
    scans.push_back(std::atoi(elu.c_str() + at + tag.size()) - 1);
  return scans;
}

class RunWalkRules : public EngineFixture {
 protected:
  // Analyses a run of `scans` scans with the scan range of RANGE_LOW and RANGE_HI (none when 0):
  // the percents the scan loop sent.
  std::vector<int> analyse(int scans, int range_low, int range_high) {
    const std::string library = dir.write("targets.msl", example_library_text(kCompounds));
    std::string keys = "LIB=" + library + "\r\nLOMASS=40\r\nMXMASS=200\r\nHIGHMZAUTO=1\r\n" +
                       "PEAKWIDTH=" + std::to_string(kWidth) + "\r\n";
    if (range_low > 0)
      keys += "RANGE_LOW=" + std::to_string(range_low) +
              "\r\nRANGE_HI=" + std::to_string(range_high) + "\r\n";
    write_ini(keys);
    dir.write("RUN1.D/DATA.MS", example_data_file(kCompounds, {scans, 40, 199}));
    load_analysis_settings("DA-ZIDO PARMS");
    set_context_path(context().data_path, dir.file("RUN1.D/DATA.MS").c_str());
    context().data_file_type = 0;
    settings().preprocessing_needed = 1;
    // A range that an earlier run took from the INI stays in the settings.
    settings().scan_range_on = 0;
    Progress progress;
    context().progress_callback = record_progress;
    context().progress_user_value = reinterpret_cast<ProgressUserValue>(&progress);
    EXPECT_EQ(analyze_data_file(&context()), 0);
    context().progress_callback = nullptr;
    // The scan loop's progress carries the result path without its extension.
    const std::string text = dir.file("RUN1");
    std::vector<int> percents;
    for (const auto& [percent, what] : progress)
      if (what == text) percents.push_back(percent);
    return percents;
  }
};

TEST_F(RunWalkRules, AScanRangeWalksTwoWidthsAndTwoScansBeyondEitherEnd) {
  struct Case {
    const char* name;
    int scans;
    int range_low, range_high;
    int walked;  // scans of the walk: each sends its whole percent once
    int first_resolved, last_resolved;
  } cases[] = {
      // 74 to 156: models before scan 100 are dropped, those after 129 are never resolved
      {"range 100-130", kScans, 100, 130, 82, 100, 130},
      // 0 (not -16) to 66
      {"range 10-40", kScans, 10, 40, 66, 10, 40},
      // scans 0 to 226: 226 scans send the percents 0..99 once each
      {"no range", kScans, 0, 0, 226, 0, kScans},
      // scans 0 to 86, each with its own percent
      {"no range, 60 scans", 60, 0, 0, 86, 0, 60},
      // 74 to 226: a range beyond the last scan ends where the run without a range ends
      {"range 100-5000000", kScans, 100, 5'000'000, 152, 100, kScans},
      // a last scan beyond any run is no range
      {"range 100-2147483647", kScans, 100, 2'147'483'647, 226, 0, kScans},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> percents = analyse(c.scans, c.range_low, c.range_high);
    std::vector<int> expected;
    for (int i = 0; i < c.walked; ++i) {
      const int percent = i * 100 / c.walked;
      if (expected.empty() || expected.back() != percent) expected.push_back(percent);
    }
    EXPECT_EQ(percents, expected);
    const std::vector<int> scans = component_scans(dir.read("RUN1.ELU"));
    for (int scan : scans) {
      EXPECT_GE(scan, c.first_resolved);
      EXPECT_LE(scan, c.last_resolved);
    }
    for (const ExampleCompound& compound : kCompounds) {
      const bool inside =
          compound.apex_scan >= c.first_resolved && compound.apex_scan <= c.last_resolved;
      bool found = false;
      for (int scan : scans) found = found || std::abs(scan - compound.apex_scan) <= 1;
      EXPECT_EQ(found, inside) << compound.name;
    }
  }
}

}  // namespace
