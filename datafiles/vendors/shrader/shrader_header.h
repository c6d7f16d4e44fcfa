// TShraderHeader: the 768-byte header of a Shrader/GCMate run, which tells its two layouts apart.
#pragma once

#include <cfloat>
#include <cstdint>

namespace dorax {

constexpr int kShraderHeaderSize = 768;  // the header before the scan directory and data
constexpr int kShraderBlockSize = 256;   // the unit of every structure in the block layout
constexpr std::int16_t kShraderFileType = 17;

struct TShraderHeader {
  // Takes the fields of the header in `bytes`; in the block layout the seven positions from
  // 0x0E4 become 1-based byte positions.
  void Parse(const char* bytes);
  // Whether the check value and the record tag are those of the format.
  bool Recognised() const;
  // The name of the acquisition software the header's code names; "?" for an unknown code.
  const char* SoftwareName() const;

  std::uint32_t checkValue = 0;
  char tag[5] = {};
  char dateText[21] = {};
  char timeText[9] = {};
  char text28[41] = {};  // the text at 0x028
  char operatorName[41] = {};
  std::uint16_t softwareCode = 0;
  std::uint32_t scanCount = 0;
  std::uint32_t firstDataBlock = 0;  // 1-based position (block layout)
  std::uint32_t directory = 0;       // 1-based position of the scan directory
  std::uint32_t limits[2] = {};      // 1-based limit positions of the chained layout, 0 none
  char title[81] = {};
  char comment[41] = {};
  bool blockLayout = false;  // "AAAA"
  double scanRate = -DBL_MAX;
};

}  // namespace dorax
