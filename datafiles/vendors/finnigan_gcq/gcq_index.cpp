// Reading and writing the scan index of a Finnigan GCQ run.
#include "datafiles/vendors/finnigan_gcq/gcq_index.h"

#include <algorithm>

#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/finnigan_gcq/gcq_header.h"

namespace dorax {

using vendor::LittleU16;
using vendor::LittleU32;

// Converts the scan index between stored 16-byte entries and the Entry vector. Parse also gathers
// the extremes and the largest gap between neighbouring scan positions, widening what the members
// already hold, so they describe one run only when they start from their initial values. Format
// writes the entries back and leaves the extremes out. Both reach into the vector without a bounds
// check, so it must hold `count` entries beforehand.
std::uint32_t TGCQIndex::StoredPosition(const char* entry) {
  return LittleU32(entry + 8);
}

void TGCQIndex::Parse(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char* p = bytes + i * kGcqIndexEntrySize;
    Entry& entry = entries[i];
    entry.intensity = LittleU32(p);
    entry.time = LittleU32(p + 4) / 10.0;
    entry.position = StoredPosition(p);
    entry.highMass = LittleU16(p + 12);
    entry.lowMass = LittleU16(p + 14);
    // Only a rising position gives a distance. The subtraction is unsigned, so 300 followed by 200
    // would otherwise wrap to a huge value.
    if (i > 0 && entry.position > entries[i - 1].position)
      largestDistance = std::max(largestDistance, entry.position - entries[i - 1].position);
    lowestIntensity = std::min(lowestIntensity, entry.intensity);
    highestIntensity = std::max(highestIntensity, entry.intensity);
    lowestTime = std::min(lowestTime, entry.time);
    highestTime = std::max(highestTime, entry.time);
  }
}

void TGCQIndex::Format(char* bytes, std::size_t count) const {
  for (std::size_t i = 0; i < count; ++i) {
    char* p = bytes + i * kGcqIndexEntrySize;
    const Entry& entry = entries[i];
    vendor::PutLittleU32(p, vendor::RoundedU32(entry.intensity));
    // Rounding restores the stored tenths: 1234.5 ms becomes 12345.
    vendor::PutLittleU32(p + 4, vendor::RoundedU32(entry.time * 10));
    vendor::PutLittleU32(p + 8, entry.position);
    vendor::PutLittleU16(p + 12, entry.highMass);
    vendor::PutLittleU16(p + 14, entry.lowMass);
  }
}

}  // namespace dorax
