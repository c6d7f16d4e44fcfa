// The values every vendor mass-spectral run gives alike in its header and scan records.
#pragma once

#include <cfloat>

#include "datafiles/core/header_fill.h"
#include "datafiles/core/records.h"

namespace dorax::vendor {

// One channel of spectra, no format codes, the display range repeating the run's range and no
// acquisition mass range; the caller has filled the times and ranges.
inline void FillSpectraHeaderDefaults(HeaderInfo& header) {
  header.channelCount = 1;
  MarkNoHeaderCodes(header);
  header.reservedWord3 = -1;
  header.spectraFlag = 1;
  FillDisplayFromRun(header);
}

// No reserved value, no spectrum kind, no scan duration, unit masses.
inline void FillUnitMassScanDefaults(ScanRecord& record) {
  record.reservedValue = -DBL_MAX;
  record.spectrumKind = -1;
  record.scanDuration = -DBL_MAX;
  record.massPrecision = 1.0;
}

}  // namespace dorax::vendor
