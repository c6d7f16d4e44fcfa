// TCDFMSDescription: what is known of an open ANDI mass-spectrometry file.
#pragma once

#include <cstdint>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/netcdf/andi_layout.h"

namespace dorax {

struct TCDFMSDescription {
  std::int16_t status = kStatusOk;
  bool loaded = false;
  bool defined = false;  // a written file's header is defined
  AndiLayout layout;
  std::int32_t scanCount = 0;
  double timeUnitFactor = 1000;  // milliseconds per unit of time_values
  double massScale = 1;
  double timeScale = 1;
  double intensityScale = 1;
  double intensityOffset = 0;
  std::int32_t firstScanNumber = 1;
  int massType = 0;            // nc_type of mass_values
  int intensityType = 0;       // nc_type of intensity_values
  std::size_t massLength = 0;  // values mass_values holds
  std::size_t intensityLength = 0;

  // Describes the file once: 0; 1 for a netCDF failure or a missing point variable, 2 for a file
  // without scans or with chromatography data. A failure is kept and answered again.
  std::int16_t Describe(int ncid);
};

}  // namespace dorax
