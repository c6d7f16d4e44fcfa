// TIcisHeader: the 512-byte header of a Finnigan ICIS file, little-endian.
#pragma once

#include <cstdint>

namespace dorax {

constexpr int kIcisHeaderSize = 512;      // the header before the index and the scans
constexpr int kIcisIndexEntrySize = 128;  // one scan's index record

struct TIcisHeader {
  // Takes the fields of the header in `bytes`: status 2 when its mark is not 04 08 00 00 (the
  // header stays unread), 1 when its last scan number lies below its first.
  void Parse(const char* bytes);
  bool HasMark() const;

  std::int16_t status = 0;
  std::int32_t parsed = 0;
  std::uint8_t mark[4] = {0x04, 0x08, 0x00, 0x00};
  std::uint32_t firstScan = 0;
  std::uint32_t lastScan = 0;
  std::uint32_t indexPosition = 0;
  std::uint32_t basePosition = 0;  // added to every scan's record position
  float lowMass = 0;
  float highMass = 0;
  std::uint32_t kept30 = 0;
  std::uint32_t kept34 = 0;
  char keptText[34] = {};
  char shortDate[10] = {};
  char dateText[21] = {};
  char operatorName[41] = {};
  char title[40] = {};
  char miscText[73] = {};
  char commentText[21] = {};
  std::int64_t scanCount = 0;
};

}  // namespace dorax
