// TItHeader: the 128-byte header of a Finnigan ITDS run, read from and written to its bytes.
#pragma once

#include <cstdint>
#include <ctime>

#include "datafiles/core/text_utilities.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

constexpr int kItHeaderSize = 128;                // the header before the scan index
constexpr int kItIndexEntrySize = 16;             // one scan's index entry
constexpr int kItTitleSize = 67;                  // title characters from 0x3D
constexpr int kItPrefixSize = 10;                 // the scan prefix of written files
constexpr std::uint32_t kItLastFileScan = 65535;  // scan numbers are stored in 16 bits

struct TItHeader {
  // Takes the fields of a header read into `bytes`; status 2 when its format byte is not 0 or 1.
  void Parse(const char* bytes);
  // The header of a written run, with the date stamp of `now`.
  void Format(char* bytes, const std::tm& now) const;

  std::int16_t status = 0;
  std::int32_t parsed = 0;
  std::uint16_t formatByte = 1;
  std::uint16_t kept02 = 0;
  vendor::DateStamp stamp;  // the acquisition date
  std::uint32_t firstScan = 0;
  std::uint32_t lastScan = 0;
  double largestIntensity = 0;
  std::uint16_t prefixLength = kItPrefixSize;  // block 0
  std::uint32_t indexPosition = kItHeaderSize;
  std::uint32_t indexLength = 0;
  std::uint32_t block3Length = 0;  // block 3's third value
  char title[kItTitleSize + 1] = {};
  char dateText[kDateTextCapacity] = {};
  std::int64_t scanCount = 0;  // last - first + 1, negative when the last lies below the first
  std::uint16_t extraCount = 0;
};

}  // namespace dorax
