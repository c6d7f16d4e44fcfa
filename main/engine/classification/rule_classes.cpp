// Scoring a spectrum with the rules of the two rule libraries and deciding its class.
#include "main/engine/classification/rule_classes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"

namespace {

// The position in this table is the class number less one, and rule_class_label cuts each entry at
// its first point, so an entry must keep its place and its leading number.
const char* const kClassNames[kRuleClassCount] = {
    "1.(1A1)Alkyl methyl-phos-phono-fluor-idate",
    "2.(1A1)Cycloalkyl methyl-phos-phono-fluor-idate",
    "3.(1A1)Alkyl ethyl-phos-phono-fluor-idate",
    "4.(1A1)Alkyl propyl-phos-phono-fluor-idate",
    "5.(2B4)Alkyl methylthio-phos-phono-fluor-idate",
    "6.(1A2)Alkyl N,N--dimethyl-phos-phoro-amido-cyan-idate",
    "7.(1A2)O--Alkyl N,N--dimethyl phos-phor-amidic chloride",
    "8.(2B4)Alkyl methyl-phos-phono-chlor-idate",
    "9.(1A3)S-Di-methyl-amino-ethyl alkyl-phos-phono-thiate",
    "10.(1A3)S-Di-ethyl-amino-ethyl alkyl-phos-phono-thiate",
    "11.(1A3)S-Di-iso-propyl-amino-ethyl alkyl-phos-phono-thiate",
    "12.(2B4)Dialkyl methyl-phos-phonate",
    "13.(2B4)Dicyclo-alkyl methyl-phos-phonate",
    "14.(2B4)Dialkyl ethyl-phos-phonate",
    "15.(2B4)Dialkyl propyl-phos-phonate",
    "16.(2B4)O--Methyl--O--alkyl methyl-phos-phonate",
    "17.(2B4)O-Methyl--O--alkyl ethyl-phos-phonate",
    "18.(2B4)O-Methyl--O--alkyl propyl-phos-phonate",
    "19.(2B4)Alkyl trimethyl-silyl methyl-phos-phonate",
    "20.(2B6)Dialkyl N,N--dimethyl-phos-phor-amidate",
    "21.(2B4)Dialkyl dimethyl-pyro-phos-phonate",
    "22.(2B4)Alkyl alkyl methyl-thio-phos-phonate",
    "23.(2B4)Alkyl methyl methyl-thio-phos-phonate",
    "24.(2B4)Alkyl penta-fluoro-phenyl methyl-phos-phonate",
    "25.(2B4)Alkyl penta-fluoro-phenyl ethyl-phos-phonate",
    "26.Saturated Hydro-carbon",
    "27.Unsaturated Hydro-carbon",
    "28.Aromatic",
};

constexpr int kTopAbundance = 999;
constexpr int kSoftTermMz = 50;     // a negative match term below this m/z counts a tenth
// Used twice: for a weighted peak that is missing, and for the extra 300 of a penalised lower
// limit whose peak is absent.
constexpr int kMissingPeakMz = 41;  // from this m/z on a missing weighted peak is scored
constexpr int kHydrocarbonPenaltyMz[] = {31, 36};  // peaks that no unsaturated rule 5-14 allows
constexpr int kPenaltyFactor = 50;

// The file, closed on leaving the scope.
struct FileCloser {
  // unique_ptr calls its deleter only for a non-null pointer, so a failed open does not reach
  // fclose.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A null folder counts as an empty one. When the lookup finds nothing, the plainly joined path is
// tried, so a missing library shows up as an empty handle that the caller has to test.
File open_library(const char* folder, const char* name) {
  const std::string folder_text = folder != nullptr ? folder : "";
  const std::optional<std::string> found = platform::find_in_folder_nocase(folder_text, name);
  const std::string path = found ? *found : platform::join_path(folder_text, name);
  return File(platform::open_regular_file(path));
}

// Reads rule `k` (from 1); false when the file holds no whole record there.
bool read_rule(std::FILE* file, int k, RuleRecord* rule) {
  RuleRecordBytes bytes;
  // Records have a fixed size, so rule 3 starts after two whole records. Seeking past the end of a
  // file can succeed, which is why the length of the read is checked as well.
  if (std::fseek(file, static_cast<long>(k - 1) * kRuleRecordSize, SEEK_SET) != 0) return false;
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
  *rule = decode_rule_record(bytes);
  return true;
}

// The steps add up, so the penalty grows faster than the difference: 20 costs 20, 21 costs 31, 50
// costs 50 + 20 + 10 = 80 and 95 costs 95 + 380 = 475.
int match_penalty(int d) {
  int penalty = d;
  if (d > 90) penalty += 200;
  if (d > 80) penalty += 100;
  if (d > 60) penalty += 50;
  if (d > 40) penalty += 20;
  if (d > 20) penalty += 10;
  return penalty;
}

// The neighbours count a tenth each: abundances 50, 100 and 30 around `mz` give 5 + 100 + 3 = 108.
double list_value(const RuleSpectrum& s, int mz) {
  return s.at(mz - 1) / 10.0 + s.at(mz) + s.at(mz + 1) / 10.0;
}

}  // namespace

// Drops the excluded peaks (null `excluded` keeps all), sorts by m/z, limits the number of peaks
// and scales the largest to 999. The same scaled values go into `peaks` for the reference and
// aromatic scores and into `by_mz` for the rules.
RuleSpectrum make_rule_spectrum(const int* mz, const float* abundance, const int* excluded,
                                int count) {
  RuleSpectrum s;
  std::vector<int> order;
  for (int k = 0; k < count; ++k)
    if (excluded == nullptr || excluded[k] == 0) order.push_back(k);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return mz[a] < mz[b]; });
  if (order.size() > static_cast<std::size_t>(kRuleSpectrumPeaks)) {
    // Too many peaks: the strongest are kept. `order` is already in m/z order and the sort is
    // stable, so among equal abundances the lower m/z stays. The second sort restores the
    // ascending m/z that ScaledPeak promises.
    std::vector<int> by_size = order;
    std::stable_sort(by_size.begin(), by_size.end(),
                     [&](int a, int b) { return abundance[a] > abundance[b]; });
    by_size.resize(kRuleSpectrumPeaks);
    std::stable_sort(by_size.begin(), by_size.end(), [&](int a, int b) { return mz[a] < mz[b]; });
    order = by_size;
  }
  float largest = 0;
  for (int k : order) largest = std::max(largest, abundance[k]);
  // Also taken when no peak is left; it keeps the scaling below from dividing by zero.
  if (largest <= 0) return s;
  for (int k : order) {
    // In double, so that the largest peak scales to 999 exactly whatever its size.
    const double kept = std::max(abundance[k], 0.0f);
    // Truncated, so a weak peak can become 0 and still stay in `peaks`: 1 beside a largest of 2000
    // gives 0.
    const int scaled = static_cast<int>(kept * kTopAbundance / largest);
    s.peaks.push_back({mz[k], scaled});
    // True only for a scaled value of 999; with several equally large peaks the last one, at the
    // highest m/z, becomes the base peak.
    if (scaled > kTopAbundance - 1) s.base_peak = mz[k];
    s.highest_mz = std::max(s.highest_mz, mz[k]);
    const int i = mz[k] - kRuleFirstMz;
    // Peaks outside the rules' m/z range stay in `peaks` and count for `highest_mz`, but have no
    // slot here.
    if (i >= 0 && i < kRuleMzCount) s.by_mz[i] = scaled;
  }
  return s;
}

