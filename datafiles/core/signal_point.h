// The check every stream-mode reader makes before it gives a signal point.
#pragma once

#include "datafiles/core/generic_file.h"

namespace dorax {

// True when `file` may fill `point`: its status is good and the point has room for its values. A
// point without that room gives the read failure; an earlier failure stays as it is.
bool CanGivePoint(TGenericFile& file, const SignalPoint& point);

}  // namespace dorax
