// The target list and compound count of a .FIN file: best hits, hit counts, capacity, errors.
#include "main/results/reading/fin_targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/results/reading/result_texts.h"
#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// A .FIN head with `count` on its count line and one block a compound, `hits[k]` its "|Nh" (0:
// no field).
std::string fin_with_compounds(int count, const std::vector<int>& hits) {
  std::string text = "STATE:|W10|S12|TY0\r\nNOISE: K=1\r\nLAST: |EL1\r\n" + std::to_string(count) +
                     " Identified Compounds\r\n\r\n";
  // The blocks follow the size of `hits`, not `count`. A count of 3 with one entry in `hits`
  // therefore gives a text that promises three compounds but holds one block, which the
  // missing-blocks case relies on.
  for (std::size_t k = 0; k < hits.size(); ++k) {
    text += "************************\r\n|SC" + std::to_string(10 + k) + "|RT1.0";
    // Only 0 leaves the field out. A negative entry is written as it stands, so -4 gives "|Nh-4".
    if (hits[k] != 0) text += "|Nh" + std::to_string(hits[k]);
    text += "\r\n|CA1|NAcompound\r\n|CO|FN90\r\n";
  }
  return text;
}

TEST(FinTargets, PairsFollowBestOnlyHitCountsAndCapacity) {
  struct Case {
    const char* name;
    int count;
    std::vector<int> hits;
    int capacity;
    bool best_only;
    std::vector<TargetPair> expected;
  };
  // Two hits in each block, so a best-only list that wrongly followed the hit counts would hold 24
  // pairs instead of 12.
  const std::vector<int> twelve(12, 2);
  std::vector<TargetPair> best_twelve;
  for (int k = 0; k < 12; ++k) best_twelve.push_back({k, 0});
  const Case cases[] = {
      {"best only: one pair a compound", 12, twelve, kTargetListCapacity, true, best_twelve},
      {"hits by |Nh",
       3,
       {1, 3, 0},
       kTargetListCapacity,
       false,
       {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}}},
      {"|Nh below 1 counts one", 2, {-4, 2}, kTargetListCapacity, false, {{0, 0}, {1, 0}, {1, 1}}},
      {"no identified compounds", 0, {}, kTargetListCapacity, false, {}},
      {"capacity less one", 12, twelve, 5, true, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"capacity cuts a compound's hits", 2, {3, 3}, 3, false, {{0, 0}, {0, 1}}},
      {"blocks missing: one hit each",
       3,
       {2},
       kTargetListCapacity,
       false,
       {{0, 0}, {0, 1}, {1, 0}, {2, 0}}},
  };
  const TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write("RUN.FIN", fin_with_compounds(c.count, c.hits));
    std::vector<TargetPair> list;
    // The answer is the number of pairs listed. One place of the capacity stays unused: capacity 5
    // gives four pairs, and capacity 3 stops after two hits of the first compound.
    EXPECT_EQ(list_fin_targets(path, list, c.capacity, c.best_only),
              static_cast<int>(c.expected.size()));
    EXPECT_EQ(list, c.expected);
    // The count comes from the count line alone, so neither the capacity nor missing blocks change
    // it.
    EXPECT_EQ(count_fin_compounds(path), c.count);
  }
}

TEST(FinTargets, MissingFileAndMissingCountLine) {
  const TempDir dir;
  // The list starts with an entry so that the check for an empty list proves that a failed read
  // clears it.
  std::vector<TargetPair> list{{1, 1}};
  EXPECT_EQ(list_fin_targets(dir.file("NONE.FIN"), list, kTargetListCapacity, false),
            kResultNotReadable);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(count_fin_compounds(dir.file("NONE.FIN")), kResultNotReadable);
  EXPECT_EQ(count_fin_compounds(dir.path()), kResultNotReadable) << "a folder is no result";
  // The count line must be among the first 10 lines.
  std::string late;
  for (int n = 0; n < 10; ++n) late += "line\r\n";
  const std::string path = dir.write("LATE.FIN", late + "5 Identified Compounds\r\n");
  EXPECT_EQ(count_fin_compounds(path), 0);
  EXPECT_EQ(list_fin_targets(path, list, kTargetListCapacity, true), 0);
  EXPECT_EQ(count_fin_compounds(dir.write("NEG.FIN", "-3 Identified Compounds\r\n")), 0);
}

}  // namespace
