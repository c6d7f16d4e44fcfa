// Reading one scan's points with the types, scales and fill values of the point variables.
#include "datafiles/core/netcdf/cdf_ms_scan.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "datafiles/core/netcdf/netcdf_api.h"

namespace dorax {

namespace {

// At 32768 points, the masses and intensities of a full block take 512 KiB together as doubles. A
// single scan larger than this is still read whole.
constexpr std::size_t kBlockPoints = 1 << 15;  // points of consecutive scans read at once

}  // namespace

// Returns raw stored values; scaling and the missing-value checks are left to Read. The byte types
// go through bytes_, which must already hold at least `count` elements, and both callers size it
// beforehand. A type outside the cases counts as a read failure.
bool TCDFMSScan::ReadValues(int ncid, const AndiVariableInfo& variable, std::size_t first,
                            std::size_t count, double* values) {
  if (count == 0) return true;
  switch (variable.type) {
    case kNcByte:
    case kNcUbyte:
      // Byte values are counts from 0 to 255.
      if (NetCdf()->nc_get_vara_uchar(ncid, variable.id, &first, &count, bytes_.data()) !=
          kNcNoError)
        return false;
      std::copy_n(bytes_.begin(), count, values);
      return true;
    case kNcShort:
    case kNcInt:
    case kNcFloat:
    case kNcDouble:
      // Each of these converts to double without loss.
      return NetCdf()->nc_get_vara_double(ncid, variable.id, &first, &count, values) == kNcNoError;
    default:
      return false;
  }
}

// Grows the block from scan i while each following scan starts exactly where the previous one
// ended, then reads the whole range with one call per variable. Read falls back to the single scan
// when this returns false.
bool TCDFMSScan::ReadBlock(int ncid, std::int32_t i, std::size_t most) {
  // Cleared before anything can fail, so that a failed read never leaves the old position
  // describing overwritten buffers.
  blockCount_ = 0;
  const auto first = static_cast<std::size_t>(index_.firstPoints[i]);
  std::size_t end = first + static_cast<std::size_t>(index_.pointCounts[i]);
  for (std::int32_t j = i + 1; j < index_.scanCount; ++j) {
    const auto next = static_cast<std::size_t>(index_.firstPoints[j]);
    const auto count = static_cast<std::size_t>(index_.pointCounts[j]);
    // With `most` at 32768 and adjoining scans of 1000 points, the block takes 32 scans (32000
    // points), since a 33rd would make 33000. A gap or a step back in the first points also ends
    // it.
    if (next != end || end + count - first > most) break;
    end += count;
  }
  const std::size_t points = end - first;
  try {
    if (blockMasses_.size() < points) {
      blockMasses_.resize(points);
      blockIntensities_.resize(points);
    }
    if (bytes_.size() < points) bytes_.resize(points);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const TCDFMSDescription& d = description_;
  if (!ReadValues(ncid, d.layout[AndiVariable::mass_values], first, points, blockMasses_.data()) ||
      !ReadValues(ncid, d.layout[AndiVariable::intensity_values], first, points,
                  blockIntensities_.data()))
    return false;
  blockFirst_ = first;
  blockCount_ = points;
  return true;
}

std::int16_t TCDFMSScan::Read(int ncid, std::int32_t i) {
  if (status != kStatusOk) return status;
  lowestMass = DBL_MAX;
  highestMass = -DBL_MAX;
  basePeakMass = basePeakIntensity = sum = 0;
  pointCount = 0;
  // The largest point count bounds every scan's count, so after this one sizing neither the direct
  // read nor the loop below can run past the vectors.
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
  const double* raw_masses = masses.data();
  const double* raw_intensities = intensities.data();
  // With a block of 50 points from 100, a scan of 30 points at 120 is held, as it ends at 150,
  // while a scan starting at 150 follows on. The first scan read does neither, so it is read alone
  // and the second one opens a full block.
  const bool held =
      blockCount_ > 0 && first >= blockFirst_ && first + count <= blockFirst_ + blockCount_;
  // A scan whose points follow on from the last ones read opens a block of the scans after it; a
  // jump (a single scan, reads from the end) reads the scan alone.
  const bool follows = blockCount_ > 0 && first == blockFirst_ + blockCount_;
  // An empty scan leaves the block untouched, so the scan after it can still be held or follow on.
  if (count == 0) {
    // Nothing to read.
  } else if (held || ReadBlock(ncid, i, follows ? kBlockPoints : count)) {
    raw_masses = blockMasses_.data() + (first - blockFirst_);
    raw_intensities = blockIntensities_.data() + (first - blockFirst_);
  } else if (!ReadValues(ncid, d.layout[AndiVariable::mass_values], first, count, masses.data()) ||
             !ReadValues(ncid, d.layout[AndiVariable::intensity_values], first, count,
                         intensities.data())) {
    // The block could not be read; the scan alone decides whether the file fails here.
    return status = kStatusReadFailure;
  }

  const MissingValues& missing_mass = d.layout[AndiVariable::mass_values].missing;
  const MissingValues& missing_intensity = d.layout[AndiVariable::intensity_values].missing;
  std::size_t kept = 0;
  for (std::size_t p = 0; p < count; ++p) {
    const double raw_mass = raw_masses[p];
    const double raw_intensity = raw_intensities[p];
    // Null and fill values are compared with the raw numbers, because scaling would change them.
    if (missing_mass.IsMissing(raw_mass) || missing_intensity.IsMissing(raw_intensity)) continue;
    const double mass = raw_mass * d.massScale;
    const double intensity = raw_intensity * d.intensityScale + d.intensityOffset;
    if (!std::isfinite(mass) || !std::isfinite(intensity)) continue;
    // After a direct read the raw pointers refer to these same vectors. Compacting in place works
    // because `kept` never exceeds p, so no value is overwritten before it has been read.
    masses[kept] = mass;
    intensities[kept] = intensity;
    ++kept;
    sum += intensity;
    lowestMass = std::min(lowestMass, mass);
    highestMass = std::max(highestMass, mass);
    // The peak starts at 0, so a scan without a positive intensity keeps a base peak of 0 at mass
    // 0. Among equal peaks the first one wins.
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