// Only the first part can raise the score; the range, M+2 and list checks only take away from it.
int rule_raw_score(const RuleRecord& rule, const RuleSpectrum& s) {
  const int h = s.highest_mz;
  long score = 0;
  // 1. Match of the weights.
  const int last = std::min(h - kRuleFirstMz, kRuleMzCount - 1);
  for (int i = 0; i <= last; ++i) {
    const int m = i + kRuleFirstMz;
    const int a = s.by_mz[i];
    const int w = rule.weights[i];
    if (a <= 0 && w <= 0) continue;
    const int t = a / 10;
    long term;
    // A wanted peak earns weight plus abundance less a penalty for their difference: weight 50
    // with abundance 500 gives 100, with no peak at m/z 60 it gives 50 - 80 = -30. Otherwise the
    // product counts: weight -3 with abundance 200 gives -60, and a wanted peak missing below m/z
    // 41 gives 0.
    if (w > 0 && (a > 0 || m >= kMissingPeakMz)) {
      // Abundances 1 to 9 count as 1, so that a trace differs from a missing peak.
      const int u = (t == 0 && a > 0) ? 1 : t;
      term = w + u - match_penalty(std::abs(w - u));
      const RuleRangeCheck& check = rule.range_checks[i];
      // A peak that keeps within its own upper limit is weak by rule, so a negative term for it is
      // cut to a tenth, -30 to -3.
      const bool under_limit =
          check.active != 0 && check.kind == kCheckAtMost && a <= check.threshold;
      if (term < 0 && (m < kSoftTermMz || under_limit)) term /= 10;
    } else {
      term = static_cast<long>(t) * w;
    }
    score += term;
  }
  // The spectrum ends before the rule's upper limit: each positive weight from there on costs ten
  // times its value, so a weight of 20 costs 200.
  if (h > kRuleFirstMz && h < rule.upper_limit)
    for (int m = h; m <= std::min<int>(rule.upper_limit, kRuleFirstMz + kRuleMzCount - 1); ++m)
      if (rule.weights[m - kRuleFirstMz] > 0) score -= 10L * rule.weights[m - kRuleFirstMz];
  // 2. Range checks.
  for (int i = 0; i < kRuleMzCount && i + kRuleFirstMz <= h; ++i) {
    const RuleRangeCheck& check = rule.range_checks[i];
    if (check.active == 0) continue;
    const int m = i + kRuleFirstMz;
    const int a = s.by_mz[i];
    const int t = check.threshold;
    int c = 0;
    if (check.kind == kCheckAtMost && a > t) {
      c = std::min(a - t, 300);
    } else if (check.kind == kCheckAtLeastPenalised && a < t) {
      // With a threshold of 200 and no peak at m/z 60 this is 400 + 300 = 700, halved below to
      // 350.
      c = std::min(2 * (t - a), 500) + (a == 0 && m >= kMissingPeakMz ? 300 : 0);
    } else if (check.kind == kCheckAtLeast && a < t) {
      c = std::min(2 * (t - a), 500);
    }
    // Deviations at low m/z weigh less: 700 becomes 140 at m/z 29 and 233 at m/z 44.
    if (m <= 29)
      c /= 5;
    else if (m < 45)
      c /= 3;
    else if (m < 60)
      c /= 2;
    score -= c;
  }
  // 3. M+2 checks.
  for (int i = 0; i < kRuleMzCount; ++i) {
    const RuleMPlus2Check& check = rule.m_plus_2_checks[i];
    if (check.active == 0) continue;
    const int m = i + kRuleFirstMz;
    const double a = s.at(m);
    const double a2 = s.at(m + 2);
    const double t = check.threshold;
    // Kind 1 objects to the M+2 peak being the larger, kind -1 to the M peak being so, each only
    // above the threshold. For kind 1, threshold 99 and abundances 100 and 200 give 100 * 2 = 200.
    double d = 0;
    if (check.kind == 1 && t < a2 && a < a2)
      d = std::ceil((a2 - a) * std::min(a2 / (t + 1), 2.0));
    else if (check.kind == -1 && t < a && a2 < a)
      d = std::ceil((a - a2) * std::min(a / (t + 1), 2.0));
    score -= static_cast<long>(std::min(d, 300.0));
  }
  // 4. List A: not all of them strong.
  const int length_a = std::clamp<int>(rule.list_a_length, 0, kRuleListCapacity);
  if (length_a > 0) {
    // The weakest entry decides: 20 or more for all costs 300, a weakest value of 10 costs 37, and
    // one absent entry costs nothing.
    double b = 20;
    for (int k = 0; k < length_a; ++k) b = std::min(b, list_value(s, rule.list_a[k]));
    score -= static_cast<long>(std::floor(std::pow(std::min(b / 20, 1.0), 3) * 300));
  }
  // 5. List B: at least one present.
  const int length_b = std::clamp<int>(rule.list_b_length, 0, kRuleListCapacity);
  if (length_b > 0) {
    // The strongest entry decides: 10 or more costs nothing, 5 costs 37, and none at all costs
    // 300.
    double e = 0;
    for (int k = 0; k < length_b; ++k) e = std::max(e, list_value(s, rule.list_b[k]));
    score -= static_cast<long>(std::floor(std::pow(1 - std::min(e / 10, 1.0), 3) * 300));
  }
  return static_cast<int>(std::clamp<long>(score, INT32_MIN, INT32_MAX));
}

