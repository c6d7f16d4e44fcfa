// The check every stream-mode reader makes before it gives a signal point.
#include "datafiles/core/signal_point.h"

namespace dorax {

bool CanGivePoint(TGenericFile& file, const SignalPoint& point) {
  if (file.status != kStatusOk) return false;
  if (point.values == nullptr) {
    file.status = kStatusReadFailure;
    return false;
  }
  return true;
}

}  // namespace dorax
