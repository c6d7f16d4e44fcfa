// TItIndex: the scan index of a Finnigan ITDS run, one 16-byte entry per scan.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorax {

constexpr double kItTimeUnit = 3.90625;  // milliseconds of one stored time step (1/256 s)

struct TItIndex {
  // One scan; times in milliseconds.
  struct Entry {
    std::uint32_t position = 0;
    double intensity = 0;
    double time = 0;
    std::uint16_t highMass = 0;
    std::uint16_t lowMass = 0;
  };

  // The scan position stored in the entry at `entry`.
  static std::uint32_t StoredPosition(const char* entry);
  // Takes `count` entries from `bytes` (entries must already hold them).
  void Parse(const char* bytes, std::size_t count);
  // Writes the first `count` entries as stored.
  void Format(char* bytes, std::size_t count) const;

  std::int16_t status = 0;
  std::uint32_t largestDistance = 0;
  double lowestIntensity = DBL_MAX;
  std::vector<Entry> entries;
};

}  // namespace dorax
