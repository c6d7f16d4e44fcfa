// Reading and writing the scan index of a Finnigan ITDS run.
#include "datafiles/vendors/finnigan_itds/itds_index.h"

#include <algorithm>
#include <cmath>

#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/finnigan_itds/itds_header.h"

namespace dorax {

std::uint32_t TItIndex::StoredPosition(const char* entry) {
  return vendor::WordOrderedU32(entry);
}

// The entries are overwritten, but largestDistance and lowestIntensity only accumulate, so a
// second call on the same object continues from the earlier extremes.
void TItIndex::Parse(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char* p = bytes + i * kItIndexEntrySize;
    Entry& entry = entries[i];
    entry.position = StoredPosition(p);
    entry.intensity = vendor::WordOrderedU32(p + 4);
    // 256 stored steps give 256 * 3.90625 = 1000 ms.
    entry.time = vendor::LittleU32(p + 8) * kItTimeUnit;
    entry.highMass = vendor::LittleU16(p + 12);
    entry.lowMass = vendor::LittleU16(p + 14);
    // Only rising positions count, because the unsigned difference of a falling pair, such as 700
    // then 500, would wrap to a huge distance.
    if (i > 0 && entry.position > entries[i - 1].position)
      largestDistance = std::max(largestDistance, entry.position - entries[i - 1].position);
    lowestIntensity = std::min(lowestIntensity, entry.intensity);
  }
}

// The count must not exceed the entries held, and exactly 16 bytes are written for each.
// Intensities lose their fraction, and times are turned back into steps, 1000 ms becoming 256.
void TItIndex::Format(char* bytes, std::size_t count) const {
  for (std::size_t i = 0; i < count; ++i) {
    char* p = bytes + i * kItIndexEntrySize;
    const Entry& entry = entries[i];
    vendor::PutWordOrderedU32(p, entry.position);
    vendor::PutWordOrderedU32(p + 4, vendor::RoundedU32(std::trunc(entry.intensity)));
    vendor::PutLittleU32(p + 8, vendor::RoundedU32(entry.time / kItTimeUnit));
    vendor::PutLittleU16(p + 12, entry.highMass);
    vendor::PutLittleU16(p + 14, entry.lowMass);
  }
}

}  // namespace dorax
