// The parts of the run header that most formats fill the same way.
#pragma once

#include "datafiles/core/records.h"

namespace dorax {

// Shows the whole run: the display window repeats startTime..endTime and rangeLow..rangeHigh, and
// the acquisition's m/z limits are marked as not recorded (-DBL_MAX).
void FillDisplayFromRun(HeaderInfo& header);

// `value` where it is a number, else -DBL_MAX: the header's mark of a value the file does not give.
double KnownOrUnset(double value);

// Marks the format-specific header codes and the vial number as absent (-1).
void MarkNoHeaderCodes(HeaderInfo& header);

}  // namespace dorax
