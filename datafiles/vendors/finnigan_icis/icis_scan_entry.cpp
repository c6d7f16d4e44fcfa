// Decoding the point records of a Finnigan ICIS file.
#include "datafiles/vendors/finnigan_icis/icis_scan_entry.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

namespace {

constexpr std::uint64_t kDroppedBytes = 0xFFFFFF;  // the double's three low bytes, not stored

// The 24-bit abundance in bytes 1-3 of a point.
std::uint32_t PointAbundance(const char* p) {
  // Lowest byte first: 2C 01 00 gives 0x2C + 0x01 x 256 = 300. The largest value is 16777215.
  return std::uint32_t{vendor::Byte(p, 1)} | std::uint32_t{vendor::Byte(p, 2)} << 8 |
         std::uint32_t{vendor::Byte(p, 3)} << 16;
}

double PointMass(const char* p, std::uint16_t size) {
  if (size == kIcisFloatPoint) return vendor::LittleFloat(p + 4);
  // The eight bytes read are 2 to 9 of the point, which is why a double point needs at least 10.
  // Bytes 2 to 4 are the double's low end and overlap the abundance, so they are masked off; bytes
  // 5 to 9 carry the mass.
  return std::bit_cast<double>(vendor::LittleU64(p + 2) & ~kDroppedBytes);
}

}  // namespace

std::int16_t TIcisSpecEntry::Decode(const char* data, std::size_t points, std::uint16_t size) {
  // Cleared before the allocation, so running out of memory leaves no points of the previous scan
  // on offer.
  pointCount = 0;
  basePeakMass = basePeakAbundance = 0;
  lowMass = DBL_MAX;
  highMass = -DBL_MAX;
  try {
    // The vectors are not shrunk for a smaller scan. Elements past pointCount are leftovers, so
    // readers must go by pointCount and not by size().
    if (masses.size() < points) {
      masses.resize(points);
      abundances.resize(points);
    }
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  std::size_t count = 0;
  for (std::size_t i = 0; i < points; ++i) {
    const char* p = data + i * size;
    const double abundance = PointAbundance(p);
    // Points of zero abundance are dropped and count stays put, so the kept points are packed
    // without gaps.
    if (abundance == 0) continue;
    const double mass = PointMass(p, size);
    masses[count] = mass;
    abundances[count] = abundance;
    ++count;
    // Strictly greater, so the first of several equally high points stays the base peak.
    if (abundance > basePeakAbundance) {
      basePeakAbundance = abundance;
      basePeakMass = mass;
    }
    lowMass = std::min(lowMass, mass);
    highMass = std::max(highMass, mass);
  }
  pointCount = static_cast<std::uint16_t>(count);
  // Without a kept point the mass limits would still be DBL_MAX and -DBL_MAX.
  if (count == 0) lowMass = highMass = basePeakMass = basePeakAbundance = 0;
  return kStatusOk;
}

}  // namespace dorax
