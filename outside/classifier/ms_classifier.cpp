// The classifier stand-in: three plain isotope and ion indicators (chlorine, bromine,
// trimethylsilyl); every other classifier row answers "no". It reads no class file.
#include "outside/classifier/ms_classifier.h"

#include <cstring>

namespace {

constexpr int kBromineRow = 108;
constexpr int kChlorineRows[] = {109, 110};
constexpr int kSilylRows[] = {156, 157, 158, 159};

constexpr float kIsotopeParentShare = 10;  // percent of base a peak m needs
constexpr float kChlorineLow = 0.24f;      // a(m+2)/a(m) of one chlorine atom
constexpr float kChlorineHigh = 0.40f;
constexpr float kBromineLow = 0.85f;  // a(m+2)/a(m) of one bromine atom
constexpr float kBromineHigh = 1.15f;
constexpr int kSilylIon = 73;              // (CH3)3Si+
constexpr float kSilylShare = 30;          // percent of base m/z 73 needs
constexpr float kSilylIsotopeLow = 0.05f;  // a(74)/a(73)
constexpr float kSilylIsotopeHigh = 0.15f;

struct Indicator {
  bool met = false;
  float ratio = 0;
};

float at(const float* spectrum, int highest, int mz) {
  return mz >= 0 && mz <= highest ? spectrum[mz] : 0.0f;
}

// The first peak m of at least 10 % whose m+2 ratio lies in [low, high] and whose m+1 stays below
// `m1_share` of m+2.
Indicator isotope_pair(const float* spectrum, int highest, float low, float high, float m1_share) {
  for (int m = 0; m + 2 <= highest; ++m) {
    const float a = spectrum[m];
    if (a < kIsotopeParentShare) continue;
    const float ratio = spectrum[m + 2] / a;
    if (ratio >= low && ratio <= high && spectrum[m + 1] < m1_share * spectrum[m + 2])
      return {true, ratio};
  }
  return {};
}

Indicator silyl(const float* spectrum, int highest) {
  const float a73 = at(spectrum, highest, kSilylIon);
  if (a73 < kSilylShare) return {};
  const float ratio = at(spectrum, highest, kSilylIon + 1) / a73;
  if (ratio < kSilylIsotopeLow || ratio > kSilylIsotopeHigh) return {};
  return {true, ratio};
}

void set_name(char** names, int row, const char* name) {
  std::strncpy(names[row], name, kClassifierNameCapacity - 1);
  names[row][kClassifierNameCapacity - 1] = '\0';
}

void answer(int row, int s, const Indicator& indicator, signed char** answers, float** values,
            float** second_values) {
  answers[row][s] = indicator.met ? 1 : -1;
  values[row][s] = indicator.met ? 100.0f : 0.0f;
  second_values[row][s] = indicator.met ? indicator.ratio * 100.0f : 0.0f;
}

}  // namespace

MSCL001_API int CalcMSclass(const char* /*class_file*/, int n, const int* highest_mz,
                            const float* const* spectra, float /*scale*/, int classifier_count,
                            char** names, signed char** answers, float** values,
                            float** second_values) {
  if (classifier_count < 0) return 0;
  for (int row = 1; row <= classifier_count; ++row) {
    set_name(names, row, "n/a");
    for (int s = 1; s <= n; ++s) answer(row, s, {}, answers, values, second_values);
  }
  auto in_table = [&](int row) { return row <= classifier_count; };
  for (int s = 1; s <= n; ++s) {
    const float* spectrum = spectra[s];
    const int highest = highest_mz[s];
    const Indicator chlorine = isotope_pair(spectrum, highest, kChlorineLow, kChlorineHigh, 1.0f);
    const Indicator bromine = isotope_pair(spectrum, highest, kBromineLow, kBromineHigh, 0.5f);
    const Indicator trimethylsilyl = silyl(spectrum, highest);
    for (int row : kChlorineRows)
      if (in_table(row)) answer(row, s, chlorine, answers, values, second_values);
    if (in_table(kBromineRow)) answer(kBromineRow, s, bromine, answers, values, second_values);
    for (int row : kSilylRows)
      if (in_table(row)) answer(row, s, trimethylsilyl, answers, values, second_values);
  }
  for (int row : kChlorineRows)
    if (in_table(row)) set_name(names, row, "Cl pattern");
  if (in_table(kBromineRow)) set_name(names, kBromineRow, "Br pattern");
  for (int row : kSilylRows)
    if (in_table(row)) set_name(names, row, "TMS ions");
  return classifier_count;
}
