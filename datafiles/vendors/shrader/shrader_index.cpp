// Building the scan table of a Shrader/GCMate run in either layout.
#include "datafiles/vendors/shrader/shrader_index.h"

#include <algorithm>
#include <new>
#include <set>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

namespace {

// Turns a run's scan directory into a table of data position, time and total ion current for each
// scan, widening the lowest and highest values as scans are added. Build checks the header's count
// against the file size before it reserves room, then goes by the layout. The block layout takes
// the times and totals from the directory first and then walks the data blocks to find where the
// scans begin. The chained layout follows linked directory blocks to scan tables whose entries
// hold the positions themselves. ScanEnd bounds a scan by the start of the next one.
constexpr std::uint32_t kScanTableType = 6;  // block type of a scan directory or table block
constexpr std::uint32_t kChainType = 38;     // block type of a chained directory block
// A directory block is full at 42 entries: 4 + 42 * 6 = 256 bytes.
constexpr int kBlockEntries = 42;            // 6-byte entries of one block-layout directory block
constexpr int kBlockEntrySize = 6;
constexpr int kChainBlockSize = 208;  // one chained directory block
constexpr int kChainTables = 50;      // scan-table positions in it
constexpr int kScanTableSize = 804;   // one chained scan table
constexpr int kTableEntries = 50;
constexpr int kTableEntrySize = 16;
constexpr double kWrapMs = 65536000.0;      // the 16-bit seconds counter's wrap
constexpr std::uint16_t kDataFlagMark = 5;  // the low 4 bits of every data block's flags

}  // namespace

void TShraderIndex::Keep(std::int64_t position, double time, double tic) {
  entries.push_back({position, time, tic});
  lowestTime = std::min(lowestTime, time);
  highestTime = std::max(highestTime, time);
  lowestTic = std::min(lowestTic, tic);
  highestTic = std::max(highestTic, tic);
}

