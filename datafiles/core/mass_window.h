// The selected-ion windows of a read request: their validity rule and their sums over one scan.
#pragma once

#include <cstddef>
#include <cstdint>

#include "datafiles/core/data_file_codes.h"

namespace dorax {

// A low bound of -1 asks for the scan's total intensity; a low bound of 0 ends the list.
inline constexpr double kTotalIntensityWindow = -1;

// Counts the windows of the parallel bound lists up to the first low bound 0 and answers kStatusOk
// when each is valid: a low bound of -1, or both bounds at least 0 with the low not above the high.
// Any other window, or no low list, gives kStatusBadMassWindow; the high list is only read for
// windows that need it.
inline std::int16_t CheckMassWindows(const double* low, const double* high, std::size_t* count) {
  *count = 0;
  if (low == nullptr) return kStatusBadMassWindow;
  std::size_t n = 0;
  for (; low[n] != 0; ++n) {
    if (low[n] == kTotalIntensityWindow) continue;
    if (high == nullptr || low[n] < 0 || high[n] < 0 || low[n] > high[n])
      return kStatusBadMassWindow;
  }
  *count = n;
  return kStatusOk;
}

// Fills values[j] for the first `count` windows (checked by CheckMassWindows): the sum of the
// abundances whose mass lies within the bounds, both inclusive, or `total` for a -1 window.
inline void SumMassWindows(const double* low, const double* high, std::size_t count,
                           const double* masses, const double* abundances, std::size_t points,
                           double total, double* values) {
  for (std::size_t j = 0; j < count; ++j) {
    if (low[j] == kTotalIntensityWindow) {
      values[j] = total;
      continue;
    }
    double sum = 0;
    for (std::size_t i = 0; i < points; ++i)
      if (masses[i] >= low[j] && masses[i] <= high[j]) sum += abundances[i];
    values[j] = sum;
  }
}

}  // namespace dorax
