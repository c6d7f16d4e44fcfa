// The parts of the run header that most formats fill the same way.
#include "datafiles/core/header_fill.h"

#include <cfloat>
#include <cmath>

namespace dorax {

void FillDisplayFromRun(HeaderInfo& header) {
  header.displayStart = header.startTime;
  header.displayEnd = header.endTime;
  header.displayLow = header.rangeLow;
  header.displayHigh = header.rangeHigh;
  header.massLow = -DBL_MAX;
  header.massHigh = -DBL_MAX;
}

double KnownOrUnset(double value) {
  return std::isfinite(value) ? value : -DBL_MAX;
}

void MarkNoHeaderCodes(HeaderInfo& header) {
  header.headerCode1 = -1;
  header.vialNumber = -1;
  header.headerCode3 = -1;
}

}  // namespace dorax
