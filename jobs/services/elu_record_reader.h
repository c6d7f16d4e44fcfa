// The parser of one component record of a component file (.ELU) for the outside search.
#pragma once

#include <istream>

#include "jobs/services/elu_spectrum.h"

namespace brenix {

// Reads the record at the stream's position into `spectrum` (zeroed first): lines up to the first
// NAME line, its tags, then the "RE" profile and the peak block. Lines are read whole. Of a record
// with more peaks or profile values than the record holds, the first ones are kept and the rest is
// read past, so the stream stands behind the block. False when no NAME line comes, another NAME
// line comes before the peaks, the text ends inside the record or a peak is malformed.
bool ReadEluSpectrum(std::istream& in, EluSpectrum* spectrum);

}  // namespace brenix
