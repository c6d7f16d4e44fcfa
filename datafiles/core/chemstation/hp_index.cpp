// Reading and writing the ChemStation scan directory.
#include "datafiles/core/chemstation/hp_index.h"

#include <algorithm>
#include <new>

#include "datafiles/core/chemstation/ms_format.h"
#include "datafiles/core/data_file_codes.h"

namespace dorax {

namespace {

// Converts the scan directory between its file form, three big-endian 32-bit words per entry, and
// the entries vector. Reading fills the vector in one pass and gathers the largest record step and
// the smallest total on the way. Writing needs capacity set first: Add then collects entries up to
// it, and Write puts out a directory of exactly that many entries.
constexpr std::int64_t kEntriesPerChunk = 4096;  // directory entries written at a time

void EncodeEntry(const HpIndexEntry& entry, std::uint8_t* bytes) {
  WriteBE32(entry.recordWord, bytes);
  WriteBE32(entry.time, bytes + 4);
  WriteBE32(entry.total, bytes + 8);
}

}  // namespace

// The two extremes carry on from their present values, so each directory is read into a fresh
// object. A negative count is taken as 0.
std::int16_t THpIndex::Read(std::istream& input, std::int64_t position, std::int32_t count) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(std::max(count, 0)) * kMsDirectoryEntrySize);
    entries.resize(static_cast<std::size_t>(std::max(count, 0)));
  } catch (const std::bad_alloc&) {
    entries.clear();
    return kStatusNoMemory;
  }
  if (!input.seekg(position) || !input.read(reinterpret_cast<char*>(bytes.data()),
                                            static_cast<std::streamsize>(bytes.size())))
    return kStatusReadFailure;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::uint8_t* entry = bytes.data() + i * kMsDirectoryEntrySize;
    entries[i] = {ReadBE32(entry), ReadBE32(entry + 4), ReadBE32(entry + 8)};
    if (i > 0) {
      // Signed 64-bit arithmetic keeps a backward step negative: words 500 then 300 give -200,
      // where 32-bit unsigned subtraction would give 4294967096.
      const std::int64_t distance = static_cast<std::int64_t>(entries[i].recordWord) -
                                    static_cast<std::int64_t>(entries[i - 1].recordWord);
      largestDistance = std::max(largestDistance, distance);
    }
    smallestTotal = std::min<double>(smallestTotal, entries[i].total);
  }
  return kStatusOk;
}

std::int16_t THpIndex::Add(const HpIndexEntry& entry) {
  if (static_cast<std::int64_t>(entries.size()) >= capacity) return kStatusWriteFailure;
  entries.push_back(entry);
  return kStatusOk;
}

bool THpIndex::Write(std::ostream& output, std::int64_t position) const {
  output.seekp(position);
  std::vector<std::uint8_t> chunk;
  // A capacity of 10000 goes out as 4096, 4096 and 1808 entries, which bounds the memory needed.
  for (std::int64_t first = 0; first < capacity && output; first += kEntriesPerChunk) {
    const std::int64_t n = std::min(kEntriesPerChunk, capacity - first);
    chunk.assign(static_cast<std::size_t>(n) * kMsDirectoryEntrySize, 0);
    for (std::int64_t i = 0; i < n; ++i) {
      const std::size_t index = static_cast<std::size_t>(first + i);
      if (index < entries.size())
        EncodeEntry(entries[index],
                    chunk.data() + static_cast<std::size_t>(i) * kMsDirectoryEntrySize);
    }
    output.write(reinterpret_cast<const char*>(chunk.data()),
                 static_cast<std::streamsize>(chunk.size()));
  }
  return static_cast<bool>(output);
}

}  // namespace dorax
