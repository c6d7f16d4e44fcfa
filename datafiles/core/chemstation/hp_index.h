// THpIndex: the scan directory of a ChemStation GC/MS file, read whole or built while writing.
#pragma once

#include <cfloat>
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

namespace dorax {

struct HpIndexEntry {
  std::uint32_t recordWord = 0;  // word number of the scan record
  std::uint32_t time = 0;        // ms
  std::uint32_t total = 0;       // total ion current
};

class THpIndex {
 public:
  // Reads `count` entries at byte `position`, which the caller has checked lie inside the file:
  // 0, 1 when the read fails, 5 without memory.
  std::int16_t Read(std::istream& input, std::int64_t position, std::int32_t count);

  // Writing: appends an entry; 10 when `capacity` entries are already there.
  std::int16_t Add(const HpIndexEntry& entry);
  // Writes `capacity` entries at byte `position`, zero beyond those added; false when the stream
  // fails.
  bool Write(std::ostream& output, std::int64_t position) const;

  std::vector<HpIndexEntry> entries;
  std::int64_t largestDistance = 16;  // largest step in words between consecutive records
  double smallestTotal = DBL_MAX;
  std::int64_t capacity = 0;  // entries the written directory holds
};

}  // namespace dorax
