// The rule by which a reader's mass and abundance lists become a scan's integer m/z points, shared
// by the gateway stand-in and the engine's data-file library route (separate libraries, hence
// defined here in the header).
#pragma once

#include <cmath>
#include <cstdint>

#include "outside/gateway/data_file_context.h"

constexpr double kLargestScanMass = 2000.0;     // a mass at or above ends the scan
constexpr double kLargestScanAbundance = 1e20;  // an abundance at or above is skipped
constexpr double kSmallestScanMass = 2.0;       // masses at or below are skipped

// Stores `count` masses and abundances in the context's point lists within its capacity: a mass or
// abundance that is not a finite number stands for no value and is skipped; a mass of 2000 or
// more, or of 0 or less, ends the scan; an abundance of 1e20 or more, or below 0, and a mass of 2
// or less are skipped; the integer m/z is mass + the context's mass-defect offset
// truncated, and points of the same m/z as the one stored before them are summed. A missing list
// reads as zeros. Sets the context's point count.
inline void store_scan_points(DataFileContext& data, const double* masses, const double* abundances,
                              int count) {
  const int capacity = scan_capacity(data);
  int stored = 0;
  for (int i = 0; i < count && stored < capacity; ++i) {
    double mass = masses != nullptr ? masses[i] : 0;
    double abundance = abundances != nullptr ? abundances[i] : 0;
    if (!std::isfinite(mass) || !std::isfinite(abundance)) continue;
    if (mass >= kLargestScanMass || mass <= 0) break;
    if (abundance >= kLargestScanAbundance || abundance < 0 || mass <= kSmallestScanMass) continue;
    int mz = static_cast<int>(mass + data.mass_defect_offset);
    if (stored > 0 && data.mz_list[stored - 1] == mz) {
      data.abundance_list[stored - 1] += static_cast<float>(abundance);
    } else if (abundance > 0) {
      data.mz_list[stored] = static_cast<std::uint16_t>(mz);
      data.abundance_list[stored] = static_cast<float>(abundance);
      ++stored;
    }
  }
  data.point_count = stored;
}
