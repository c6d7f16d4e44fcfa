// Reading the scan index of a Finnigan ICIS file.
#include "datafiles/vendors/finnigan_icis/icis_index.h"

#include <algorithm>

#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/scan_rate.h"
#include "datafiles/vendors/finnigan_icis/icis_header.h"

namespace dorax {

// The extremes start from opposite limits and are only narrowed or widened here, never reset, so a
// second call on the same object would mix in the earlier records.
void TIcisIndex::Parse(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char* p = bytes + i * kIcisIndexEntrySize;
    // Unchecked access: the caller must have sized entries to at least count.
    Entry& entry = entries[i];
    entry.position = vendor::LittleU32(p);
    entry.bytesPerPoint = vendor::LittleU16(p + 0x0E);
    entry.intensity = vendor::LittleDouble(p + 0x10);
    entry.fileScanNumber = vendor::LittleU32(p + 0x34);
    entry.time = vendor::LittleU32(p + 0x38);
    entry.endTime = vendor::LittleU32(p + 0x3C);
    entry.pointCount = vendor::LittleU16(p + 0x44);
    // Taken over all the records, so times that do not rise from scan to scan still give the right
    // range.
    lowestTime = std::min(lowestTime, entry.time);
    highestTime = std::max(highestTime, entry.time);
    lowestIntensity = std::min(lowestIntensity, entry.intensity);
    highestIntensity = std::max(highestIntensity, entry.intensity);
    mostPoints = std::max(mostPoints, entry.pointCount);
    largestPointSize = std::max(largestPointSize, entry.bytesPerPoint);
  }
  // Times are passed in milliseconds: 10000 and 20000 become 1000 and 2000, and two scans over
  // that second give a rate of 1.
  scanRate =
      vendor::ScanRate(static_cast<std::int64_t>(count), lowestTime / 10.0, highestTime / 10.0);
}

}  // namespace dorax
