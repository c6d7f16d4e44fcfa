// The scan rate of a vendor run from its scan count and first and last scan times.
#pragma once

#include <cfloat>
#include <cstdint>

namespace dorax::vendor {

// Scans per second for `count` scans from t0 to t1 (milliseconds); -DBL_MAX (unknown) when the
// run has at most one scan or no time between its first and last scan.
inline double ScanRate(std::int64_t count, double t0, double t1) {
  if (count <= 1 || t1 == t0) return -DBL_MAX;
  return static_cast<double>(count - 1) * 1000.0 / (t1 - t0);
}

}  // namespace dorax::vendor
