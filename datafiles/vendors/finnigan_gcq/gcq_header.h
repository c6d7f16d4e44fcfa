// TGCQHeader: the 256-byte header of a Finnigan GCQ run, read from and written to its bytes.
#pragma once

#include <cstdint>
#include <ctime>

#include "datafiles/core/text_utilities.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

constexpr int kGcqHeaderSize = 256;           // the header before the scan index
constexpr int kGcqIndexEntrySize = 16;        // one scan's index entry
constexpr int kGcqTitleSize = 64;             // title characters at 0x2E
constexpr int kGcqOperatorSize = 20;          // operator name characters at 0x6E
constexpr int kGcqMiscSize = 44;              // free text characters at 0x82
constexpr std::uint32_t kGcqBlockUnit = 768;  // bytes per extra block of the block length

struct TGCQHeader {
  // Takes the fields of a header read into `bytes`; status 2 when its format word is not 0.
  void Parse(const char* bytes);
  // The header of a written run, with the date stamp of `now`.
  void Format(char* bytes, const std::tm& now) const;

  std::int16_t status = 0;
  std::int32_t parsed = 0;
  std::uint16_t formatWord = 0;
  std::uint32_t kept02 = 0;
  vendor::DateStamp stamp;  // the acquisition date
  std::uint32_t firstScan = 0;
  std::uint32_t lastScan = 0;
  double firstTime = 0;  // milliseconds
  double lastTime = 0;
  double largestIntensity = 0;
  std::uint32_t largestScan = 0;
  std::uint32_t massDivisor = 1;
  std::uint32_t kept2A = 0;
  char title[kGcqTitleSize + 1] = {};
  char operatorName[kGcqOperatorSize + 1] = {};
  char miscText[kGcqMiscSize + 1] = {};
  std::uint16_t keptAE = 0;
  std::uint16_t keptB0 = 16;
  std::uint32_t indexPosition = kGcqHeaderSize;
  std::uint32_t indexLength = 0;
  std::uint16_t prefixLength = 0;
  std::uint32_t blockLength = 0;
  char dateText[kDateTextCapacity] = {};
  std::int64_t scanCount = 0;  // last - first + 1, negative when the last lies below the first
  std::uint16_t extraCount = 0;
};

}  // namespace dorax
