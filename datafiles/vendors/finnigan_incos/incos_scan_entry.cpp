// Decoding the scans of a Finnigan INCOS run.
#include "datafiles/vendors/finnigan_incos/incos_scan_entry.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

namespace {

constexpr std::uint16_t kWideStepBit = 0x8000;  // the abundance word's 4-byte mass step
constexpr int kStepCoding24 = 3;                // 24-bit floating mass steps
constexpr int kStepCoding16 = 4;                // 16-bit floating mass steps
constexpr std::size_t kMostPoints = 0xFFFF;     // a scan record counts its points in 16 bits

// 2^(i - shift) for i in [0, n): the scales of the floating words, looked up rather than computed
// for each of a run's points.
template <int n, int shift>
constexpr std::array<double, n> PowersOfTwo() {
  std::array<double, n> powers{};
  for (int i = 0; i < n; ++i) {
    double v = 1;
    for (int k = 0; k < shift - i; ++k) v /= 2;
    for (int k = 0; k < i - shift; ++k) v *= 2;
    powers[static_cast<std::size_t>(i)] = v;
  }
  return powers;
}
constexpr auto kAbundanceScales = PowersOfTwo<16, 1>();  // 2^(x - 1)
constexpr auto kStep16Scales = PowersOfTwo<8, 9>();      // 2^(x - 9)
constexpr auto kStep24Scales = PowersOfTwo<8, 17>();     // 2^(x - 17)

// The mass-step coding in bits 1-3 of the scan flags' second byte.
int StepCoding(const char* data) {
  return vendor::Byte(data, 3) >> 1 & 7;
}

double AbundanceOf(std::uint16_t word) {
  const int exponent = word >> 9 & 0xF;
  const int mantissa = word & 0x1FF;
  if (exponent == 0) return mantissa;
  return (mantissa + 512.0) * kAbundanceScales[static_cast<std::size_t>(exponent)];
}

// The step of coding `Coding` (3, 4, or any other for plain numbers) at `step`.
template <int Coding>
double StepOf(const char* step, bool wide) {
  if constexpr (Coding == kStepCoding24) {
    const std::uint32_t word = std::uint32_t{vendor::BigU16(step)} << 8 | vendor::Byte(step, 2);
    const auto exponent = static_cast<std::size_t>(word >> 21 & 7);
    const double mantissa = word & 0x1FFFFF;
    if (exponent == 0) return mantissa / 65536.0;
    return (mantissa + 2097152.0) * kStep24Scales[exponent];
  } else if constexpr (Coding == kStepCoding16) {
    const std::uint16_t word = vendor::BigU16(step);
    const auto exponent = static_cast<std::size_t>(word >> 13 & 7);
    const double mantissa = word & 0x1FFF;
    if (exponent == 0) return mantissa / 256.0;
    return (mantissa + 8192.0) * kStep16Scales[exponent];
  } else {
    return wide ? vendor::BigU32(step) : vendor::BigU16(step);
  }
}

// Calls visit(word, step) for each entry from the first to the end mark, its step decoded as
// coding `Coding` gives it, and sets `end` to the end mark's offset; false when an entry or the
// end mark runs past the `size` bytes.
template <int Coding, class Visit>
bool WalkEntries(const char* data, std::size_t size, Visit& visit, std::size_t* end) {
  std::size_t at = kIncEntriesStart;
  for (;;) {
    if (size - at < 2) return false;
    const std::uint16_t word = vendor::BigU16(data + at);
    if (word == kIncEndMark) {
      *end = at;
      return true;
    }
    const bool wide = (word & kWideStepBit) != 0;
    const std::size_t width = wide ? 6 : 4;
    // A 24-bit step is read whole even from a 2-byte field.
    const std::size_t need = Coding == kStepCoding24 ? std::max<std::size_t>(width, 5) : width;
    if (size - at < need) return false;
    visit(word, StepOf<Coding>(data + at + 2, wide));
    at += width;
  }
}

// WalkEntries for the scan's own coding.
template <class Visit>
bool WalkScan(const char* data, std::size_t size, Visit visit, std::size_t* end) {
  if (size < kIncEntriesStart) return false;
  switch (StepCoding(data)) {
    case kStepCoding24:
      return WalkEntries<kStepCoding24>(data, size, visit, end);
    case kStepCoding16:
      return WalkEntries<kStepCoding16>(data, size, visit, end);
    default:
      return WalkEntries<0>(data, size, visit, end);
  }
}

// The coded word after the end mark at `end`, when the scan holds it.
bool TotalAfter(const char* data, std::size_t size, std::size_t end, double* total) {
  if (size - end < 4) return false;
  *total = AbundanceOf(vendor::BigU16(data + end + 2));
  return true;
}

}  // namespace

double TIncSpecEntry::Abundance(std::uint16_t word) {
  return AbundanceOf(word);
}

double TIncSpecEntry::MassStep(const char* step, int coding, bool wide) {
  if (coding == kStepCoding24) return StepOf<kStepCoding24>(step, wide);
  if (coding == kStepCoding16) return StepOf<kStepCoding16>(step, wide);
  return StepOf<0>(step, wide);
}

std::int16_t TIncSpecEntry::Decode(const char* data, std::size_t size, bool stored_total) {
  scanNumber = size >= 2 ? vendor::BigU16(data) : 0;
  lowMass = DBL_MAX;
  highMass = basePeakMass = basePeakAbundance = total = 0;
  pointCount = 0;
  // Every entry takes at least 4 bytes, so the scan bounds its points.
  const std::size_t most = std::min(size / 4, kMostPoints);
  try {
    if (masses.size() < most) {
      masses.resize(most);
      abundances.resize(most);
    }
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  double running = 0;
  std::size_t count = 0;
  std::size_t end = 0;
  const bool walked = WalkScan(
      data, size,
      [&](std::uint16_t word, double mass_step) {
        running += mass_step;
        const double abundance = AbundanceOf(word);
        if (abundance == 0 || mass_step == 0 || count == most) return;
        masses[count] = running;
        abundances[count] = abundance;
        ++count;
        total += abundance;
        lowMass = std::min(lowMass, running);
        highMass = std::max(highMass, running);
        if (abundance > basePeakAbundance) {
          basePeakAbundance = abundance;
          basePeakMass = running;
        }
      },
      &end);
  pointCount = static_cast<std::uint16_t>(count);
  if (count == 0) lowMass = highMass = basePeakMass = basePeakAbundance = 0;
  if (!walked || (stored_total && !TotalAfter(data, size, end, &total))) return kStatusReadFailure;
  return kStatusOk;
}

std::int16_t TIncSpecEntry::StoredTotal(const char* data, std::size_t size, double* total) {
  std::size_t end = 0;
  const bool walked = WalkScan(
      data, size, [](std::uint16_t, double) {}, &end);
  return walked && TotalAfter(data, size, end, total) ? kStatusOk : kStatusReadFailure;
}

}  // namespace dorax
