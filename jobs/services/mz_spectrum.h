// MzSpectrum: the main program's spectrum record, which the job library's spectrum parser fills in
// the caller's memory, so both sides share this one byte layout.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMzSpectrumSlots = 2001;       // abundance slots of the record
constexpr int kMzSpectrumUsedSlots = 2000;   // slots the display and the library files use
constexpr float kMzSpectrumScale = 1000.0f;  // largest abundance of a scaled or empty spectrum

// Packed to 4-byte alignment as the main program was built: the double follows the three integers
// without a gap. A zero-filled record is an empty spectrum with m/z offset 0.
#pragma pack(push, 4)
struct MzSpectrum {
  std::int32_t highest_slot;  // highest slot with a positive abundance
  std::int32_t first_mz;      // m/z of slot 0 as an integer
  std::int32_t highest_mz;    // highest m/z with abundance
  double mz_offset;           // m/z of slot 0
  float reserved;
  float largest;       // largest abundance
  float peak_largest;  // largest abundance of the peak list the parser read; 0 elsewhere
  float total;         // sum of all abundances
  float abundance[kMzSpectrumSlots];  // slot = m/z - m/z offset
};
#pragma pack(pop)

static_assert(offsetof(MzSpectrum, highest_slot) == 0);
static_assert(offsetof(MzSpectrum, first_mz) == 4);
static_assert(offsetof(MzSpectrum, highest_mz) == 8);
static_assert(offsetof(MzSpectrum, mz_offset) == 12);
static_assert(offsetof(MzSpectrum, reserved) == 20);
static_assert(offsetof(MzSpectrum, largest) == 24);
static_assert(offsetof(MzSpectrum, peak_largest) == 28);
static_assert(offsetof(MzSpectrum, total) == 32);
static_assert(offsetof(MzSpectrum, abundance) == 36);
static_assert(sizeof(MzSpectrum) == 8040);