// Entries are added without emptying the table first, so it needs a fresh index. After a failure
// the entries found so far stay in it.
std::int16_t TShraderIndex::Build(vendor::BoundedReader& reader, std::istream& input,
                                  const TShraderHeader& header) {
  // Kept in 64 bits so that rounding up to whole directory blocks below cannot overflow: 43 scans
  // give (43 + 41) / 42 = 2 blocks.
  const std::int64_t count = header.scanCount;
  // Every scan takes a directory entry and, in the block layout, a data block of its own.
  const bool fits =
      header.blockLayout
          ? reader.HoldsEntries(std::int64_t{header.directory} - 1,
                                (count + kBlockEntries - 1) / kBlockEntries, kShraderBlockSize) &&
                count <= reader.size() / kShraderBlockSize
          : count <= reader.size() / kTableEntrySize;
  if (!fits) return kStatusReadFailure;
  try {
    // The size check above bounds this request, so a damaged count cannot ask for more entries
    // than the file has room for.
    entries.reserve(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  return header.blockLayout ? BuildBlocks(reader, input, header)
                            : BuildChained(reader, input, header);
}

std::int16_t TShraderIndex::BuildBlocks(vendor::BoundedReader& reader, std::istream& input,
                                        const TShraderHeader& header) {
  const std::size_t count = header.scanCount;
  std::vector<double> tics, times;
  tics.reserve(count);
  times.reserve(count);
  char block[kShraderBlockSize];
  double wrap = 0;
  std::uint16_t previous = 0;
  // The directory blocks lie one after another, so the walk needs no link; the last one may be
  // partly filled, which the count in the inner loop handles.
  for (std::int64_t at = std::int64_t{header.directory} - 1; times.size() < count;
       at += kShraderBlockSize) {
    if (reader.Read(input, at, sizeof block, block) != kStatusOk ||
        vendor::LittleU32(block) != kScanTableType)
      return kStatusReadFailure;
    for (int j = 0; j < kBlockEntries && times.size() < count; ++j) {
      const char* entry = block + 4 + kBlockEntrySize * j;
      const std::uint16_t seconds = vendor::LittleU16(entry + 4);
      // The counter holds whole seconds modulo 65536, so a fall means it wrapped: 65530 followed
      // by 10 gives 10 * 1000 + 65536000 = 65546000 ms. Equal seconds are no wrap.
      if (!times.empty() && seconds < previous) wrap += kWrapMs;
      previous = seconds;
      tics.push_back(vendor::LittleU32(entry));
      times.push_back(seconds * 1000.0 + wrap);
    }
  }
  // A scan begins at the first data block whose tag exceeds the previous block's.
  std::int32_t previous_tag = -1;
  for (std::int64_t at = std::int64_t{header.firstDataBlock} - 1; entries.size() < count;
       at += kShraderBlockSize) {
    char head[4];
    if (reader.Read(input, at, sizeof head, head) != kStatusOk ||
        (vendor::LittleU16(head + 2) & 0xF) != kDataFlagMark)
      return kStatusReadFailure;
    const std::uint16_t tag = vendor::LittleU16(head);
    // Tags 1, 1, 2, 2, 3 begin scans at the first, third and fifth block. A lower tag begins none
    // but becomes the value the next block is compared with.
    if (tag > previous_tag) {
      const std::size_t scan = entries.size();
      Keep(at, times[scan], tics[scan]);
    }
    previous_tag = tag;
  }
  return kStatusOk;
}

std::int16_t TShraderIndex::BuildChained(vendor::BoundedReader& reader, std::istream& input,
                                         const TShraderHeader& header) {
  std::set<std::int64_t> visited;  // a chain leading back to a block read ends there
  bool more = true;
  // Positions are 1-based and 0 ends the chain. The insert comes last in the condition, so it
  // records just the blocks about to be read.
  for (std::int64_t position = header.directory;
       more && position != 0 && position <= reader.size() && visited.insert(position).second;) {
    char block[kChainBlockSize];
    if (reader.Read(input, position - 1, sizeof block, block) != kStatusOk)
      return kStatusReadFailure;
    if (vendor::LittleU32(block) != kChainType || vendor::LittleU32(block + 8) == 0) break;
    for (int k = 0; k < kChainTables && more; ++k) {
      const std::int64_t table = vendor::LittleU32(block + 8 + 4 * k);
      if (table == 0 || table >= reader.size()) break;
      if (const std::int16_t read = ReadScanTable(reader, input, header, table, &more);
          read != kStatusOk)
        return read;
    }
    position = vendor::LittleU32(block + 4);
  }
  // `more` is still true when the chain ran out by itself, and then too few scans is a failure. A
  // stop at a limit or a falling time clears it, and the shorter table is accepted.
  if (more && entries.size() < header.scanCount) return kStatusReadFailure;
  return kStatusOk;
}

std::int16_t TShraderIndex::ReadScanTable(vendor::BoundedReader& reader, std::istream& input,
                                          const TShraderHeader& header, std::int64_t position,
                                          bool* more) {
  char table[kScanTableSize];
  if (reader.Read(input, position - 1, sizeof table, table) != kStatusOk ||
      vendor::LittleU32(table) != kScanTableType)
    return kStatusReadFailure;
  for (int j = 0; j < kTableEntries; ++j) {
    const char* entry = table + 4 + kTableEntrySize * j;
    const std::uint32_t time = vendor::LittleU32(entry);
    const std::uint32_t tic = vendor::LittleU32(entry + 4);
    const std::uint32_t data = vendor::LittleU32(entry + 8);
    // A zero in one of the four fields ends this table but leaves `more` set, so the next table is
    // still read.
    if (time == 0 || tic == 0 || data == 0 || vendor::LittleU32(entry + 12) == 0) break;
    const std::int64_t start = std::int64_t{data} - 1;
    bool limited = false;
    for (std::uint32_t limit : header.limits)
      limited = limited || (limit != 0 && start >= std::int64_t{limit} - 1);
    // Tested before Keep, so the scan that falls back in time or reaches a limit is left out.
    // Equal times pass. A limit of 5001 stops a scan whose data start at 0-based position 5000.
    if ((!entries.empty() && time < entries.back().time) || limited) {
      *more = false;
      return kStatusOk;
    }
    Keep(start, time, tic);
    if (entries.size() >= header.scanCount) {
      *more = false;
      return kStatusOk;
    }
  }
  return kStatusOk;
}

std::int64_t TShraderIndex::ScanEnd(std::size_t scan, std::int64_t file_size) const {
  // Chained positions need not rise. When the next one does not lie higher, the file's end is the
  // bound and the tags and flags of the blocks have to end the scan.
  if (scan + 1 < entries.size() && entries[scan + 1].position > entries[scan].position)
    return std::min(entries[scan + 1].position, file_size);
  return file_size;
}

}  // namespace dorax
