// Our rule libraries in the built program folder classify typical spectra.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/engine/classification/reference_spectra.h"
#include "main/engine/classification/rule_classes.h"
#include "platform/testing/built_program.h"

namespace {

// Feeds hand-written and reference spectra to classify_cw_spectrum together with the built program
// folder and compares the returned class with the expected one, skipping the test when no folder
// is found.
TEST(RuleLibrariesTest, TypicalSpectraGetTheirClass) {
  const std::optional<std::string> folder = testing_support::built_program_folder();
  if (!folder) GTEST_SKIP() << "no program folder";
  struct Case {
    const char* what;
    // Peaks are {m/z, abundance} pairs. The alkane's 43, 57, 71, 85, 99 and the alkene's 41, 55,
    // 69, 83 each climb by 14, one CH2 unit, with the alkene series two lower.
    std::vector<ScaledPeak> spectrum;
    int expected;
  } cases[] = {
      {"alkane",
       {{29, 300}, {41, 400}, {43, 999}, {57, 800}, {71, 500}, {85, 300}, {99, 150}},
       kSaturatedClass},
      {"alkene", {{39, 200}, {41, 999}, {55, 800}, {69, 500}, {83, 300}}, kUnsaturatedClass},
      {"benzene", *reference_spectrum(78), kAromaticClass},
      {"naphthalene", *reference_spectrum(128), kAromaticClass},
      {"base peak 98", *reference_spectrum(98), 3},
      {"single peak", {{100, 999}}, 0},
  };
  for (const Case& c : cases) {
    std::vector<int> mz;
    std::vector<float> abundance;
    // The classifier takes parallel arrays, so index i must mean the same peak in both.
    for (const ScaledPeak& p : c.spectrum) {
      mz.push_back(p.mz);
      abundance.push_back(static_cast<float>(p.abundance));
    }
    RuleClassResult results[kRuleClassCount];
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch.
    EXPECT_EQ(classify_cw_spectrum(mz.data(), abundance.data(), nullptr,
                                   static_cast<int>(mz.size()), results, folder->c_str()),
              c.expected)
        << c.what;
  }
}

}  // namespace
