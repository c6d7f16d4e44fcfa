// TStarHeader: the header of a Varian Star run, its section directory and the sections it reads.
#pragma once

#include <cstdint>
#include <istream>

#include "datafiles/vendors/common/bounded_reader.h"

namespace dorax {

constexpr int kStarHeaderSize = 1238;       // the file type, then the section directory
constexpr std::int16_t kStarFileType = 28;  // the 16-bit file type at byte 0
constexpr int kStarRecordSize = 16;         // one time point of the rawdata section
constexpr int kStarChannels = 3;            // signals of a time point, after a 32-bit value

// The known sections, in the order their names are tried against the directory.
enum StarSection {
  kStarDirectory,
  kStarDetector,
  kStarMonitor,
  kStarRawData,
  kStarInjectionLog,
  kStarRecalcLog,
  kStarSectionCount
};

struct TStarHeader {
  // Reads the header block, the directory and the detector and log sections once the file holds
  // them: 0; 1 when a read fails or a section ends before its start or past the file (the header
  // stays unparsed); 2 for another file type, a missing required section or a rate divisor of 0;
  // 5 when memory runs out.
  std::int16_t Read(std::istream& input, vendor::BoundedReader& reader);

  std::int16_t status = 0;
  std::int32_t parsed = 0;
  std::int16_t fileType = 0;
  std::uint32_t starts[kStarSectionCount] = {};
  std::uint32_t ends[kStarSectionCount] = {};
  char title[101] = {};
  char recalcText[101] = {};
  char channelNames[kStarChannels][21] = {};
  double startMinutes = 0;
  double endMinutes = 0;
  std::int32_t pointCount = 0;

 private:
  std::int16_t ReadDirectory(const char* bytes, vendor::BoundedReader& reader);
  std::int16_t ReadSections(std::istream& input, vendor::BoundedReader& reader);
};

}  // namespace dorax
