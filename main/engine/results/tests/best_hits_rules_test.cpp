// The deciding rules of the best hits on both sides of their limits: which of two hits of one
// compound stays, the TIC model's lower standing, neighbours that are one compound, and the quality
// marks of the listing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "main/engine/results/fin_listing.h"
#include "main/engine/results/tests/res_text_builder.h"
#include "main/engine/search/best_hits.h"
#include "platform/testing/temp_dir.h"

namespace {

using res_text::Block;
using res_text::Hit;

Block toluene_block(int number, double match, double integrated, bool tic) {
  Block b;
  b.number = number;
  b.scan = 10 * number;
  b.retention_time = 2.0 * number;
  b.integrated = integrated;
  if (tic) b.model = "TIC";
  Hit h;
  h.entry = 3;
  h.name = "Toluene";
  h.match = match;
  b.hits = {h};
  return b;
}

// The best hits of a hits file holding the blocks, read as the target pass reads them.
std::vector<BestHit> read_blocks(const std::vector<Block>& blocks, int multiple) {
  testing_support::TempDir dir;
  std::string path = dir.write("RUN1.RES", res_text::file_text(blocks));
  std::vector<BestHit> hits;
  std::FILE* res = std::fopen(path.c_str(), "rb");
  EXPECT_NE(res, nullptr);
  if (res == nullptr) return hits;
  read_best_hits(res, hits, 0, multiple);
  std::fclose(res);
  return hits;
}

// A second block naming the held compound replaces it: above 92 on both sides by a lead of more
// than 4, or within 4 with more than 2% more |IS, or by more than 0.5 with more than 1% more |IS
// (a new TIC model counting 1 less); otherwise by a higher match factor, or by more |IS within 0.5.
TEST(BestHitRulesTest, WhichOfTwoHitsOfOneCompoundStays) {
  struct Case {
    const char* what;
    double held_match, held_signal;
    bool held_tic;
    double new_match, new_signal;
    bool new_tic;
    int kept;  // component number
    double kept_match;
  } cases[] = {
      {"lead of 4 above 92 is not enough", 93, 1000, false, 97, 1000, false, 1, 93},
      {"lead of 5 above 92 wins", 93, 1000, false, 98, 1000, false, 2, 98},
      {"within 4, |IS 2.1% more", 96, 1000, false, 95, 1021, false, 2, 95},
      {"within 4, |IS 2.0% more", 96, 1000, false, 95, 1020, false, 1, 96},
      {"3 lower, twice the |IS", 97, 1000, false, 94, 2000, false, 2, 94},
      {"4 lower, twice the |IS", 98, 1000, false, 94, 2000, false, 1, 98},
      {"1 better, |IS 1.1% more", 94, 1000, false, 95, 1011, false, 2, 95},
      {"1 better, |IS 1.0% more", 94, 1000, false, 95, 1010, false, 1, 94},
      {"held at 92 is not above 92", 92, 1000, false, 95, 1000, false, 2, 95},
      {"new TIC model counts 1 less", 93, 1000, false, 98, 1000, true, 1, 93},
      {"new TIC model with a lead of 5 after its 1", 93, 1000, false, 99, 1000, true, 2, 98},
      {"below 92, better match wins", 80, 1000, false, 81, 900, false, 2, 81},
      {"below 92, equal match, more |IS", 80, 1000, false, 80, 1001, false, 2, 80},
      {"below 92, equal match and |IS", 80, 1000, false, 80, 1000, false, 1, 80},
      {"held TIC model stands 2 lower", 90, 1000, true, 89, 1000, false, 2, 89},
  };
  for (const Case& c : cases) {
    std::vector<BestHit> hits =
        read_blocks({toluene_block(1, c.held_match, c.held_signal, c.held_tic),
                     toluene_block(2, c.new_match, c.new_signal, c.new_tic)},
                    0);
    ASSERT_EQ(hits.size(), 1u) << c.what;
    EXPECT_NE(hits[0].component_line.find("|CN" + std::to_string(c.kept) + "|"), std::string::npos)
        << c.what;
    EXPECT_DOUBLE_EQ(hits[0].match_factor, c.kept_match) << c.what;
  }
}

// A new entry from a TIC-model block stands 2 lower, whether or not repeats are merged.
TEST(BestHitRulesTest, NewEntryOfATicModelStandsTwoLower) {
  struct Case {
    bool tic;
    int multiple;
    double match;
  } cases[] = {{false, 0, 90}, {true, 0, 88}, {false, 1, 90}, {true, 1, 88}};
  for (const Case& c : cases) {
    std::vector<BestHit> hits = read_blocks({toluene_block(1, 90, 1000, c.tic)}, c.multiple);
    ASSERT_EQ(hits.size(), 1u) << c.tic << c.multiple;
    EXPECT_EQ(hits[0].tic_model, c.tic ? 1 : 0);
    EXPECT_DOUBLE_EQ(hits[0].match_factor, c.match) << c.tic << c.multiple;
  }
}

// Neighbours of one slot and library entry at most 0.3 scan intervals apart are one compound; the
// later stays only when strictly better, a TIC model counting 2 less.
TEST(BestHitRulesTest, NeighboursWithinThreeTenthsOfAScanAreOneCompound) {
  constexpr double kInterval = 0.01;
  struct Case {
    const char* what;
    double later_rt;  // the earlier one is at 5.0
    double earlier_match, later_match;
    const char *earlier_model, *later_model;
    int later_entry;
    std::vector<double> kept_times;
  } cases[] = {
      {"0.29 intervals, equal", 5.0029, 80, 80, "91 m/z", "91 m/z", 3, {5.0}},
      {"0.31 intervals", 5.0031, 80, 80, "91 m/z", "91 m/z", 3, {5.0, 5.0031}},
      {"later better", 5.0029, 80, 81, "91 m/z", "91 m/z", 3, {5.0029}},
      {"later better but a TIC model", 5.0029, 80, 81, "91 m/z", "TIC", 3, {5.0}},
      {"earlier a TIC model", 5.0029, 80, 79, "TIC", "91 m/z", 3, {5.0029}},
      {"another library entry", 5.0029, 80, 80, "91 m/z", "91 m/z", 4, {5.0, 5.0029}},
  };
  auto best_hit = [](double rt, double match, const char* model, int entry) {
    BestHit hit;
    hit.retention_time = rt;
    hit.match_factor = match;
    hit.library_entry = entry;
    hit.component_line = std::string("|SC10|RT5.0000|MP") + model + "|PC50%";
    return hit;
  };
  for (const Case& c : cases) {
    std::vector<BestHit> hits = {best_hit(5.0, c.earlier_match, c.earlier_model, 3),
                                 best_hit(c.later_rt, c.later_match, c.later_model, c.later_entry)};
    merge_near_duplicates(hits, kInterval);
    std::vector<double> times;
    for (const BestHit& hit : hits) times.push_back(hit.retention_time);
    EXPECT_EQ(times, c.kept_times) << c.what;
  }
}

// "??? " below 60, "?? " below 70, "? " below 80 after the name line's |NA.
TEST(BestHitRulesTest, QualityMarkByMatchFactor) {
  const std::string name = "|CA108-88-3|FOC7H8|NAToluene";
  struct Case {
    std::string score_line;
    std::string name_line;
  } cases[] = {
      {"|CO|LI3|FN59|FM59", "|CA108-88-3|FOC7H8|NA??? Toluene"},
      {"|CO|LI3|FN60|FM59", "|CA108-88-3|FOC7H8|NA?? Toluene"},
      {"|CO|LI3|FN69|FM59", "|CA108-88-3|FOC7H8|NA?? Toluene"},
      {"|CO|LI3|FN70|FM59", "|CA108-88-3|FOC7H8|NA? Toluene"},
      {"|CO|LI3|FN79|FM59", "|CA108-88-3|FOC7H8|NA? Toluene"},
      {"|CO|LI3|FN80|FM59", name},
      {"|CO|LI3|FM59", name},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mark_hit_quality(name, c.score_line), c.name_line) << c.score_line;
  EXPECT_EQ(mark_hit_quality("|CA|FOC7H8", "|CO|LI3|FN10"), "|CA|FOC7H8");
}

}  // namespace
