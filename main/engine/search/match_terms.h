// What the full comparison of an entry and the bound of its score share: the query as the
// comparison reads it and the terms of the net factor that are the same for every entry.
#pragma once

#include <algorithm>
#include <cmath>

#include "main/engine/search/search_hit_list.h"

constexpr double kAbundanceScale = 999.0;  // abundance of the largest peak
constexpr double kFlagValueDamping = 0.2;  // a match shrinks by 1 + 0.2 * sqrt(flag value)
constexpr double kReverseShare = 0.3;      // share of a better reverse factor added
constexpr double kEarlyRejectMargin = 20;  // entries this far below MINMF are given up early

inline bool is_clean(char flag) {
  return flag == 0;
}
inline bool is_flagged(char flag) {
  return flag != 0 && flag != kFlagUncertain;
}

inline bool in_search_range(const SearchHitList& list, int mz) {
  return mz >= list.mz_range[0] && mz <= list.mz_range[1];
}

// The spectrum's value at an m/z; 0 at or above the high m/z.
inline double spectrum_at(const SearchHitList& list, int mz) {
  int end = std::min(list.high_mz, kSearchSpectrumLength);
  return mz >= 0 && mz < end ? list.spectrum[mz] : 0.0;
}

inline char flag_at(const SearchHitList& list, int mz) {
  return mz >= 0 && mz < kSearchSpectrumLength ? list.flags[mz] : char{0};
}

inline double flag_root_at(const SearchHitList& list, int mz) {
  float value = mz >= 0 && mz < kSearchSpectrumLength ? list.flag_values[mz] : 0.0f;
  return value > 0 ? std::sqrt(value) : 0.0;
}

// What a match at an m/z with this root of its flag value is divided by.
inline double flag_value_shrink(double root) {
  return root == 0 ? 1.0 : 1 + kFlagValueDamping * root;
}

inline double ratio_or_zero(double numerator, double denominator) {
  return denominator != 0 ? numerator / denominator : 0.0;
}

// The share of matched clean peaks: fewer than five matches count less.
double peak_count_factor(int matched);

// The purity term [PU] of the component; only for a positive signal fraction (without one, no
// entry passes the early reject).
double net_purity_term(const SearchHitList& list);

// The factor t of the noise term [TF] = (t - 1) * N: 1 for a noiseless component, less with noise.
double net_noise_factor(const SearchHitList& list);

// A net factor below this level gives the entry up before its last adjustments.
inline double early_reject_level(const SearchHitList& list) {
  return list.min_match_factor - kEarlyRejectMargin;
}
