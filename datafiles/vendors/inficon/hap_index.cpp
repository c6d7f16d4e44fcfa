// Reading the index of an Inficon run.
#include "datafiles/vendors/inficon/hap_index.h"

#include <algorithm>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

// Turns the index bytes into entries, tracks the intensity range, and then checks that the records
// follow each other inside the data file. RecordLength subtracts neighbouring positions, so it
// relies on that order and on the extra last element.
void THapIndex::Parse(const char* bytes, std::size_t size, std::int64_t data_size) {
  const std::size_t count = size / kHapIndexEntrySize;
  if (count == 0 || count > 0xFFFFFFFFu) {
    status = kStatusReadFailure;
    return;
  }
  scanCount = static_cast<std::uint32_t>(count);
  entries.resize(count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    const char* p = bytes + i * kHapIndexEntrySize;
    Entry& entry = entries[i];
    entry.position = vendor::LittleU32(p);
    entry.time = vendor::LittleU32(p + 4);
    entry.intensity = vendor::LittleU32(p + 8);
    lowestIntensity = std::min(lowestIntensity, entry.intensity);
    highestIntensity = std::max(highestIntensity, entry.intensity);
  }
  const bool has_end = size % kHapIndexEntrySize == kHapEndPositionSize;
  // For example, 28 bytes are two entries and an end position; with 30 bytes the 6 left over are
  // ignored and data_size is the end.
  const std::int64_t end =
      has_end ? vendor::LittleU32(bytes + count * kHapIndexEntrySize) : data_size;
  // Positions have 32 bits, so a larger end is capped at 4294967295.
  entries[count].position = static_cast<std::uint32_t>(std::min<std::int64_t>(end, 0xFFFFFFFF));
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t next = i + 1 < count ? std::int64_t{entries[i + 1].position} : end;
    if (next < entries[i].position || next > data_size) {
      status = kStatusReadFailure;
      return;
    }
    largestLength = std::max(largestLength, RecordLength(i));
  }
}

}  // namespace dorax
