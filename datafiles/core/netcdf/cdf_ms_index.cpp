// Reading the scan index of an ANDI mass-spectrometry file, one call per variable.
#include "datafiles/core/netcdf/cdf_ms_index.h"

#include <netcdf.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace dorax {

namespace {

bool ReadScanDoubles(int ncid, const AndiVariableInfo& variable, std::vector<double>& values) {
  const std::size_t start = 0;
  const std::size_t count = values.size();
  return variable.id != kAbsent && variable.dimension_count == 1 &&
         nc_get_vara_double(ncid, variable.id, &start, &count, values.data()) == NC_NOERR;
}

bool ReadScanInts(int ncid, const AndiVariableInfo& variable, std::vector<std::int32_t>& values) {
  static_assert(sizeof(int) == sizeof(std::int32_t));
  const std::size_t start = 0;
  const std::size_t count = values.size();
  return variable.id != kAbsent && variable.dimension_count == 1 &&
         nc_get_vara_int(ncid, variable.id, &start, &count, values.data()) == NC_NOERR;
}

}  // namespace

bool TCDFMSIndex::StoredTotal(std::int32_t i, double* total) const {
  if (negative || std::isnan(totals[i])) return false;
  *total = totals[i];
  return true;
}

std::int16_t TCDFMSIndex::Load(int ncid) {
  if (status != kStatusOk || loaded) return status;
  status = Read(ncid);
  if (status != kStatusOk) {
    totals.clear();
    times.clear();
    firstPoints.clear();
    pointCounts.clear();
    return status;
  }
  loaded = true;
  return kStatusOk;
}

std::int16_t TCDFMSIndex::Read(int ncid) {
  const TCDFMSDescription& d = description_;
  const AndiLayout& layout = d.layout;
  if (d.scanCount <= 0) return kStatusNotImplemented;
  const auto scans = static_cast<std::size_t>(d.scanCount);
  try {
    totals.assign(scans, 0.0);
    times.assign(scans, 0.0);
    firstPoints.assign(scans, 0);
    pointCounts.assign(scans, 0);
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  if (!ReadScanDoubles(ncid, layout[AndiVariable::total_intensity], totals) ||
      !ReadScanDoubles(ncid, layout[AndiVariable::scan_acquisition_time], times) ||
      !ReadScanInts(ncid, layout[AndiVariable::scan_index], firstPoints))
    return kStatusReadFailure;
  // Without point_count, a scan's points run to the next scan's first point, the last scan's to
  // the end of the point variables.
  const auto points = static_cast<std::int64_t>(std::min(d.massLength, d.intensityLength));
  if (layout.Has(AndiVariable::point_count)) {
    if (!ReadScanInts(ncid, layout[AndiVariable::point_count], pointCounts))
      return kStatusReadFailure;
  } else {
    for (std::size_t i = 0; i < scans; ++i) {
      const std::int64_t next = i + 1 < scans ? firstPoints[i + 1] : points;
      const std::int64_t count = next - firstPoints[i];
      if (count < 0 || count > INT32_MAX) return kStatusReadFailure;
      pointCounts[i] = static_cast<std::int32_t>(count);
    }
  }

  smallestTotal = DBL_MAX;
  largestTotal = -DBL_MAX;
  smallestTime = DBL_MAX;
  largestTime = -DBL_MAX;
  for (std::size_t i = 0; i < scans; ++i) {
    // Points outside the point variables would be read from memory the file does not describe.
    const std::int64_t first = firstPoints[i];
    const std::int64_t count = pointCounts[i];
    if (first < 0 || count < 0 || first + count > points) return kStatusReadFailure;
    largestPointCount = std::max(largestPointCount, pointCounts[i]);

    times[i] *= d.timeScale * d.timeUnitFactor;
    smallestTime = std::min(smallestTime, times[i]);
    largestTime = std::max(largestTime, times[i]);
    if (times[i] < 0) negative = true;
    if (totals[i] == kAndiNullValue) {
      totals[i] = std::nan("");
      continue;
    }
    totals[i] *= d.intensityScale;
    smallestTotal = std::min(smallestTotal, totals[i]);
    largestTotal = std::max(largestTotal, totals[i]);
    if (totals[i] < 0) negative = true;
  }
  if (smallestTotal > largestTotal) smallestTotal = largestTotal = -DBL_MAX;
  return kStatusOk;
}

}  // namespace dorax
