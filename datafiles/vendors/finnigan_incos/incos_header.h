// TIncHeader: the 380-byte header of a Finnigan INCOS run (".mi"), big-endian, with IBM-float
// durations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dorax {

constexpr int kIncHeaderSize = 380;                // the header before the first scan
constexpr std::int16_t kIncChannel = 103;          // the run's one signal channel
constexpr std::uint8_t kIncStoredTotalBit = 0x80;  // in the first data-flag byte

struct TIncHeader {
  // Takes the fields of the header in `bytes`; status 1 when the four durations do not add up to
  // a positive scan time.
  void Parse(const char* bytes);
  // Counts and times for a run whose index holds `positions` positions: status 1 when they
  // leave no scan from the first scan number on.
  void TakeScanCount(std::uint32_t positions);
  // Milliseconds of scan `index` (from 0) after the first scan: one scan time apart.
  double Offset(std::size_t index) const { return static_cast<double>(index) * 1000.0 / scanRate; }

  std::int16_t status = 0;
  std::int32_t parsed = 0;
  std::uint16_t lowMass = 0;
  std::uint16_t highMass = 0;
  double durations[4] = {};
  std::uint8_t dataFlags[2] = {};
  char dateText[9] = {};
  std::uint16_t firstScan = 1;
  char title[51] = {};
  char miscText[31] = {};
  char operatorName[7] = {};
  char commentText[11] = {};
  std::uint16_t trailerLength = 0;  // bytes after each scan's end mark
  std::uint32_t lastScan = 0;
  std::uint32_t scanCount = 0;
  double scanRate = 0;   // scans per second
  double firstTime = 0;  // milliseconds
  double lastTime = 0;
  std::int16_t channels[2] = {kIncChannel, 0};

  bool StoresTotals() const { return (dataFlags[0] & kIncStoredTotalBit) != 0; }
};

}  // namespace dorax
