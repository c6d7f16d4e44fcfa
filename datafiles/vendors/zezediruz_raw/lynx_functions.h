// TLynxFunctsInfFile: the function table of a ZezedIruz RAW folder, its retention windows and the
// mass precision of its data types.
#pragma once

#include <cfloat>
#include <cstdint>
#include <istream>
#include <vector>

#include "rawreader/raw_formats.h"

namespace dorax {

class TLynxFunctsInfFile {
 public:
  // Reads every 416-byte function record; an empty table, one that is not whole records or one
  // that cannot be read sets status 1.
  void Parse(std::istream& input);

  // The function of a scan at `minutes`: the only record of a table of one, else the first whose
  // window holds the time (a window end of 0 is open-ended); null when none does.
  const rawreader::RawFuncInfo* FunctionAt(float minutes) const;

  std::int16_t status = 0;
  bool parsed = false;
  std::vector<rawreader::RawFuncInfo> records;
  // The coarsest mass step of the decoded data types; the smallest normal double when none.
  double massPrecision = DBL_MIN;
};

}  // namespace dorax
