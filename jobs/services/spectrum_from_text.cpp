// Placing a record text's peak list into an MzSpectrum.
#include "jobs/services/spectrum_from_text.h"

#include <algorithm>
#include <memory>

#include "jobs/services/lib_record_peaks.h"
#include "jobs/services/lib_record_text.h"

// Turns a record text into a peak list and then a slot array, in two passes: the first finds the
// limits and sums for the header, the second places the abundances, since a slot needs the
// smallest m/z.
int GetSpecFromString(const char* record_text, MzSpectrum* spectrum, int keep_annotated) {
  if (record_text == nullptr || spectrum == nullptr) return 0;
  brenix::CLibRecordText record;
  record.SetOption(keep_annotated != 0);
  record.SetText(brenix::kComponentRecordKind, record_text);
  auto peaks = std::make_unique<brenix::PeakList>();
  const int count = record.ReadPeaks(peaks.get());

  int smallest = count > 0 ? peaks->mz[0] : 0;
  int largest_mz = 0;
  float largest = 0;
  float total = 0;
  for (int i = 0; i < count; ++i) {
    smallest = std::min<int>(smallest, peaks->mz[i]);
    largest_mz = std::max<int>(largest_mz, peaks->mz[i]);
    const auto abundance = static_cast<float>(peaks->abundance[i]);
    largest = std::max(largest, abundance);
    total += abundance;
  }
  spectrum->first_mz = smallest;
  spectrum->highest_mz = largest_mz;
  spectrum->mz_offset = smallest;
  spectrum->reserved = 0;
  spectrum->largest = kMzSpectrumScale;
  spectrum->peak_largest = largest;
  spectrum->total = total;

  int placed = 0;
  for (int i = 0; i < count; ++i) {
    const int slot = peaks->mz[i] - smallest;
    // With 50 as smallest m/z, m/z 120 lands in slot 70. A pair too far up is left out here but
    // has already counted in the header's total, largest abundance and highest m/z.
    if (slot >= kMzSpectrumUsedSlots) continue;
    spectrum->abundance[slot] = static_cast<float>(peaks->abundance[i]);
    ++placed;
  }
  spectrum->highest_slot = placed;
  return placed;
}
