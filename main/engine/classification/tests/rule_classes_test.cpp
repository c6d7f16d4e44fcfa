// The rule record's layout, the raw score of a rule, the class scales and the class decision with
// rule libraries written by the record writer.
#include "main/engine/classification/rule_classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// Parallel arrays, because make_rule_spectrum and classify_cw_spectrum take a pointer to the
// masses, a pointer to the abundances and one shared count. Both vectors must therefore keep the
// same length.
struct Peaks {
  std::vector<int> mz;
  std::vector<float> abundance;
};

Peaks peaks_of(const std::vector<ScaledPeak>& list) {
  Peaks p;
  for (const ScaledPeak& peak : list) {
    p.mz.push_back(peak.mz);
    p.abundance.push_back(static_cast<float>(peak.abundance));
  }
  return p;
}

// Passes no exclusion flags, so every listed peak takes part. The scaling runs again on these
// values; a list whose largest peak is already 999 keeps its numbers, which the expected scores
// below rely on.
RuleSpectrum rule_spectrum(const std::vector<ScaledPeak>& list) {
  const Peaks p = peaks_of(list);
  return make_rule_spectrum(p.mz.data(), p.abundance.data(), nullptr,
                            static_cast<int>(p.mz.size()));
}

// Builds a rule from m/z and weight pairs, leaving everything else at its default. The index is
// the distance from kRuleFirstMz, so each m/z must fall inside the rule's 400 weights; nothing
// here checks it.
RuleRecord weighted(std::initializer_list<std::pair<int, int>> weights) {
  RuleRecord rule;
  for (const auto& [mz, w] : weights) rule.weights[mz - kRuleFirstMz] = w;
  return rule;
}

// Writes both libraries into `dir`: the given rules first, the rest empty rules.
void write_libraries(const TempDir& dir, std::vector<RuleRecord> agents,
                     std::vector<RuleRecord> hydrocarbons) {
  // Padding to the full count matters, since a library one record short ends the decision with an
  // error code. A longer list would be cut.
  agents.resize(kAgentRuleCount);
  hydrocarbons.resize(kHydrocarbonRuleCount);
  // ASSERT_TRUE returns from this helper only, so a test goes on after a failed write and then
  // fails in its own checks.
  ASSERT_TRUE(write_rule_library(dir.file("cw_rule.lib"), agents));
  ASSERT_TRUE(write_rule_library(dir.file("hc_rule.lib"), hydrocarbons));
}

// Returns the class number, 0 for no class, or the code of a library fault. `results` may be null;
// otherwise it needs room for kRuleClassCount entries, with class n at index n - 1.
int classify(const TempDir& dir, const std::vector<ScaledPeak>& list, RuleClassResult* results) {
  const Peaks p = peaks_of(list);
  return classify_cw_spectrum(p.mz.data(), p.abundance.data(), nullptr,
                              static_cast<int>(p.mz.size()), results, dir.path().c_str());
}

TEST(RuleRecordTest, RecordRoundTripsAndKeepsItsByteLayout) {
  RuleRecord r;
  r.status = -3;
  r.upper_limit = 300;
  r.weights[0] = 70000;
  r.weights[399] = -5;
  r.range_checks[1] = {1, 65000, -1};
  r.m_plus_2_checks[2] = {-1, 1, 40};
  r.list_a = {57, 71, 85};
  r.list_b[9] = 424;
  r.list_a_length = 3;
  r.list_b_length = 10;
  // Offsets follow from the field sizes: 4 bytes of status and limit, 400 weights of 4 bytes up to
  // 1604, 400 range checks of 6 bytes up to 4004, 400 M+2 checks of 6 bytes up to 6404, then the
  // two lists and their lengths. M+2 check 2 is thus at 4004 + 2 * 6 = 4016.
  const RuleRecordBytes b = encode_rule_record(r);
  struct Case {
    int offset;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {0, {0xfd, 0xff, 0x2c, 0x01}},                 // status, upper limit
      {4, {0x70, 0x11, 0x01, 0x00}},                 // W[0] = 70000
      {1600, {0xfb, 0xff, 0xff, 0xff}},              // W[399] = -5
      {1610, {0x01, 0x00, 0xe8, 0xfd, 0xff, 0xff}},  // range check of m/z 26
      {4016, {0xff, 0xff, 0x01, 0x00, 0x28, 0x00}},  // M+2 check of m/z 27
      {6404, {57, 0, 71, 0, 85, 0}},
      {6442, {0xa8, 0x01, 0x03, 0x00, 0x0a, 0x00}},  // list B's last entry, both lengths
  };
  for (const Case& c : cases)
    for (std::size_t k = 0; k < c.bytes.size(); ++k)
      EXPECT_EQ(b[c.offset + k], c.bytes[k]) << c.offset + k;
  // Comparing the re-encoded bytes covers all encoded fields at once, without needing an equality
  // operator on the record.
  const RuleRecordBytes again = encode_rule_record(decode_rule_record(b));
  EXPECT_EQ(again, b);
  const RuleRecord back = decode_rule_record(b);
  // 65000 does not fit a signed 16-bit number, so the threshold must be read back unsigned, while
  // the status next must keep its sign.
  EXPECT_EQ(back.range_checks[1].threshold, 65000);
  EXPECT_EQ(back.status, -3);
  EXPECT_EQ(back.list_b[9], 424);
}

