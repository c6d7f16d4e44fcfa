// Decoding a scan record of a Shimadzu record file.
#include "datafiles/vendors/shimadzu/sh_scan_entry.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

namespace {

// Decodes one scan record into parallel mass and abundance arrays, with the mass range and base
// peak found in the same pass. Read takes the point type and count from the record's head, checks
// that the points fit before the given end, and then unpacks them. A stored mass of 2001 becomes
// 100.05.
constexpr double kMassScale = 20.0;                   // masses are stored as m/z x 20
constexpr std::uint32_t kAbundanceBits = 0x7FFFFFFF;  // bit 31 of a 32-bit abundance is not part

}  // namespace

// Each point starts with a 16-bit mass; the abundance after it has 32 bits in types 1 and 12 and
// 16 bits otherwise.
int ShPointSize(std::uint16_t type) {
  if (type == 1) return 6;
  if (type == 12) return 10;
  return 4;
}

std::int16_t TShSpecEntry::Read(vendor::BoundedReader& reader, std::istream& input,
                                std::int64_t position, std::int64_t end) {
  // Reset first, so a failed read leaves no points of the previous scan on offer.
  pointCount = 0;
  lowMass = highMass = basePeakMass = basePeakAbundance = 0;
  char head[kShRecordHeadSize];
  if (end - position < kShRecordHeadSize ||
      reader.Read(input, position, sizeof head, head) != kStatusOk)
    return kStatusReadFailure;
  time = vendor::LittleU32(head) * 10.0;
  fileScanNumber = vendor::LittleU32(head + 18);
  pointType = vendor::LittleU16(head + 24);
  storedCount = vendor::LittleU16(head + 30);
  const int size = ShPointSize(pointType);
  const std::int64_t length = kShRecordHeadSize + std::int64_t{size} * storedCount;
  if (length > end - position) return kStatusReadFailure;
  if (const std::int16_t read =
          reader.Read(input, position, static_cast<std::size_t>(length), record_);
      read != kStatusOk)
    return read;
  try {
    // The arrays only grow, so pointCount, not their size, tells how many values belong to this
    // scan.
    if (masses.size() < storedCount) {
      masses.resize(storedCount);
      abundances.resize(storedCount);
    }
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  double low = DBL_MAX;
  double high = 0;
  std::size_t kept = 0;
  const char* point = record_.data() + kShRecordHeadSize;
  for (std::size_t i = 0; i < storedCount; ++i, point += size) {
    const double abundance =
        size == 4 ? vendor::LittleU16(point + 2) : vendor::LittleU32(point + 2) & kAbundanceBits;
    // Zero points are dropped and later ones move up, so kept can lag behind i.
    if (abundance == 0) continue;
    const double mass = vendor::LittleU16(point) / kMassScale;
    masses[kept] = mass;
    abundances[kept] = abundance;
    low = std::min(low, mass);
    high = std::max(high, mass);
    // The strict comparison keeps the first of equally high peaks.
    if (abundance > basePeakAbundance) {
      basePeakAbundance = abundance;
      basePeakMass = mass;
    }
    ++kept;
  }
  pointCount = static_cast<std::uint16_t>(kept);
  // Without kept points the range stays 0 rather than showing the DBL_MAX start.
  if (kept > 0) {
    lowMass = low;
    highMass = high;
  }
  return kStatusOk;
}

}  // namespace dorax
