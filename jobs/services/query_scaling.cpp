// The two scalings of query spectra to a largest abundance of 999.
#include "jobs/services/query_scaling.h"

#include <algorithm>

namespace brenix {

namespace {

// Copies a spectrum's peaks into a query, scaling abundances against the largest, and returns how
// many were kept. Flagged peaks are left out unless asked for. ScaleEluSpectrumTo999 takes the
// largest from the kept peaks alone, ScaleSpectrumTo999 from flagged ones too, so there a left-out
// flagged maximum keeps the rest below 999.
constexpr double kScaledTop = 999.0;  // the largest abundance of a query
constexpr double kRoundUp = 0.1;      // added before the abundance is cut to an integer

std::int32_t scaled(double abundance, double largest) {
  // Only fractions of about 0.9 and up reach the next integer: 500 of 2000 gives 249.75 + 0.1, cut
  // to 249.
  return static_cast<std::int32_t>(abundance * kScaledTop / largest + kRoundUp);
}

}  // namespace

int ScaleEluSpectrumTo999(const EluSpectrum& spectrum, VornSpectrum* query, bool include_flagged) {
  int count = 0;
  std::int32_t largest = 0;
  const int peaks = std::clamp(spectrum.peak_count, 0, std::min(kEluPeakCapacity, kVornMaxPeaks));
  for (int i = 0; i < peaks; ++i) {
    if (spectrum.peak_flags[i] != '\0' && !include_flagged) continue;
    query->mz[count] = spectrum.mz[i];
    query->abundance[count] = spectrum.abundance[i];
    largest = std::max(largest, spectrum.abundance[i]);
    ++count;
  }
  // With a largest of 0 the peaks stay unscaled, which avoids dividing by zero.
  if (largest != 0)
    for (int i = 0; i < count; ++i) query->abundance[i] = scaled(query->abundance[i], largest);
  query->peak_count = count;
  return count;
}

int ScaleSpectrumTo999(const PeakList& peaks, VornSpectrum* query, bool include_flagged) {
  const int considered = std::clamp(peaks.count, 0, kVornMaxPeaks);
  double largest = 0;
  for (int i = 0; i < considered; ++i) largest = std::max(largest, peaks.abundance[i]);
  int count = 0;
  // Without a positive abundance the query ends up empty.
  for (int i = 0; i < considered && largest > 0; ++i) {
    if (peaks.note[i] != '\0' && !include_flagged) continue;
    query->mz[count] = peaks.mz[i];
    query->abundance[count] = scaled(peaks.abundance[i], largest);
    ++count;
  }
  query->peak_count = count;
  return count;
}

}  // namespace brenix