// The bounds are exclusive: 401 gives 100, 400 gives 95, and 1 to 100 gives 20.
int agent_class_score(int s) {
  if (s > 400) return 100;
  if (s > 300) return 95;
  if (s > 200) return 93;
  if (s > 100) return 50;
  if (s <= 0) return 0;
  return 20;
}

// Ends at 96, so a hydrocarbon can displace an agent class scored 95 but not one scored 100.
int hydrocarbon_class_score(int s) {
  if (s > 600) return 96;
  if (s > 500) return 91;
  if (s > 400) return 83;
  if (s > 300) return 80;
  if (s > 250) return 60;
  if (s > 150) return 30;
  if (s > 50) return 25;
  if (s <= 0) return 0;
  return 15;
}

const char* rule_class_name(int class_number) {
  return class_number >= 1 && class_number <= kRuleClassCount ? kClassNames[class_number - 1]
                                                              : nullptr;
}

// Points into the static table, behind the number: class 28 gives "Aromatic".
const char* rule_class_label(int class_number) {
  const char* name = rule_class_name(class_number);
  if (name == nullptr) return nullptr;
  const char* point = std::strchr(name, '.');
  return point != nullptr ? point + 1 : name;
}

// Runs the agent rules, the reference spectra if those found nothing, the hydrocarbon rules and
// the aromatic test on one prepared spectrum. Returns the class number, 0 for none, or an error
// value. `results` may be null, else it needs kRuleClassCount entries; after an error it holds
// only what was scored until then.
int classify_cw_spectrum(const int* mz, const float* abundance, const int* excluded, int count,
                         RuleClassResult* results, const char* rule_folder) {
  RuleClassResult local[kRuleClassCount];
  if (results == nullptr) results = local;
  std::fill(results, results + kRuleClassCount, RuleClassResult{});
  const RuleSpectrum s = make_rule_spectrum(mz, abundance, excluded, count);

  File agents = open_library(rule_folder, "cw_rule.lib");
  if (!agents) return kRuleNoMemory;
  int best_class = 0;
  int best_score = 0;
  RuleRecord rule;
  for (int k = 1; k <= kAgentRuleCount; ++k) {
    if (!read_rule(agents.get(), k, &rule)) return kRuleRecordUnreadable;
    // A negative status in a record ends the classification and becomes its return value.
    if (rule.status < 0) return rule.status;
    const int raw = rule_raw_score(rule, s);
    const int class_score = agent_class_score(raw);
    results[k - 1] = {raw, static_cast<std::int16_t>(class_score)};
    // Strictly greater, so the lower class number wins a tie; the later stages likewise have to
    // beat the earlier ones.
    if (class_score > best_score) {
      best_score = class_score;
      best_class = k;
    }
  }

  if (best_class == 0) {
    int reference_class = 0;
    switch (s.base_peak) {
      case 79:
      case 94:
        reference_class = 12;
        break;
      case 82:
        reference_class = 1;
        break;
      case 98:
        reference_class = 3;
        break;
      case 110:
        reference_class = 14;
        break;
      case 140:
        reference_class = 23;
        break;
      default:
        break;
    }
    // Base peaks without a class in the switch, such as 78 and 128, score 0 here although they
    // have a reference spectrum.
    const int score = reference_class != 0 ? reference_spectrum_score(s.peaks, s.base_peak) : 0;
    if (score > 800) {
      best_class = reference_class;
      best_score = reference_class_score(score);
      // Replaces the rule result already stored for this class.
      results[reference_class - 1] = {score, static_cast<std::int16_t>(best_score)};
    }
  }

  File hydrocarbons = open_library(rule_folder, "hc_rule.lib");
  if (!hydrocarbons) return kRuleNoHydrocarbonLib;
  int best_rule = 0;
  int best_raw = 0;
  for (int k = 1; k <= kHydrocarbonRuleCount; ++k) {
    if (!read_rule(hydrocarbons.get(), k, &rule)) return kRuleRecordUnreadable;
    if (rule.status < 0) return rule.status;
    int raw = rule_raw_score(rule, s);
    // Abundance 10 at m/z 31 already costs 500 here.
    if (k >= 5 && k <= 14)
      for (int penalty_mz : kHydrocarbonPenaltyMz) raw -= kPenaltyFactor * s.at(penalty_mz);
    // Starting from 0, a rule with a raw score of 0 or less is not chosen, and both hydrocarbon
    // results may stay empty.
    if (raw > best_raw) {
      best_raw = raw;
      best_rule = k;
    }
  }
  if (best_rule != 0) {
    const int kind = best_rule <= 4 ? kSaturatedClass : kUnsaturatedClass;
    const int class_score = hydrocarbon_class_score(best_raw);
    results[kind - 1] = {best_raw, static_cast<std::int16_t>(class_score)};
    if (class_score > best_score) {
      best_score = class_score;
      best_class = kind;
    }
  }

  int aromatic_raw = 0;
  const int aromatic = aromatic_score(s.peaks, &aromatic_raw);
  // Stored even when another class wins.
  results[kAromaticClass - 1] = {aromatic_raw, static_cast<std::int16_t>(aromatic)};
  if (aromatic > best_score) best_class = kAromaticClass;
  return best_class;
}
