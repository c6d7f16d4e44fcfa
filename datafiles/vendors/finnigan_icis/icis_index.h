// TIcisIndex: the scan index of a Finnigan ICIS file, one 128-byte record per scan.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorax {

struct TIcisIndex {
  struct Entry {
    std::uint32_t position = 0;  // from the header's base position
    double intensity = 0;
    std::uint32_t fileScanNumber = 0;  // 0: not given
    std::uint32_t time = 0;            // 0.1 ms
    std::uint32_t endTime = 0;         // 0.1 ms
    std::uint16_t bytesPerPoint = 0;
    std::uint16_t pointCount = 0;
  };

  // Takes `count` records from `bytes` (entries must already hold them) and their extremes.
  void Parse(const char* bytes, std::size_t count);

  std::int16_t status = 0;
  std::vector<Entry> entries;
  double lowestIntensity = DBL_MAX;
  double highestIntensity = -DBL_MAX;
  std::uint32_t lowestTime = 0xFFFFFFFFu;
  std::uint32_t highestTime = 0;
  std::uint16_t mostPoints = 0;
  std::uint16_t largestPointSize = 0;
  double scanRate = 0;
};

}  // namespace dorax
