// THapHeader: the 512-byte header of an Inficon data file (".acq"), little-endian.
#pragma once

#include <cfloat>
#include <cstdint>

namespace dorax {

constexpr int kHapHeaderSize = 512;             // the header before the scan records
constexpr std::uint32_t kHapMark = 0xCACAFACE;  // the format mark at the start
constexpr std::int16_t kHapChannel = 106;       // the run's one signal channel

struct THapHeader {
  // Takes the fields of the header in `bytes`; a wrong mark is kept, not refused.
  void Parse(const char* bytes);

  std::int16_t status = 0;
  std::int32_t parsed = 0;
  std::uint32_t mark = 0;
  char dateText[9] = {};
  char timeText[9] = {};
  char title[129] = {};
  std::uint16_t lowMass = 0;
  std::uint16_t massSpan = 0;
  std::int16_t channels[2] = {kHapChannel, 0};
  double firstTime = -DBL_MAX;  // milliseconds, set from the index
  double lastTime = -DBL_MAX;
  double scanRate = -DBL_MAX;  // scans per second
};

}  // namespace dorax
