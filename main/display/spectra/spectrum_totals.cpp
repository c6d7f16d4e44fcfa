// Spectrum header fields from the abundances, and a scan turned into a spectrum.
#include "main/display/spectra/spectrum_totals.h"

#include <algorithm>

// Keeps the header fields of a spectrum in step with its abundance slots. One function derives the
// fields from slots already filled, another fills the slots from a scan buffer and takes the
// highest m/z and offset from its caller, and a third tests for a positive slot. All of them look
// at the first kMzSpectrumUsedSlots slots and accept a null spectrum.
void update_spectrum_totals(MzSpectrum* spectrum) {
  if (spectrum == nullptr) return;
  int highest = -1;
  float largest = 0;
  float total = 0;
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) {
    const float value = spectrum->abundance[slot];
    if (value > 0) highest = slot;
    largest = std::max(largest, value);
    total += value;
  }
  // Without a positive slot the fields get the full slot range and the standard scale, so largest
  // and total stay above 0.
  if (largest <= 0) {
    spectrum->highest_slot = spectrum->highest_mz = kMzSpectrumUsedSlots - 1;
    spectrum->largest = spectrum->total = kMzSpectrumScale;
    return;
  }
  spectrum->highest_slot = spectrum->highest_mz = highest;
  spectrum->largest = largest;
  spectrum->total = total;
}

bool has_peak(const MzSpectrum* spectrum) {
  return spectrum != nullptr &&
         std::any_of(spectrum->abundance, spectrum->abundance + kMzSpectrumUsedSlots,
                     [](float value) { return value > 0; });
}

void scan_to_spectrum(const ScanBuffer* buffer, int mz_offset, int highest_mz,
                      MzSpectrum* spectrum) {
  if (spectrum == nullptr) return;
  // Cleared before the buffer is looked at, so a missing buffer leaves an empty spectrum instead
  // of old data.
  spectrum->reserved = 0;
  spectrum->peak_largest = 0;
  spectrum->largest = 0;
  spectrum->total = 0;
  std::fill(spectrum->abundance, spectrum->abundance + kMzSpectrumUsedSlots, 0.0f);
  if (buffer != nullptr && buffer->mz_list != nullptr && buffer->abundance_list != nullptr) {
    const int points = std::clamp(buffer->point_count, 0, buffer->capacity);
    for (int k = 0; k < points; ++k) {
      // With offset 10, m/z 50 goes to slot 40; points outside the used slots count in neither
      // total nor largest.
      const int slot = buffer->mz_list[k] - mz_offset;
      if (slot < 0 || slot >= kMzSpectrumUsedSlots) continue;
      const auto value = static_cast<float>(buffer->abundance_list[k]);
      spectrum->abundance[slot] = value;
      spectrum->total += value;
      spectrum->largest = std::max(spectrum->largest, value);
    }
  }
  spectrum->highest_slot = highest_mz - mz_offset;
  spectrum->highest_mz = highest_mz;
  spectrum->mz_offset = mz_offset;
}
