// Writes our rule libraries "cw_rule.lib" and "hc_rule.lib" into the given folder: 25 empty
// family rules, and 16 hydrocarbon rules built from the ion series of alkyl and alkenyl ions.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "main/engine/classification/rule_classes.h"
#include "main/engine/classification/rule_record.h"

namespace {

// One hydrocarbon rule: the expected scaled abundances (0 to 999) of its ions. Rules 1-4 follow
// CnH2n+1 (43, 57, 71, ...), rules 5-16 CnH2n-1 (41, 55, 69, ...), CnH2n (42, 56, 70, ...) and
// CnH2n-3 (67, 81, 95, ...); they differ in where along the series the abundances peak.
struct HydrocarbonRule {
  std::vector<std::pair<int, int>> ions;
};

const HydrocarbonRule kHydrocarbonRules[kHydrocarbonRuleCount] = {
    // 1-4: saturated
    {{{43, 999}, {57, 700}, {71, 300}, {85, 150}, {99, 80}}},
    {{{43, 800}, {57, 999}, {71, 500}, {85, 250}, {99, 120}, {113, 60}}},
    {{{43, 999}, {57, 850}, {71, 550}, {85, 350}, {99, 200}, {113, 120}, {127, 80}, {141, 50}}},
    {{{43, 700}, {57, 999}, {71, 700}, {85, 450}, {99, 300}, {113, 200}, {127, 150}, {141, 100}}},
    // 5-10: CnH2n-1 with CnH2n beside it
    {{{41, 999}, {42, 150}, {55, 800}, {56, 200}, {69, 400}, {70, 100}, {83, 200}}},
    {{{41, 800}, {42, 120}, {55, 999}, {56, 250}, {69, 600}, {70, 150}, {83, 300}, {97, 150}}},
    {{{41, 700}, {55, 800}, {69, 999}, {70, 200}, {83, 500}, {97, 250}, {111, 120}}},
    {{{41, 600}, {55, 700}, {69, 800}, {83, 999}, {97, 500}, {111, 250}}},
    {{{41, 999}, {43, 300}, {55, 600}, {57, 200}, {69, 300}, {83, 150}}},
    {{{41, 900}, {55, 999}, {67, 200}, {69, 800}, {81, 150}, {83, 600}, {97, 400}, {111, 200}}},
    // 11-14: CnH2n-3 (dienes, cycloalkenes)
    {{{41, 700}, {54, 300}, {67, 999}, {68, 300}, {81, 500}, {95, 200}}},
    {{{41, 500}, {55, 400}, {67, 700}, {79, 300}, {81, 999}, {95, 500}, {109, 200}}},
    {{{41, 600}, {55, 500}, {67, 800}, {81, 700}, {95, 999}, {109, 400}, {123, 150}}},
    {{{39, 400}, {41, 999}, {53, 300}, {54, 500}, {67, 900}, {79, 400}, {81, 300}}},
    // 15-16: CnH2n
    {{{42, 999}, {56, 700}, {70, 400}, {84, 200}, {98, 100}}},
    {{{42, 500}, {56, 999}, {70, 800}, {84, 500}, {98, 200}, {112, 100}}},
};

constexpr int kWeightDivisor = 10;  // a weight is the expected scaled abundance / 10
constexpr int kCheckDivisor = 4;    // an "at least" check asks for a quarter of the expected ion

RuleRecord hydrocarbon_record(const HydrocarbonRule& rule) {
  RuleRecord record;
  std::pair<int, int> strongest[2] = {{0, 0}, {0, 0}};
  for (const auto& [mz, abundance] : rule.ions) {
    record.weights[mz - kRuleFirstMz] = abundance / kWeightDivisor;
    if (abundance > strongest[0].second) {
      strongest[1] = strongest[0];
      strongest[0] = {mz, abundance};
    } else if (abundance > strongest[1].second) {
      strongest[1] = {mz, abundance};
    }
  }
  for (const auto& [mz, abundance] : strongest)
    record.range_checks[mz - kRuleFirstMz] = {
        1, static_cast<std::uint16_t>(abundance / kCheckDivisor), kCheckAtLeast};
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_rule_libraries <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  // No validated rules for the families exist here: empty rules score 0 and find no family.
  const std::vector<RuleRecord> families(kAgentRuleCount);
  std::vector<RuleRecord> hydrocarbons;
  for (const HydrocarbonRule& rule : kHydrocarbonRules)
    hydrocarbons.push_back(hydrocarbon_record(rule));
  if (!write_rule_library(folder + "/cw_rule.lib", families) ||
      !write_rule_library(folder + "/hc_rule.lib", hydrocarbons)) {
    std::fprintf(stderr, "make_rule_libraries: cannot write the rule libraries in %s\n",
                 folder.c_str());
    return 1;
  }
  return 0;
}
