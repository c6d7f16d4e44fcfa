// Spectrum utilities of the display.
#include "main/display/spectra/spectrum_utilities.h"

#include <algorithm>

#include "main/display/views/view_alloc.h"

namespace {

// Finds, scales and combines abundances in fixed-size slot arrays. Combining starts from the saved
// certain and uncertain parts, copies them into the view's working spectra and builds the shown
// spectrum from those. The search and scaling helpers serve that step and can be called by
// themselves.
constexpr int kLastSlot = kMzSpectrumUsedSlots - 1;
constexpr int kSavedCertain = 5;  // fixed slots of the saved parts of the component spectrum
constexpr int kSavedUncertain = 6;

void copy_abundances(const MzSpectrum& source, MzSpectrum& destination) {
  std::copy(std::begin(source.abundance), std::end(source.abundance), destination.abundance);
}

void refresh_largest(MzSpectrum& spectrum) {
  spectrum.largest = max_abundance_in_range(0, spectrum, 0, kLastSlot);
}

}  // namespace

float max_abundance_in_range(float start, const MzSpectrum& spectrum, int first, int last) {
  // A last slot equal to the slot count is accepted and then pulled back by one; any other range
  // outside the array returns start unchanged.
  if (first < 0 || first > last || last > kLastSlot + 1) return start;
  last = std::min(last, kLastSlot);
  for (int slot = first; slot <= last; ++slot) start = std::max(start, spectrum.abundance[slot]);
  return start;
}

int lowest_slot_with_data(const MzSpectrum* spectrum) {
  if (spectrum == nullptr) return -1;
  for (int slot = 0; slot <= kLastSlot; ++slot)
    if (spectrum->abundance[slot] > 0) return slot;
  return -1;
}

int highest_slot_with_data(const MzSpectrum* spectrum) {
  if (spectrum == nullptr) return -1;
  for (int slot = kLastSlot; slot >= 0; --slot)
    if (spectrum->abundance[slot] > 0) return slot;
  return -1;
}

void scale_spectrum(float current_largest, MzSpectrum& spectrum, float new_largest) {
  if (current_largest <= 0) return;
  const double ratio = static_cast<double>(new_largest) / current_largest;
  // The largest value is assigned rather than multiplied, because rounding could leave it slightly
  // off new_largest and later equality tests would miss it.
  for (float& value : spectrum.abundance)
    value = value == current_largest ? new_largest : static_cast<float>(value * ratio);
  spectrum.largest = spectrum.largest == current_largest
                         ? new_largest
                         : static_cast<float>(spectrum.largest * ratio);
}

int combine_view_spectra(PlotView& view) {
  MzSpectrum* shown = view.source_spectra[0];
  MzSpectrum* certain = view.source_spectra[1];
  MzSpectrum* uncertain = view.source_spectra[2];
  const MzSpectrum* saved_certain = view.fixed_spectra[kSavedCertain];
  const MzSpectrum* saved_uncertain = view.fixed_spectra[kSavedUncertain];
  // Everything is checked before the first write, so a -1 leaves the view unchanged.
  if (view.display == nullptr || shown == nullptr || certain == nullptr || uncertain == nullptr ||
      saved_certain == nullptr || saved_uncertain == nullptr)
    return -1;
  // Starting from the saved parts makes the call repeatable: scaling or clearing done by an
  // earlier call does not build up.
  copy_abundances(*saved_certain, *certain);
  copy_abundances(*saved_uncertain, *uncertain);
  refresh_largest(*certain);
  refresh_largest(*uncertain);
  if (view.display->single_spectrum == 0) {
    for (int slot = 0; slot < kMzSpectrumSlots; ++slot)
      shown->abundance[slot] = std::max(certain->abundance[slot], uncertain->abundance[slot]);
    shown->mz_offset = certain->mz_offset;
    refresh_largest(*shown);
    return 0;
  }
  // Needs the largest value refreshed above. A largest of 250 gives ratio 4, so a slot of 50
  // becomes 200; an empty part has largest 0 and stays as it is.
  scale_spectrum(certain->largest, *certain, kMzSpectrumScale);
  copy_spectrum(certain, shown);
  // The shown spectrum now holds the certain part alone, so the uncertain part is emptied to
  // match.
  std::fill(std::begin(uncertain->abundance), std::end(uncertain->abundance), 0.0f);
  uncertain->largest = 0;
  return 0;
}
