// Test and benchmark helpers for library searches: the MassBank library with the engine's integer
// m/z, and query spectra and entries for the search.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "main/engine/context/analysis_settings.h"
#include "main/engine/search/library_search.h"
#include "platform/testing/msp_library.h"

namespace library_support {

// The records of the MassBank EI library of the test data with the engine's integer m/z (its
// default mass-defect offset); nothing when the test data is absent.
inline std::optional<std::vector<SpectrumRecord>> massbank_records() {
  return massbank_records(kDefaultMassDefectOffset);
}

// A clean query of the given peaks, scaled so that the largest is 999, searched over m/z 2-1999
// with no retention window, no noise and a purity that adds nothing to the net factor. The list is
// emptied as the deconvolution empties it, so a list of an earlier search may be passed.
inline void fill_query(SearchHitList& list, const std::vector<Peak>& peaks) {
  clear_search_list(list);
  long base = 0;
  for (const Peak& peak : peaks)
    if (peak.mz < kSearchSpectrumLength) base = std::max(base, peak.abundance);
  for (const Peak& peak : peaks) {
    if (peak.mz >= kSearchSpectrumLength || base == 0) continue;
    list.spectrum[peak.mz] = static_cast<std::int16_t>(
        std::max(1L, static_cast<long>(peak.abundance * 999.0 / base + 0.5)));
  }
  list.signal_fraction = std::exp(-1.0 / 0.6);  // 1 + 0.6 ln(f) = 0
  list.model_mz = kTicModelMz;
  list.model_count = 1;
  list.high_mz = kSearchSpectrumLength;
  list.min_match_factor = 80;
  list.min_net_match_factor = 35;
  list.mz_range[0] = 2;
  list.mz_range[1] = kSearchSpectrumLength - 1;
}

// The peaks of a test's entry, in a block kept for the whole process (entries view their peaks).
inline LibraryPeaks kept_peaks(std::vector<LibraryPeak> peaks) {
  static std::deque<std::vector<LibraryPeak>> kept;
  return kept.emplace_back(std::move(peaks));
}

// A library entry of the given peaks; `reverse_only` set: matched by the reverse criterion only.
inline LibraryEntry entry_of(const std::vector<Peak>& peaks, int reverse_only = 0) {
  std::vector<LibraryPeak> library_peaks;
  for (const Peak& peak : peaks)
    library_peaks.push_back(
        {static_cast<std::int16_t>(peak.mz), static_cast<std::int16_t>(peak.abundance)});
  LibraryEntry entry;
  entry.peaks = kept_peaks(std::move(library_peaks));
  entry.reverse_only = reverse_only;
  return entry;
}

}  // namespace library_support