// Each step is tried at its last raw score and the one after it. The scales are not parallel: a
// raw 75 is worth 20 for an agent but 25 for a hydrocarbon, while 225 is worth 93 against 30.
TEST(RuleClassesTest, ScaleBoundaries) {
  struct Case {
    int raw;
    int agent;
    int hydrocarbon;
  } cases[] = {
      {-5, 0, 0},     {0, 0, 0},      {1, 20, 15},    {50, 20, 15},  {51, 20, 25},   {100, 20, 25},
      {101, 50, 25},  {150, 50, 25},  {151, 50, 30},  {200, 50, 30}, {201, 93, 30},  {250, 93, 30},
      {251, 93, 60},  {300, 93, 60},  {301, 95, 80},  {400, 95, 80}, {401, 100, 83}, {500, 100, 83},
      {501, 100, 91}, {600, 100, 91}, {601, 100, 96},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(agent_class_score(c.raw), c.agent) << c.raw;
    EXPECT_EQ(hydrocarbon_class_score(c.raw), c.hydrocarbon) << c.raw;
  }
}

TEST(RuleClassesTest, RawScoreTermsAndChecks) {
  // The rule is taken by value, so each case changes its own copy and can be written inline in the
  // table.
  auto with_check = [](RuleRecord r, int mz, RuleRangeCheck check) {
    r.range_checks[mz - kRuleFirstMz] = check;
    return r;
  };
  auto with_m2 = [](RuleRecord r, int mz, RuleMPlus2Check check) {
    r.m_plus_2_checks[mz - kRuleFirstMz] = check;
    return r;
  };
  RuleRecord list_a = weighted({});
  list_a.list_a = {100};
  list_a.list_a_length = 1;
  RuleRecord list_b = weighted({});
  list_b.list_b = {70};
  list_b.list_b_length = 1;
  // Both weights lie above the only peak, m/z 100, but within the upper limit of 200, so the rule
  // still expects these peaks and their absence costs 10 * (3 + 4) = 70.
  RuleRecord limited = weighted({{120, 3}, {130, 4}});
  limited.upper_limit = 200;
  // A weighted term adds the weight and a tenth of the peak, then takes off their distance and its
  // steps: weight 74 against 999 gives 74 + 99 - 25 - 10 = 138. A peak of 9 would have a tenth of
  // 0 but counts as 1. Divisions drop the fraction, so the term of -178 at m/z 45 becomes -17.
  struct Case {
    const char* what;
    RuleRecord rule;
    std::vector<ScaledPeak> spectrum;
    int raw;
  } cases[] = {
      {"exact weight doubles", weighted({{60, 75}}), {{60, 750}, {100, 999}}, 150},
      {"off by 25", weighted({{100, 74}}), {{100, 999}}, 74 + 99 - 25 - 10},
      {"off by 95", weighted({{100, 4}}), {{100, 999}}, 4 + 99 - 95 - 380},
      {"weak peak counts 1", weighted({{60, 1}}), {{60, 9}, {100, 999}}, 1 + 1},
      {"missing below 41 costs nothing", weighted({{40, 30}}), {{100, 999}}, 0},
      {"missing from 41 on", weighted({{60, 30}}), {{100, 999}}, 30 - 30 - 10},
      {"negative term below 50 a tenth",
       weighted({{45, 90}}),
       {{45, 9}, {100, 999}},
       (90 + 1 - 89 - 100 - 50 - 20 - 10) / 10},
      {"unweighted peak", weighted({{100, -2}}), {{100, 999}}, -198},
      {"missing-peak penalty", limited, {{100, 999}}, -10 * (3 + 4)},
      {"at most", with_check(weighted({}), 100, {1, 599, kCheckAtMost}), {{100, 999}}, -300},
      {"at most under 60", with_check(weighted({}), 50, {1, 899, kCheckAtMost}), {{50, 999}}, -50},
      {"at least missing",
       with_check(weighted({}), 40, {1, 100, kCheckAtLeastPenalised}),
       {{40, 0}, {100, 999}},
       -(200 + 0) / 3},
      {"at least missing, penalised",
       with_check(weighted({}), 80, {1, 100, kCheckAtLeastPenalised}),
       {{100, 999}},
       -(200 + 300)},
      {"at least, plain",
       with_check(weighted({}), 80, {1, 100, kCheckAtLeast}),
       {{100, 999}},
       -200},
      {"check above highest m/z unused",
       with_check(weighted({}), 120, {1, 100, kCheckAtLeast}),
       {{100, 999}},
       0},
      {"m+2 outgrows m", with_m2(weighted({}), 98, {1, 1, 499}), {{98, 500}, {100, 999}}, -300},
      {"m+2 slightly", with_m2(weighted({}), 98, {1, 1, 998}), {{98, 900}, {100, 999}}, -99},
      {"m outgrows m+2", with_m2(weighted({}), 100, {-1, 1, 998}), {{100, 999}, {102, 900}}, -99},
      {"at most 300", with_m2(weighted({}), 100, {-1, 1, 998}), {{100, 999}}, -300},
      {"list A all strong", list_a, {{100, 999}}, -300},
      {"list A weak", list_a, {{60, 999}, {100, 10}}, -37},
      {"list B none present", list_b, {{100, 999}}, -300},
      {"list B present", list_b, {{70, 999}, {100, 999}}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rule_raw_score(c.rule, rule_spectrum(c.spectrum)), c.raw) << c.what;
}

// Every tier of the distance penalty on both sides of its step: the weight at m/z 100 lies d below
// the peak's tenth (99), so the term is W + 99 - (d + the steps d has passed).
TEST(RuleClassesTest, DistancePenaltyStepsAtEachTier) {
  // The steps add up, so a single unit can cost far more than itself: d = 90 gives 9 + 99 - 270 =
  // -162, and d = 91 gives 8 + 99 - 471 = -364.
  struct Case {
    int d;
    int raw;
  } cases[] = {
      {20, 79 + 99 - 20},
      {21, 78 + 99 - (21 + 10)},
      {40, 59 + 99 - (40 + 10)},
      {41, 58 + 99 - (41 + 20 + 10)},
      {60, 39 + 99 - (60 + 20 + 10)},
      {61, 38 + 99 - (61 + 50 + 20 + 10)},
      {80, 19 + 99 - (80 + 50 + 20 + 10)},
      {81, 18 + 99 - (81 + 100 + 50 + 20 + 10)},
      {90, 9 + 99 - (90 + 100 + 50 + 20 + 10)},
      {91, 8 + 99 - (91 + 200 + 100 + 50 + 20 + 10)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rule_raw_score(weighted({{100, 99 - c.d}}), rule_spectrum({{100, 999}})), c.raw)
        << c.d;
}

// A missing peak under an at-least check of 151 costs 302, divided by 5 up to m/z 29, by 3 below
// m/z 45, by 2 below m/z 60 and not at all from m/z 60 on (whole-number division).
TEST(RuleClassesTest, RangeCheckCostIsDividedByItsMass) {
  // 302 is not divisible by 5 or 3, so the cases also show the rounding towards zero: 302 / 5
  // gives 60 and 302 / 3 gives 100.
  struct Case {
    int mz;
    int raw;
  } cases[] = {{25, -60},  {29, -60},  {30, -100}, {44, -100},
               {45, -151}, {59, -151}, {60, -302}, {99, -302}};
  for (const Case& c : cases) {
    RuleRecord rule;
    // The plain check keeps the additional penalty for a missing peak out of the sum. The peak at
    // m/z 100 lies above all tested masses, because a check above the highest m/z is not used.
    rule.range_checks[c.mz - kRuleFirstMz] = {1, 151, kCheckAtLeast};
    EXPECT_EQ(rule_raw_score(rule, rule_spectrum({{100, 999}})), c.raw) << c.mz;
  }
}

// 100 of the 900 peaks are tiny, which leaves exactly the 800 that are kept. The falling input
// order shows that the result is sorted by mass and not merely cut.
TEST(RuleClassesTest, LongSpectrumKeepsItsLargestPeaksInMassOrder) {
  std::vector<int> mz;
  std::vector<float> abundance;
  for (int k = 0; k < 900; ++k) {
    mz.push_back(2000 - k);                                             // falling m/z
    abundance.push_back(static_cast<float>(k % 9 == 0 ? 1 : 100 + k));  // every ninth tiny
  }
  const RuleSpectrum s = make_rule_spectrum(mz.data(), abundance.data(), nullptr, 900);
  ASSERT_EQ(s.peaks.size(), 800u);
  for (std::size_t k = 1; k < s.peaks.size(); ++k) EXPECT_LT(s.peaks[k - 1].mz, s.peaks[k].mz);
  // 2000 - mz gives back the loop's k, so a multiple of 9 here would be one of the tiny peaks.
  for (const ScaledPeak& p : s.peaks) EXPECT_NE((2000 - p.mz) % 9, 0) << p.mz;
  // The last k, 899, is not a multiple of 9 and so has the largest abundance, 999.
  EXPECT_EQ(s.base_peak, 2000 - 899);
}

TEST(RuleClassesTest, ExcludedPeaksAreLeftOutOfTheScaling) {
  const int mz[] = {60, 100};
  const float abundance[] = {500, 1000};
  const int excluded[] = {0, 1};
  // The excluded peak is the larger one: had it taken part in the scaling, m/z 60 would come out
  // near 499 instead of 999.
  const RuleSpectrum s = make_rule_spectrum(mz, abundance, excluded, 2);
  ASSERT_EQ(s.peaks.size(), 1u);
  EXPECT_EQ(s.base_peak, 60);
  EXPECT_EQ(s.at(60), 999);
}

// Rounding in the scaling must not turn the largest peak into 998, and 3e38 is so near the float
// limit that multiplying it by 999 in float would overflow. Half the largest gives 499.5, cut to
// 499.
TEST(RuleClassesTest, LargestPeakOfAnySizeScalesTo999AndIsTheBasePeak) {
  for (float largest : {1.0f, 16794.0f, 16795.0f, 16796.0f, 16799.0f, 3e38f}) {
    const int mz[] = {57, 82};
    const float abundance[] = {largest / 2, largest};
    const RuleSpectrum s = make_rule_spectrum(mz, abundance, nullptr, 2);
    EXPECT_EQ(s.at(82), 999) << largest;
    EXPECT_EQ(s.base_peak, 82) << largest;
    EXPECT_EQ(s.at(57), 499) << largest;
  }
}

// The hydrocarbon has the higher raw score, 99 + 99 = 198 against 75 + 75 = 150, yet class 1 wins:
// the two kinds are compared by class score, 50 against 30.
TEST(RuleClassesTest, AgentScoreOf150BeatsAHydrocarbonOf30) {
  TempDir dir;
  write_libraries(dir, {weighted({{60, 75}})}, {weighted({{100, 99}})});
  RuleClassResult results[kRuleClassCount];
  EXPECT_EQ(classify(dir, {{60, 750}, {100, 999}}, results), 1);
  EXPECT_EQ(results[0].raw_score, 150);
  EXPECT_EQ(results[0].class_score, 50);
  EXPECT_EQ(results[kSaturatedClass - 1].raw_score, 198);
  EXPECT_EQ(results[kSaturatedClass - 1].class_score, 30);
  // Without the agent rule the hydrocarbon wins.
  write_libraries(dir, {}, {weighted({{100, 99}})});
  // Both calls use the same folder, so the libraries must be read anew on each call; rules kept
  // from the first one would give class 1 again.
  EXPECT_EQ(classify(dir, {{60, 750}, {100, 999}}, results), kSaturatedClass);
}

TEST(RuleClassesTest, BasePeak82MatchingItsReferenceIsClass1) {
  TempDir dir;
  write_libraries(dir, {}, {});
  // A copy, so lowering a peak leaves the shared reference table as it is. With empty rules in
  // both libraries, class 1 can only come from the reference.
  std::vector<ScaledPeak> spectrum = *reference_spectrum(82);
  for (ScaledPeak& p : spectrum)
    if (p.mz == 67) p.abundance -= 100;  // score 900
  RuleClassResult results[kRuleClassCount];
  EXPECT_EQ(classify(dir, spectrum, results), 1);
  EXPECT_EQ(results[0].raw_score, 900);
  EXPECT_EQ(results[0].class_score, 90);
  // This comes on top of the 100 already taken off, so the peak is now 201 below its reference.
  for (ScaledPeak& p : spectrum)
    if (p.mz == 67) p.abundance -= 101;  // score 799: no class
  EXPECT_EQ(classify(dir, spectrum, results), 0);
}

TEST(RuleClassesTest, UnsaturatedRules5To14LoseToAStrongMz31) {
  struct Case {
    int rule;
    int with_31;
    int without_31;
  } cases[] = {{4, kSaturatedClass, kSaturatedClass},
               {5, 0, kUnsaturatedClass},
               {14, 0, kUnsaturatedClass},
               {15, kUnsaturatedClass, kUnsaturatedClass}};
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<RuleRecord> hydrocarbons(kHydrocarbonRuleCount);
    // Rule numbers in the table start at 1. The single weight gives 198, far less than the loss of
    // 50 per unit for a peak of 500 at m/z 31, so rules 5 to 14 end without a class.
    hydrocarbons[c.rule - 1] = weighted({{100, 99}});
    write_libraries(dir, {}, hydrocarbons);
    EXPECT_EQ(classify(dir, {{31, 500}, {100, 999}}, nullptr), c.with_31) << c.rule;
    EXPECT_EQ(classify(dir, {{100, 999}}, nullptr), c.without_31) << c.rule;
  }
}

// Five matched peaks of m/z 50 to 90 give a hydrocarbon rule 5 x 198; rules 5 to 14 then lose 50
// per unit of scaled abundance at m/z 31 and at m/z 36. Base peak 90 has no reference spectrum and
// lies below the aromatic patterns, so the hydrocarbon kind decides.
TEST(RuleClassesTest, UnsaturatedRulesLoseFiftyPerUnitAtMz31And36) {
  struct Case {
    int rule;
    int at_31;
    int at_36;
    int kind;
    int raw;
    int class_score;
  } cases[] = {
      {4, 5, 4, kSaturatedClass, 990, 96},          {5, 5, 4, kUnsaturatedClass, 990 - 450, 91},
      {14, 5, 4, kUnsaturatedClass, 990 - 450, 91}, {15, 5, 4, kUnsaturatedClass, 990, 96},
      {5, 5, 0, kUnsaturatedClass, 990 - 250, 96},  {5, 0, 4, kUnsaturatedClass, 990 - 200, 96},
      {5, 0, 0, kUnsaturatedClass, 990, 96},
  };
  for (const Case& c : cases) {
    // Rule and abundances are packed into one number to tell the rows apart in a failure: rule 14
    // with 5 and 4 traces as 1454.
    SCOPED_TRACE(c.rule * 100 + c.at_31 * 10 + c.at_36);
    TempDir dir;
    std::vector<RuleRecord> hydrocarbons(kHydrocarbonRuleCount);
    hydrocarbons[c.rule - 1] = weighted({{50, 99}, {60, 99}, {70, 99}, {80, 99}, {90, 99}});
    write_libraries(dir, {}, hydrocarbons);
    std::vector<ScaledPeak> spectrum = {{50, 999}, {60, 999}, {70, 999}, {80, 999}, {90, 999}};
    // m/z 36 goes in front first and m/z 31 before it, which keeps the list in rising mass order.
    if (c.at_36 > 0) spectrum.insert(spectrum.begin(), {36, c.at_36});
    if (c.at_31 > 0) spectrum.insert(spectrum.begin(), {31, c.at_31});
    RuleClassResult results[kRuleClassCount];
    EXPECT_EQ(classify(dir, spectrum, results), c.kind);
    EXPECT_EQ(results[c.kind - 1].raw_score, c.raw);
    EXPECT_EQ(results[c.kind - 1].class_score, c.class_score);
  }
}

// The reference of base peak 82 less 200 (m/z 67 at 247) scores 800: no class; less 199 scores
// 801: class 1 with class score 20.
TEST(RuleClassesTest, ReferenceScoreMustExceed800) {
  // A reference score that is too low is not recorded either: at 800 the raw score of class 1
  // stays 0.
  struct Case {
    int at_67;
    int reference_score;
    int class_number;
    int raw;  // of class 1
    int class_score;
  } cases[] = {{447 - 200, 800, 0, 0, 0}, {447 - 199, 801, 1, 801, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at_67);
    TempDir dir;
    write_libraries(dir, {}, {});
    std::vector<ScaledPeak> spectrum = *reference_spectrum(82);
    for (ScaledPeak& p : spectrum)
      if (p.mz == 67) p.abundance = c.at_67;
    // Confirms that the changed peak really lands on the intended side of the boundary before the
    // class decision is judged.
    ASSERT_EQ(reference_spectrum_score(spectrum, 82), c.reference_score);
    RuleClassResult results[kRuleClassCount];
    EXPECT_EQ(classify(dir, spectrum, results), c.class_number);
    EXPECT_EQ(results[0].raw_score, c.raw);
    EXPECT_EQ(results[0].class_score, c.class_score);
  }
}

TEST(RuleClassesTest, LibraryFaultsEndTheDecisionWithTheirCode) {
  TempDir dir;
  std::vector<RuleRecord> agents(kAgentRuleCount);
  // A negative status in any agent rule read is handed back as the result of the whole decision,
  // here from the third rule.
  agents[2].status = -9;
  write_libraries(dir, agents, {});
  EXPECT_EQ(classify(dir, {{100, 999}}, nullptr), -9);

  // Sound agent rules replace the faulty ones first; otherwise -9 would come back again before the
  // short hydrocarbon library mattered.
  write_libraries(dir, {}, {});
  std::vector<RuleRecord> short_library(kHydrocarbonRuleCount - 1);
  ASSERT_TRUE(write_rule_library(dir.file("hc_rule.lib"), short_library));
  EXPECT_EQ(classify(dir, {{100, 999}}, nullptr), kRuleRecordUnreadable);

  TempDir no_hydrocarbons;
  ASSERT_TRUE(write_rule_library(no_hydrocarbons.file("cw_rule.lib"),
                                 std::vector<RuleRecord>(kAgentRuleCount)));
  EXPECT_EQ(classify(no_hydrocarbons, {{100, 999}}, nullptr), kRuleNoHydrocarbonLib);

  // With neither library in the folder, the code for the agent library is returned, not
  // kRuleNoHydrocarbonLib.
  TempDir empty;
  EXPECT_EQ(classify(empty, {{100, 999}}, nullptr), kRuleNoMemory);
}

TEST(RuleClassesTest, ClassLabelsFollowTheirNumber) {
  EXPECT_STREQ(rule_class_label(28), "Aromatic");
  EXPECT_STREQ(rule_class_label(11), "(1A3)S-Di-iso-propyl-amino-ethyl alkyl-phos-phono-thiate");
  // Numbers on either side of 1 to 28 give a null pointer, so a caller must test for it before
  // printing, also for 0, the result for no class.
  EXPECT_EQ(rule_class_label(0), nullptr);
  EXPECT_EQ(rule_class_label(29), nullptr);
}

}  // namespace
