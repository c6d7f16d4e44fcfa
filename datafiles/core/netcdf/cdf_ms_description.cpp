// Describing an ANDI mass-spectrometry file: its layout, scales, units and point variables.
#include "datafiles/core/netcdf/cdf_ms_description.h"

#include <algorithm>
#include <string>

#include "datafiles/core/netcdf/andi_text.h"
#include "datafiles/core/netcdf/netcdf_api.h"

namespace dorax {

namespace {

// Fills a TCDFMSDescription from an open netCDF file: the layout first, then the scan count, the
// two point variables, their scales and units, and the first scan number. Optional values keep
// their field defaults when the file lacks them, while an unusable point variable or an empty scan
// dimension ends the description. The outcome stays in status and loaded, so a repeated call reads
// nothing again.
constexpr std::size_t kTimeUnitsLength = 19;  // longest time_values "units" text that is read

// The type and length of a point variable; false when it cannot be inquired.
bool DescribePointVariable(int ncid, const AndiVariableInfo& variable, int* type,
                           std::size_t* length) {
  // Only a one-dimensional variable qualifies, since the length reported is that of its single
  // dimension.
  if (variable.id == kAbsent || variable.dimension_count != 1) return false;
  int dimension = 0;
  if (NetCdf()->nc_inq_vardimid(ncid, variable.id, &dimension) != kNcNoError ||
      NetCdf()->nc_inq_dimlen(ncid, dimension, length) != kNcNoError)
    return false;
  *type = variable.type;
  return true;
}

}  // namespace

std::int16_t TCDFMSDescription::Describe(int ncid) {
  if (status != kStatusOk || loaded) return status;
  if (DescribeLayout(ncid, layout) != kStatusOk) return status = kStatusReadFailure;
  // The cap keeps the cast in range: a dimension of 3000000000 becomes 2147483647 scans, not a
  // negative count.
  scanCount = static_cast<std::int32_t>(
      std::min<std::size_t>(layout[AndiDimension::scan_number].length, INT32_MAX));
  if (scanCount == 0) return status = kStatusNotImplemented;

  if (!DescribePointVariable(ncid, layout[AndiVariable::mass_values], &massType, &massLength))
    return status = kStatusReadFailure;
  // The units of time_values are read whatever the id of the variable.
  const AndiVariableInfo& times = layout[AndiVariable::time_values];
  std::string units;
  if (times.id != kAbsent && ReadTextAttribute(ncid, times.id, "units", kTimeUnitsLength, &units))
    timeUnitFactor = UnitFactor(units.c_str());

  const int masses = layout[AndiVariable::mass_values].id;
  const int intensities = layout[AndiVariable::intensity_values].id;
  double value = 0;
  if (ReadNumericAttribute(ncid, masses, "scale_factor", &value)) massScale = value;
  if (times.id != kAbsent && ReadNumericAttribute(ncid, times.id, "scale_factor", &value))
    timeScale = value;
  // The intensity variable is checked only further down, so its id may still be absent here; the
  // mass variable has already passed its check.
  if (intensities != kAbsent) {
    if (ReadNumericAttribute(ncid, intensities, "scale_factor", &value)) intensityScale = value;
    if (ReadNumericAttribute(ncid, intensities, "add_offset", &value)) intensityOffset = value;
  }
  if (!DescribePointVariable(ncid, layout[AndiVariable::intensity_values], &intensityType,
                             &intensityLength))
    return status = kStatusReadFailure;

  // The comparisons also reject NaN and keep the cast in range; a rejected value leaves the
  // numbering at its default of 1.
  if (ReadDouble(ncid, layout[AndiVariable::actual_scan_number], 0, &value) && value > 0 &&
      value <= INT32_MAX)
    firstScanNumber = static_cast<std::int32_t>(value);
  if (AndiFileType(layout) != kFormatNetCdfMs) return status = kStatusNotImplemented;
  loaded = true;
  return kStatusOk;
}

}  // namespace dorax
