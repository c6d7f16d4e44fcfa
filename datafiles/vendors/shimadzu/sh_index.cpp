// Reading the scan tables of a Shimadzu record file.
#include "datafiles/vendors/shimadzu/sh_index.h"

#include <algorithm>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

namespace {

// Builds the per-scan table of a Shimadzu record file from its TIC and SPI blocks and from the
// time at the start of each record. Read needs a header that was read successfully, since the scan
// count and block positions come from it. The lowest and highest values gathered on the way serve
// the run's header, and RecordEnd limits how far a scan's record may reach.
constexpr int kTableEntrySize = 4;  // one 32-bit value a scan in the TIC and SPI blocks
constexpr double kTimeUnitMs = 10;  // record times count 10 ms

}  // namespace

std::int16_t TShIndex::Read(vendor::BoundedReader& reader, std::istream& input,
                            const TShHeader& header) {
  const std::int64_t count = header.scanCount;
  const ShBlock& tic = header.blocks[TShHeader::kTic];
  const ShBlock& spi = header.blocks[TShHeader::kSpi];
  // The count is widened to 64 bits, so the products cannot overflow: 1000 scans need 4000 bytes
  // in each block.
  if (count * kTableEntrySize > tic.size || count * kTableEntrySize > spi.size ||
      !reader.HoldsEntries(tic.position, count, kTableEntrySize) ||
      !reader.HoldsEntries(spi.position, count, kTableEntrySize))
    return kStatusReadFailure;
  std::vector<char> tics, positions;
  try {
    entries.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  const auto bytes = static_cast<std::size_t>(count * kTableEntrySize);
  if (std::int16_t read = reader.Read(input, tic.position, bytes, tics); read != kStatusOk)
    return read;
  if (std::int16_t read = reader.Read(input, spi.position, bytes, positions); read != kStatusOk)
    return read;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& entry = entries[i];
    entry.tic = vendor::LittleU32(tics.data() + i * kTableEntrySize);
    entry.position = vendor::LittleU32(positions.data() + i * kTableEntrySize);
    // With no scans the extremes keep their DBL_MAX and -DBL_MAX starts, so users must check for
    // an empty table.
    lowestTic = std::min(lowestTic, entry.tic);
    highestTic = std::max(highestTic, entry.tic);
  }
  // Each record begins with its time; the reads ahead of the bounded reader keep this one pass.
  for (Entry& entry : entries) {
    char time[4];
    if (reader.Read(input, entry.position, sizeof time, time) != kStatusOk)
      return kStatusReadFailure;
    entry.time = vendor::LittleU32(time) * kTimeUnitMs;
    lowestTime = std::min(lowestTime, entry.time);
    highestTime = std::max(highestTime, entry.time);
  }
  return kStatusOk;
}

// With records at 1000 and 1500 in a file of 9000 bytes, scan 0 ends at 1500 and scan 1 at 9000. A
// next position that is not higher gives no limit, so the file's end is used.
std::int64_t TShIndex::RecordEnd(std::size_t scan, std::int64_t file_size) const {
  if (scan + 1 < entries.size() && entries[scan + 1].position > entries[scan].position)
    return std::min<std::int64_t>(entries[scan + 1].position, file_size);
  return file_size;
}

}  // namespace dorax
