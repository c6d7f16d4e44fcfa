// Decoding and encoding the byte-coded scans of a Finnigan ITDS run.
#include "datafiles/vendors/finnigan_itds/itds_scan_entry.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/finnigan_itds/itds_header.h"

namespace dorax {

namespace {

constexpr std::uint16_t kBaseScale = 64;              // abundances stored as they are
constexpr std::uint16_t kPrefixValue = 4096;          // the prefix's 16-bit value in written files
constexpr std::uint32_t kLargestStep = 127;           // a step holds 7 bits
constexpr std::uint32_t kLargestStoredValue = 65535;  // a stored abundance holds 16 bits
constexpr std::uint32_t kShortValueLimit = 255;       // below it the abundance takes one byte
constexpr std::uint8_t kShortValueBit = 0x80;  // set in the step byte of a one-byte abundance

void AppendPair(std::vector<char>& out, std::uint32_t step, std::uint32_t value) {
  if (value < kShortValueLimit) {
    out.push_back(static_cast<char>(kShortValueBit + step));
    out.push_back(static_cast<char>(value));
  } else {
    out.push_back(static_cast<char>(step));
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
  }
}

}  // namespace

std::uint16_t TItSpecEntry::ScaleFor(double largest) {
  if (largest >= 2097151) return 16384;
  if (largest >= 32766) return 4096;
  return kBaseScale;
}

std::int16_t TItSpecEntry::Decode(const char* data, std::size_t size, std::uint16_t prefix_length,
                                  std::uint16_t high_mass) {
  pointCount = pairCount = 0;
  scale = kBaseScale;
  basePeakMass = basePeakAbundance = 0;
  const std::size_t prefix = std::max<std::size_t>(prefix_length, 2);
  if (size < prefix) return kStatusReadFailure;
  pairCount = vendor::LittleU16(data + prefix - 2);
  if (prefix >= kItPrefixSize) scale = vendor::LittleU16(data + prefix - 4);
  try {
    // Each stored point takes at least two bytes, so the file bounds the arrays.
    const std::size_t most = std::min<std::size_t>((size - prefix) / 2, pairCount);
    if (masses.size() < most) {
      masses.resize(most);
      abundances.resize(most);
    }
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  std::size_t at = prefix;
  std::size_t count = 0;
  std::uint32_t running = 0;
  while (count < pairCount && running < high_mass) {
    if (at >= size) return kStatusReadFailure;
    const auto first = static_cast<std::uint8_t>(data[at]);
    const std::uint32_t step = first & 0x7Fu;
    if (step == 0) break;
    const std::size_t width = (first & kShortValueBit) != 0 ? 1 : 2;
    if (size - at - 1 < width) return kStatusReadFailure;
    const std::uint32_t stored = width == 1 ? vendor::Byte(data, static_cast<int>(at + 1))
                                            : vendor::LittleU16(data + at + 1);
    at += 1 + width;
    running += step;
    if (stored == 0) continue;
    if (count == masses.size()) return kStatusReadFailure;
    const double abundance = static_cast<double>(stored) * scale / kBaseScale;
    masses[count] = running;
    abundances[count] = abundance;
    if (abundance > basePeakAbundance) {
      basePeakAbundance = abundance;
      basePeakMass = running;
    }
    ++count;
  }
  pointCount = static_cast<std::uint16_t>(count);
  return kStatusOk;
}

vendor::ScanEncoding TItSpecEntry::Encode(const ScanRecord& scan, std::vector<char>& out) {
  const std::size_t n = scan.pointCount;
  const double* masses = scan.masses;
  const double* abundances = scan.abundances;
  if (n > 0 && (masses == nullptr || abundances == nullptr)) return vendor::ScanEncoding::kRefused;
  double largest = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (std::isfinite(abundances[i])) largest = std::max(largest, abundances[i]);
  // The scale follows the largest abundance the scan holds, so none is cut at 16 bits needlessly.
  const double base_peak = scan.basePeakIntensity;  // a copy: the packed field has no alignment
  const std::uint16_t s = ScaleFor(std::max(largest, base_peak));
  out.assign(kItPrefixSize, '\0');
  std::uint32_t pairs = 0;
  bool dropped = false;
  double previous = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(masses[i]) || !std::isfinite(abundances[i]) || abundances[i] < 0) {
      dropped = true;
      continue;
    }
    const double m = std::floor(masses[i] + 0.5);
    if (m <= previous) continue;
    const double v = std::floor(abundances[i] * kBaseScale / s + 0.5);
    if (m > kLargestStoredValue || v > kLargestStoredValue) {
      dropped = true;
      continue;
    }
    // Gaps wider than a step are bridged by filler pairs of no abundance.
    while (m - previous > kLargestStep) {
      AppendPair(out, kLargestStep, 0);
      previous += kLargestStep;
      ++pairs;
    }
    AppendPair(out, static_cast<std::uint32_t>(m - previous), static_cast<std::uint32_t>(v));
    ++pairs;
    previous = m;
  }
  if (pairs > kLargestStoredValue) return vendor::ScanEncoding::kRefused;
  out.push_back(0);
  out.push_back(0);
  vendor::PutWordOrderedU32(out.data(), vendor::RoundedU32(std::trunc(scan.totalIntensity)));
  vendor::PutLittleU16(out.data() + 4, kPrefixValue);
  vendor::PutLittleU16(out.data() + 6, s);
  vendor::PutLittleU16(out.data() + 8, static_cast<std::uint16_t>(pairs));
  return dropped ? vendor::ScanEncoding::kPointsDropped : vendor::ScanEncoding::kWhole;
}

}  // namespace dorax
