// TMach3RunHeader: the first 1024 bytes of a Kratos Mach3 ".run" file, big-endian.
#pragma once

#include <cstdint>

namespace dorax {

constexpr int kMach3RunHeaderSize = 1024;

struct TMach3RunHeader {
  // Takes the fields from the header's bytes; status 1 when the last scan number lies below the
  // first, so that the run holds no scans.
  void Parse(const char* bytes);
  // The scans from the first number to the last.
  std::int64_t ScanCount() const { return std::int64_t{lastScan} - firstScan + 1; }
  // Groups of 32 m/z values that cover the nominal range: ceil((high - low) / 32).
  std::int64_t NominalGroups() const;

  std::int16_t status = 0;
  std::int32_t read = 0;
  std::uint32_t firstScan = 0;
  std::uint32_t lastScan = 0;
  std::uint16_t highMass = 0;  // highest nominal m/z
  std::uint16_t lowMass = 0;   // lowest nominal m/z
  char title[810] = {};
  char freeText[30] = {};
};

}  // namespace dorax
