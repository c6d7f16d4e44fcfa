// Decoding the scans of a Finnigan INCOS run.
#include "datafiles/vendors/finnigan_incos/incos_scan_entry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

namespace {

constexpr std::uint16_t kWideStepBit = 0x8000;  // the abundance word's 4-byte mass step
constexpr int kStepCoding24 = 3;                // 24-bit floating mass steps
constexpr int kStepCoding16 = 4;                // 16-bit floating mass steps
constexpr std::size_t kMostPoints = 0xFFFF;     // a scan record counts its points in 16 bits

// The mass-step coding in bits 1-3 of the scan flags' second byte.
int StepCoding(const char* data) {
  return vendor::Byte(data, 3) >> 1 & 7;
}

// Calls visit(word, step, wide) for each entry from the first to the end mark and sets `end` to
// the end mark's offset; false when an entry or the end mark runs past the `size` bytes.
template <class Visit>
bool WalkEntries(const char* data, std::size_t size, Visit visit, std::size_t* end) {
  if (size < kIncEntriesStart) return false;
  const int coding = StepCoding(data);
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
    const std::size_t need = coding == kStepCoding24 ? std::max<std::size_t>(width, 5) : width;
    if (size - at < need) return false;
    visit(word, data + at + 2, coding, wide);
    at += width;
  }
}

// The coded word after the end mark at `end`, when the scan holds it.
bool TotalAfter(const char* data, std::size_t size, std::size_t end, double* total) {
  if (size - end < 4) return false;
  *total = TIncSpecEntry::Abundance(vendor::BigU16(data + end + 2));
  return true;
}

}  // namespace

double TIncSpecEntry::Abundance(std::uint16_t word) {
  const int exponent = word >> 9 & 0xF;
  const int mantissa = word & 0x1FF;
  if (exponent == 0) return mantissa;
  return std::ldexp(mantissa + 512.0, exponent - 1);
}

double TIncSpecEntry::MassStep(const char* step, int coding, bool wide) {
  if (coding == kStepCoding24) {
    const std::uint32_t word = std::uint32_t{vendor::BigU16(step)} << 8 | vendor::Byte(step, 2);
    const int exponent = static_cast<int>(word >> 21 & 7);
    const double mantissa = word & 0x1FFFFF;
    if (exponent == 0) return mantissa / 65536.0;
    return std::ldexp(mantissa + 2097152.0, exponent - 17);
  }
  if (coding == kStepCoding16) {
    const std::uint16_t word = vendor::BigU16(step);
    const int exponent = word >> 13 & 7;
    const double mantissa = word & 0x1FFF;
    if (exponent == 0) return mantissa / 256.0;
    return std::ldexp(mantissa + 8192.0, exponent - 9);
  }
  return wide ? vendor::BigU32(step) : vendor::BigU16(step);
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
  const bool walked = WalkEntries(
      data, size,
      [&](std::uint16_t word, const char* step, int coding, bool wide) {
        const double mass_step = MassStep(step, coding, wide);
        running += mass_step;
        const double abundance = Abundance(word);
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
  const bool walked = WalkEntries(
      data, size, [](std::uint16_t, const char*, int, bool) {}, &end);
  return walked && TotalAfter(data, size, end, total) ? kStatusOk : kStatusReadFailure;
}

}  // namespace dorax
