// Reading the scan index of an ANDI mass-spectrometry file, one call per variable.
#include "datafiles/core/netcdf/cdf_ms_index.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "datafiles/core/netcdf/netcdf_api.h"
#include "outside/gateway/scan_times.h"

namespace dorax {

namespace {

bool ReadScanDoubles(int ncid, const AndiVariableInfo& variable, std::vector<double>& values) {
  const std::size_t start = 0;
  const std::size_t count = values.size();
  return variable.id != kAbsent && variable.dimension_count == 1 &&
         NetCdf()->nc_get_vara_double(ncid, variable.id, &start, &count, values.data()) ==
             kNcNoError;
}

bool ReadScanInts(int ncid, const AndiVariableInfo& variable, std::vector<std::int32_t>& values) {
  static_assert(sizeof(int) == sizeof(std::int32_t));
  const std::size_t start = 0;
  const std::size_t count = values.size();
  return variable.id != kAbsent && variable.dimension_count == 1 &&
         NetCdf()->nc_get_vara_int(ncid, variable.id, &start, &count, values.data()) == kNcNoError;
}

// The leading values of a variable that a cut classic file holds.
std::uint64_t HeldValues(const ClassicLayout& cut, const AndiVariableInfo& variable) {
  const auto id = static_cast<std::size_t>(variable.id);
  return id < cut.variables.size() ? cut.HeldValues(cut.variables[id]) : 0;
}

}  // namespace

bool TCDFMSIndex::StoredTotal(std::int32_t i, double* total) const {
  if (negative || std::isnan(totals[i])) return false;
  *total = totals[i];
  return true;
}

std::int16_t TCDFMSIndex::Load(int ncid, const ClassicLayout* classic) {
  if (status != kStatusOk || loaded) return status;
  status = Read(ncid, classic != nullptr && !classic->Complete() ? classic : nullptr);
  if (status != kStatusOk) {
    totals.clear();
    times.clear();
    firstPoints.clear();
    pointCounts.clear();
    scanCount = 0;
    return status;
  }
  loaded = true;
  return kStatusOk;
}

std::int16_t TCDFMSIndex::Read(int ncid, const ClassicLayout* cut) {
  const TCDFMSDescription& d = description_;
  const AndiLayout& layout = d.layout;
  if (d.scanCount <= 0) return kStatusNotImplemented;
  const AndiVariableInfo& total_variable = layout[AndiVariable::total_intensity];
  const AndiVariableInfo& time_variable = layout[AndiVariable::scan_acquisition_time];
  const AndiVariableInfo& index_variable = layout[AndiVariable::scan_index];
  const AndiVariableInfo& count_variable = layout[AndiVariable::point_count];
  auto scans = static_cast<std::uint64_t>(d.scanCount);
  // In a cut file only the scans whose per-scan values are stored can be told apart.
  if (cut != nullptr)
    for (const AndiVariableInfo* variable :
         {&total_variable, &time_variable, &index_variable, &count_variable})
      if (variable->id != kAbsent) scans = std::min(scans, HeldValues(*cut, *variable));
  if (scans == 0) return kStatusReadFailure;
  try {
    totals.assign(scans, 0.0);
    times.assign(scans, 0.0);
    firstPoints.assign(scans, 0);
    pointCounts.assign(scans, 0);
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  if (!ReadScanDoubles(ncid, total_variable, totals) ||
      !ReadScanDoubles(ncid, time_variable, times) ||
      !ReadScanInts(ncid, index_variable, firstPoints))
    return kStatusReadFailure;
  const bool counts_stored = count_variable.id != kAbsent;
  if (counts_stored && !ReadScanInts(ncid, count_variable, pointCounts)) return kStatusReadFailure;
  if (const std::int16_t located = LocatePoints(cut, counts_stored); located != kStatusOk)
    return located;

  std::vector<bool> has_time(static_cast<std::size_t>(scanCount));
  for (std::int32_t i = 0; i < scanCount; ++i) {
    has_time[i] = !time_variable.missing.IsMissing(times[i]);
    if (has_time[i]) times[i] *= d.timeScale * d.timeUnitFactor;
  }
  if (!FillMissingTimes(times, has_time)) return kStatusReadFailure;

  smallestTotal = DBL_MAX;
  largestTotal = -DBL_MAX;
  smallestTime = DBL_MAX;
  largestTime = -DBL_MAX;
  for (std::int32_t i = 0; i < scanCount; ++i) {
    largestPointCount = std::max(largestPointCount, pointCounts[i]);
    smallestTime = std::min(smallestTime, times[i]);
    largestTime = std::max(largestTime, times[i]);
    if (times[i] < 0) negative = true;
    if (total_variable.missing.IsMissing(totals[i])) {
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

std::int16_t TCDFMSIndex::LocatePoints(const ClassicLayout* cut, bool counts_stored) {
  const TCDFMSDescription& d = description_;
  const MissingValues& missing_first = d.layout[AndiVariable::scan_index].missing;
  const MissingValues& missing_count = d.layout[AndiVariable::point_count].missing;
  const auto points = static_cast<std::int64_t>(std::min(d.massLength, d.intensityLength));
  std::size_t scans = firstPoints.size();
  if (counts_stored) {
    // A scan without a first point starts where the previous one ends.
    std::int64_t end = 0;
    for (std::size_t i = 0; i < scans; ++i) {
      if (missing_first.IsMissing(firstPoints[i])) {
        firstPoints[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(end, 0, INT32_MAX));
        pointCounts[i] = 0;
      } else if (missing_count.IsMissing(pointCounts[i])) {
        pointCounts[i] = 0;
      }
      end = std::int64_t{firstPoints[i]} + pointCounts[i];
    }
  } else {
    // A scan's points run to the next scan's first point, the last scan's to the end of the point
    // variables; a scan without a first point has none.
    std::vector<bool> located(scans, true);
    std::int64_t next = points;
    for (std::size_t i = scans; i-- > 0;) {
      if (missing_first.IsMissing(firstPoints[i])) {
        located[i] = false;
        firstPoints[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 0, INT32_MAX));
        continue;
      }
      const std::int64_t count = next - firstPoints[i];
      if (count < 0 || count > INT32_MAX) return kStatusReadFailure;
      pointCounts[i] = static_cast<std::int32_t>(count);
      next = firstPoints[i];
    }
    // When scans follow the ones read, the last scan read with a first point ran to the end of
    // the point variables instead of to the next scan: it and any after it are not known whole.
    if (scans < static_cast<std::size_t>(d.scanCount)) {
      while (scans > 0 && !located[scans - 1]) --scans;
      if (scans > 0) --scans;
    }
  }

  const std::uint64_t held =
      cut == nullptr ? UINT64_MAX
                     : std::min(HeldValues(*cut, d.layout[AndiVariable::mass_values]),
                                HeldValues(*cut, d.layout[AndiVariable::intensity_values]));
  for (std::size_t i = 0; i < scans; ++i) {
    // Points outside the point variables would be read from memory the file does not describe.
    const std::int64_t first = firstPoints[i];
    const std::int64_t count = pointCounts[i];
    if (first < 0 || count < 0 || first + count > points) return kStatusReadFailure;
    if (count > 0 && static_cast<std::uint64_t>(first + count) > held) {
      scans = i;  // the file ends inside this scan's points
      break;
    }
  }
  if (scans == 0) return kStatusReadFailure;
  totals.resize(scans);
  times.resize(scans);
  firstPoints.resize(scans);
  pointCounts.resize(scans);
  scanCount = static_cast<std::int32_t>(scans);
  return kStatusOk;
}

}  // namespace dorax
