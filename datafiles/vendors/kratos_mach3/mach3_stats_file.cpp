// Reading the statistics and the total ion current trace of a Kratos Mach3 run.
#include "datafiles/vendors/kratos_mach3/mach3_stats_file.h"

#include <algorithm>
#include <new>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

namespace {

// Byte offsets inside one 64-byte statistics record, whose multi-byte fields are big-endian.
constexpr int kPositionOffset = 0;
constexpr int kPeaksOffset = 8;
constexpr int kTimeOffset = 40;
constexpr int kKept44Offset = 44;
constexpr int kOrderOffset = 46;
constexpr int kKept63Offset = 63;

}  // namespace

std::int16_t TMach3StatsFile::Read(std::istream& input) {
  vendor::BoundedReader reader;
  reader.Measure(input);
  // The scan count is checked against the file size before the buffer is sized from it. A count of
  // 2^32, for example, would ask for 2^32 * 64 bytes, or 256 GiB.
  if (scans_ <= 0 || !reader.HoldsEntries(0, scans_, kMach3StatsRecordSize))
    return status = kStatusReadFailure;
  std::vector<char> bytes;
  if (const std::int16_t read =
          reader.Read(input, 0, static_cast<std::size_t>(scans_ * kMach3StatsRecordSize), bytes);
      read != kStatusOk)
    return status = read;
  try {
    entries.resize(static_cast<std::size_t>(scans_));
  } catch (const std::bad_alloc&) {
    return status = kStatusNoMemory;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const char* record = bytes.data() + i * kMach3StatsRecordSize;
    Entry& e = entries[i];
    e.position = vendor::BigU32(record + kPositionOffset);
    e.peaks = vendor::BigU32(record + kPeaksOffset);
    e.time = vendor::BigU32(record + kTimeOffset);
    e.kept44 = vendor::BigU16(record + kKept44Offset);
    e.order = vendor::Byte(record, kOrderOffset);
    e.kept63 = vendor::Byte(record, kKept63Offset);
    // Both bounds start at the opposite extremes, so the first record sets them both. Comparing
    // every record means the times need not rise from scan to scan.
    lowestTime = std::min(lowestTime, e.time);
    highestTime = std::max(highestTime, e.time);
  }
  return status = kStatusOk;
}

std::int16_t TMach3TICFile::Read(std::istream& input) {
  vendor::BoundedReader reader;
  reader.Measure(input);
  // The number of values to read is the number of statistics entries, so those entries must be
  // filled before this runs. Value i goes into entry i, and the lowest and highest are folded as
  // the times are in the statistics.
  const auto scans = static_cast<std::int64_t>(entries_.size());
  std::vector<char> bytes;
  if (!reader.HoldsEntries(0, scans, kMach3TicValueSize) ||
      reader.Read(input, 0, static_cast<std::size_t>(scans * kMach3TicValueSize), bytes) !=
          kStatusOk)
    return status = kStatusReadFailure;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::uint32_t value = vendor::BigU32(bytes.data() + i * kMach3TicValueSize);
    entries_[i].totalIon = value;
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  return status = kStatusOk;
}

}  // namespace dorax
