// Reading one scan's points with the types, scales and fill values of the point variables.
#include "datafiles/core/netcdf/cdf_ms_scan.h"

#include <netcdf.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace dorax {

bool TCDFMSScan::ReadValues(int ncid, const AndiVariableInfo& variable, std::size_t first,
                            std::size_t count, double* values) {
  if (count == 0) return true;
  switch (variable.type) {
    case NC_BYTE:
    case NC_UBYTE:
      // Byte values are counts from 0 to 255.
      if (nc_get_vara_uchar(ncid, variable.id, &first, &count, bytes_.data()) != NC_NOERR)
        return false;
      std::copy_n(bytes_.begin(), count, values);
      return true;
    case NC_SHORT:
    case NC_INT:
    case NC_FLOAT:
    case NC_DOUBLE:
      // Each of these converts to double without loss.
      return nc_get_vara_double(ncid, variable.id, &first, &count, values) == NC_NOERR;
    default:
      return false;
  }
}

std::int16_t TCDFMSScan::Read(int ncid, std::int32_t i) {
  if (status != kStatusOk) return status;
  lowestMass = DBL_MAX;
  highestMass = -DBL_MAX;
  basePeakMass = basePeakIntensity = sum = 0;
  pointCount = 0;
  const auto capacity = static_cast<std::size_t>(index_.largestPointCount);
  if (masses.size() < capacity) {
    try {
      masses.resize(capacity);
      intensities.resize(capacity);
      bytes_.resize(capacity);
    } catch (const std::bad_alloc&) {
      return status = kStatusNoMemory;
    }
  }

  const TCDFMSDescription& d = description_;
  const auto first = static_cast<std::size_t>(index_.firstPoints[i]);
  const auto count = static_cast<std::size_t>(index_.pointCounts[i]);
  if (!ReadValues(ncid, d.layout[AndiVariable::mass_values], first, count, masses.data()) ||
      !ReadValues(ncid, d.layout[AndiVariable::intensity_values], first, count, intensities.data()))
    return status = kStatusReadFailure;

  const MissingValues& missing_mass = d.layout[AndiVariable::mass_values].missing;
  const MissingValues& missing_intensity = d.layout[AndiVariable::intensity_values].missing;
  std::size_t kept = 0;
  for (std::size_t p = 0; p < count; ++p) {
    const double raw_mass = masses[p];
    const double raw_intensity = intensities[p];
    if (missing_mass.IsMissing(raw_mass) || missing_intensity.IsMissing(raw_intensity)) continue;
    const double mass = raw_mass * d.massScale;
    const double intensity = raw_intensity * d.intensityScale + d.intensityOffset;
    if (!std::isfinite(mass) || !std::isfinite(intensity)) continue;
    masses[kept] = mass;
    intensities[kept] = intensity;
    ++kept;
    sum += intensity;
    lowestMass = std::min(lowestMass, mass);
    highestMass = std::max(highestMass, mass);
    if (intensity > basePeakIntensity) {
      basePeakIntensity = intensity;
      basePeakMass = mass;
    }
  }
  pointCount = static_cast<std::int32_t>(kept);
  if (kept == 0) lowestMass = highestMass = 0;
  return kStatusOk;
}

}  // namespace dorax
