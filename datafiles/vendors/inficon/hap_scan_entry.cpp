// Decoding the scan records of an Inficon run.
#include "datafiles/vendors/inficon/hap_scan_entry.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

namespace {

// Splits a scan record into points of a 16-bit mass in tenths and a 32-bit word holding abundance
// and flag bits. Points with abundance go into arrays reused between scans, while the mass range
// and base peak are gathered in the same pass.
constexpr std::uint32_t kAbundanceBits = 0x3FFFFFFF;  // bits 0-29; bits 30-31 flag the point
constexpr std::size_t kMostPoints = 0xFFFF;           // a scan record counts its points in 16 bits

}  // namespace

std::int16_t THapSpecEntry::Decode(const char* data, std::size_t size) {
  rawCount = size / kHapPointSize;
  pointCount = flagCount = 0;
  basePeakAbundance = 0;
  lowMass = DBL_MAX;
  highMass = 0;
  const std::size_t most = std::min(rawCount, kMostPoints);
  try {
    flags.clear();
    // The arrays never shrink, so pointCount, not their size, tells how many values belong to this
    // scan.
    if (masses.size() < most) {
      masses.resize(most);
      abundances.resize(most);
    }
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  std::size_t count = 0;
  for (std::size_t j = 0; j < rawCount; ++j) {
    const char* p = data + j * kHapPointSize;
    const double mass = vendor::LittleU16(p) / 10.0;
    const std::uint32_t word = vendor::LittleU32(p + 2);
    if ((word & ~kAbundanceBits) != 0) {
      try {
        // Flags are allocated at the first flagged point, so an empty vector means the scan has
        // none.
        if (flags.empty()) flags.assign(std::min(rawCount, kMostPoints), 0);
      } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
      }
      if (j < flags.size()) {
        flags[j] = kHapFlagged;
        ++flagCount;
      }
    }
    // A word of 0x40000064 is a flagged point with abundance 100.
    const double abundance = word & kAbundanceBits;
    if (abundance == 0 || count == most) continue;
    masses[count] = mass;
    abundances[count] = abundance;
    ++count;
    lowMass = std::min(lowMass, mass);
    highMass = std::max(highMass, mass);
    // Of equally high peaks the first stays the base peak.
    if (abundance > basePeakAbundance) {
      basePeakAbundance = abundance;
      basePeakMass = mass;
    }
  }
  pointCount = static_cast<std::uint16_t>(count);
  // Replaces the DBL_MAX start value and any base peak mass left from an earlier scan.
  if (count == 0) lowMass = highMass = basePeakMass = basePeakAbundance = 0;
  return kStatusOk;
}

}  // namespace dorax
