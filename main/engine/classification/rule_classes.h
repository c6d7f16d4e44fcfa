// The rule-library classes of a component spectrum: organophosphorus families, saturated and
// unsaturated hydrocarbons and aromatics, from two rule libraries and the reference spectra.
#pragma once

#include <cstdint>
#include <vector>

#include "main/engine/classification/reference_spectra.h"
#include "main/engine/classification/rule_record.h"

constexpr int kRuleClassCount = 28;        // 25 families, two hydrocarbon kinds, aromatics
constexpr int kAgentRuleCount = 25;        // rules of "cw_rule.lib"
constexpr int kHydrocarbonRuleCount = 16;  // rules of "hc_rule.lib"
constexpr int kRuleSpectrumPeaks = 800;    // a longer spectrum keeps its 800 largest peaks
constexpr int kSaturatedClass = 26;
constexpr int kUnsaturatedClass = 27;
constexpr int kAromaticClass = 28;

// Answers of classify_cw_spectrum besides the class.
constexpr int kRuleNoMemory = -7;          // no memory, or "cw_rule.lib" cannot be opened
constexpr int kRuleNoHydrocarbonLib = -6;  // "hc_rule.lib" cannot be opened
constexpr int kRuleRecordUnreadable = -4;  // a rule record cannot be read

struct RuleClassResult {
  std::int32_t raw_score = 0;
  std::int16_t class_score = 0;
};

// The spectrum as the rules see it: peaks scaled to 999 of the largest, in m/z order.
struct RuleSpectrum {
  std::vector<ScaledPeak> peaks;
  int base_peak = 0;                      // the last peak scaled above 998
  int highest_mz = 0;                     // of the peaks kept
  std::int32_t by_mz[kRuleMzCount] = {};  // abundance by m/z 25 to 424

  // The scaled abundance at m/z `mz`; 0 outside m/z 25 to 424.
  int at(int mz) const {
    const int i = mz - kRuleFirstMz;
    return i >= 0 && i < kRuleMzCount ? by_mz[i] : 0;
  }
};

// The peaks without an exclusion flag (null: none excluded), cut to the 800 largest, scaled.
RuleSpectrum make_rule_spectrum(const int* mz, const float* abundance, const int* excluded,
                                int count);

int rule_raw_score(const RuleRecord& rule, const RuleSpectrum& spectrum);
int agent_class_score(int raw_score);
int hydrocarbon_class_score(int raw_score);

// "1.(1A1)Alkyl ..." for class 1 to 28; null otherwise.
const char* rule_class_name(int class_number);
// The name after its leading number and point, as written into a component file.
const char* rule_class_label(int class_number);

// The class number 1 to 28, 0 for none, or a negative code; `results` (28 entries, or null) takes
// each class's raw and class score. The rule libraries lie in `rule_folder`.
int classify_cw_spectrum(const int* mz, const float* abundance, const int* excluded, int count,
                         RuleClassResult* results, const char* rule_folder);
