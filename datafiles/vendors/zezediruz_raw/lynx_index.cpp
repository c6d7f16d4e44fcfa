// Reading the scan index of a ZezedIruz RAW function.
#include "datafiles/vendors/zezediruz_raw/lynx_index.h"

#include <algorithm>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/bounded_reader.h"

namespace dorax {

// Loads the index in one read and gathers the ranges of total and time over its entries. A file
// without one whole entry leaves `status` at 0 and the ranges at their starting extremes, so
// callers must check `entries` first.
void TLynxIdxFile::Parse(std::istream& input) {
  parsed = true;
  vendor::BoundedReader reader;
  reader.Measure(input);
  // Division drops a partial tail: 50 bytes hold two entries of 22, and the last 6 are ignored.
  const auto count = static_cast<std::size_t>(reader.size()) / rawreader::kIndexEntrySize;
  if (count == 0) return;
  std::vector<char> bytes;
  if (const std::int16_t read = reader.Read(input, 0, count * rawreader::kIndexEntrySize, bytes);
      read != kStatusOk) {
    status = read;
    return;
  }
  try {
    entries.resize(count);
  } catch (const std::bad_alloc&) {
    status = kStatusNoMemory;
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const rawreader::RawIndexEntry& entry = entries[i] = rawreader::RawIndexEntryFromBytes(
        reinterpret_cast<const unsigned char*>(bytes.data()) + i * rawreader::kIndexEntrySize);
    // Widening to double also gives std::min and std::max two arguments of one type.
    const double tic = entry.tic;  // copies: the entry is packed
    const double time = entry.retention_time;
    lowestTic = std::min(lowestTic, tic);
    highestTic = std::max(highestTic, tic);
    lowestTime = std::min(lowestTime, time);
    highestTime = std::max(highestTime, time);
  }
}

}  // namespace dorax
