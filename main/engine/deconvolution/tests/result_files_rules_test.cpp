// The component line of a hit-file block field by field in its reading order, and the library
// retention time's threshold in the hit lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/deconvolution/result_files.h"
#include "main/engine/peaks/tests/scan_rows_fixture.h"
#include "platform/testing/temp_dir.h"

namespace {

// A component whose every field of the block's component line has a value of its own, so that a
// field in the wrong place or format shows.
class HitBlockRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    c.apex_scan = 41;
    c.retention_time = 7.5;
    c.model_count = 2;
    c.model_mz[0] = 91;
    c.model_mz[1] = 105;
    c.signal_fraction = 0.5;
    c.model_abundance = 321;
    c.extension[0] = 3;
    c.extension[1] = 4;
    c.noise_level = 12.345;  // 1.2345 % of the largest abundance
    c.largest_abundance = 1000;
    c.signal_to_noise = 250.6;
    c.width = 4.25;
    c.width_flag = 1;
    c.tailing = 1.26;
    c.area = 0.25;
    c.left_extent = 2;
    c.right_extent = 3;
    for (int i = 0; i < 6; ++i) c.profile[i] = 10.0 * i;  // profile area 150
    c.entry_count = 1;
    c.mz[0] = 91;
    c.abundance[0] = 1000;
    key.kind = kModelIons;
    key.ion_count = 2;
    key.ions[0] = 91;
    key.ions[1] = 65;
    noise.total_abundance = 4000;
    list->hit_count = 2;
    list->hits[0].spectrum_clean_sum = 876.4;
    list->hits[0].library_index = 17;
    list->hits[0].net_factor = 91.4;
    list->hits[0].weighted_factor = 88;
    list->hits[0].simple_factor = 80;
    list->hits[0].reverse_factor = 95;
    params = rows.params;
    params.analysis_type = 1;
  }

  // The lines of the block written for the component, without their line ends.
  std::vector<std::string> block_lines() {
    std::string res = dir.file("RUN1.RES");
    std::remove(res.c_str());
    EXPECT_EQ(
        write_search_hits(res.c_str(), c, std::span<const SearchHit>(list->hits, list->hit_count),
                          rows.rows.data(), params, 7, key, noise),
        0);
    std::vector<std::string> lines;
    std::string text = dir.read("RUN1.RES");
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }

  testing_support::TempDir dir;
  ScanRowsFixture rows{120, 100};
  AnalysisParameters params;
  ResolvedComponent c;
  ModelPeak key;
  NoiseStatistics noise;
  std::unique_ptr<SearchHitList> list = std::make_unique<SearchHitList>();
};

// Readers take a tag's first occurrence, so the whole line and its order are fixed.
TEST_F(HitBlockRulesTest, ComponentLineFieldByField) {
  const std::string head = "|SC42|RT7.5000|MP91 m/z (105)|PC50%|MA321|CN7";
  const std::string body =
      "|EW3-4|MN1.2%|MX1000|TO876|NH2|AM1000|SN251|WD4.2 scans|TA1.3|RA0.250%|IS150|SA4000|XN10"
      "|FG0.457";
  struct Case {
    const char* what;
    double settle_area;
    double retention_index;
    std::string line;
  } cases[] = {
      {"settle area equal to the area", 0.25, 0, head + body},
      {"settle area above the area", 0.2501, 0, head + body + "|RB0.250%"},
      {"retention index after the number", 0, 1234.56, head + "|RI1234.6" + body},
      {"retention index 0 is none", 0, 0, head + body},
  };
  for (const Case& item : cases) {
    c.settle_area = item.settle_area;
    c.retention_index = item.retention_index;
    c.clean_fraction = 0.4567;  // the extracted spectrum's record rewrites it
    std::vector<std::string> lines = block_lines();
    ASSERT_GE(lines.size(), 2u) << item.what;
    EXPECT_EQ(lines[0], std::string(68, '*')) << item.what;
    EXPECT_EQ(lines[1], item.line) << item.what;
  }
}

// |ET and |XD stand in a hit line only for a library retention time above 0.001 minutes.
TEST_F(HitBlockRulesTest, LibraryRetentionTimeAboveAThousandthOfAMinute) {
  const std::string start = "|CO|LI17|FN91|FM88|Fm80|FR95|EI0.00|LT0|LO0|CC0|MO2: 91 65";
  const std::string terms = "|WF0.0|RC0.0|FP0.0|PU0.0|TF0.0|CS0.0|AP0.0|FC0.0";
  struct Case {
    double library_rt;
    const char* tags;
  } cases[] = {
      {0, ""},
      {0.001, ""},
      {0.0011, "|ET0.00|XD7.499"},
      {0.006, "|ET0.01|XD7.494"},
      {7.25, "|ET7.25|XD0.250"},
  };
  for (const Case& item : cases) {
    list->hits[0].library_retention_time = item.library_rt;
    std::vector<std::string> lines = block_lines();
    ASSERT_GE(lines.size(), 3u) << item.library_rt;
    EXPECT_EQ(lines[2], start + item.tags + terms) << item.library_rt;
  }
}

}  // namespace
