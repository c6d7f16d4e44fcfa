// TLynxIdxFile: the scan index of one function of a ZezedIruz RAW folder, with its total-ion and
// retention-time ranges.
#pragma once

#include <cfloat>
#include <cstdint>
#include <istream>
#include <vector>

#include "rawreader/raw_formats.h"

namespace dorax {

class TLynxIdxFile {
 public:
  // Reads the whole 22-byte entries of the file (a partial last entry is left out); a file that
  // cannot be read sets status 1.
  void Parse(std::istream& input);

  std::int16_t status = 0;
  bool parsed = false;
  std::vector<rawreader::RawIndexEntry> entries;
  double lowestTic = DBL_MAX;
  double highestTic = -DBL_MAX;
  double lowestTime = DBL_MAX;  // minutes
  double highestTime = -DBL_MAX;
};

}  // namespace dorax
