// TGCQIndex: the scan index of a Finnigan GCQ run, one 16-byte entry per scan.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorax {

struct TGCQIndex {
  // One scan; times in milliseconds, held as doubles so that the stored tenths stay exact.
  struct Entry {
    std::uint32_t position = 0;
    double intensity = 0;
    double time = 0;
    std::uint16_t highMass = 0;
    std::uint16_t lowMass = 0;
  };

  // The scan position stored in the entry at `entry`.
  static std::uint32_t StoredPosition(const char* entry);
  // Takes `count` entries from `bytes` (entries must already hold them) and their extremes.
  void Parse(const char* bytes, std::size_t count);
  // Writes the first `count` entries as stored.
  void Format(char* bytes, std::size_t count) const;

  std::uint32_t largestDistance = 0;
  double lowestIntensity = DBL_MAX;
  double highestIntensity = 0;
  double lowestTime = DBL_MAX;
  double highestTime = 0;
  std::vector<Entry> entries;
  std::int16_t status = 0;
};

}  // namespace dorax
