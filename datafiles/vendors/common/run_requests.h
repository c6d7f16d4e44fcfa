// What every indexed vendor run does alike with a read request: the scan it names, the times of
// its header and the values of a signal or selected-ion read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/mass_window.h"
#include "datafiles/core/records.h"

namespace dorax::vendor {

// The 0-based scan `request` names, counting from 1 or from the file's first scan number: 0, or
// 3 when it lies outside the run's `count` scans.
inline std::int16_t RequestedScan(const ReadRequest& request, std::uint32_t first_scan,
                                  std::int64_t count, std::size_t* scan) {
  const std::int64_t number = request.number;
  const std::int64_t index =
      request.numberFromOne != 0 ? number - 1 : number - std::int64_t{first_scan};
  if (index < 0 || index >= count) return kStatusOutOfRange;
  *scan = static_cast<std::size_t>(index);
  return kStatusOk;
}

// Start, end and absolute start of a run from t0 to t1 (milliseconds) in the request's unit.
inline void FillRunTimes(HeaderInfo& header, const ReadRequest& request, double t0, double t1) {
  const double d = time_unit_divisor(request.timeUnit);
  const bool relative = request.relativeTime != 0;
  header.startTime = relative ? 0 : t0 / d;
  header.endTime = (relative ? t1 - t0 : t1) / d;
  header.absoluteStartTime = t0 / d;
}

// The run's scan numbers as the request counts them: 1 to count, or the file's own numbers.
inline void FillScanNumbers(HeaderInfo& header, const ReadRequest& request,
                            std::uint32_t first_scan, std::uint32_t last_scan,
                            std::uint32_t count) {
  const bool from_one = request.numberFromOne != 0;
  header.firstScan = from_one ? 1 : static_cast<std::int32_t>(first_scan);
  header.lastScan = static_cast<std::int32_t>(from_one ? count : last_scan);
  header.scanCount = static_cast<std::int32_t>(count);
}

// The scan's time (relative to `origin` when asked) and, for a signal read, its total intensity;
// else each window's sum over the scan's points: 0, or 4 for a bad window. The point has room
// for its values (CanGivePoint).
inline std::int16_t FillScanSignal(SignalPoint& point, const ReadRequest& request, double time,
                                   double origin, double total, const double* masses,
                                   const double* abundances, std::size_t points) {
  point.time =
      (time - (request.relativeTime != 0 ? origin : 0)) / time_unit_divisor(request.timeUnit);
  if (request.operation == kOperationSignal) {
    point.values[0] = total;
    return kStatusOk;
  }
  std::size_t windows = 0;
  if (CheckMassWindows(request.lowMasses, request.highMasses, &windows) != kStatusOk)
    return kStatusBadMassWindow;
  SumMassWindows(request.lowMasses, request.highMasses, windows, masses, abundances, points, total,
                 point.values);
  return kStatusOk;
}

// The same over a format's decoded scan, its `masses`, `abundances` and `pointCount`.
template <class DecodedScan>
std::int16_t FillScanSignal(SignalPoint& point, const ReadRequest& request, double time,
                            double origin, double total, const DecodedScan& points) {
  return FillScanSignal(point, request, time, origin, total, points.masses.data(),
                        points.abundances.data(), points.pointCount);
}

}  // namespace dorax::vendor
