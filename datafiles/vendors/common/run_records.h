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

// The record of an indexed run's scan from its index `entry` (time in ms, total intensity) and
// its decoded points in `points`, which the record points into, the time relative to `first_time`
// when asked, and the unit-mass defaults; the format adds its mass range.
template <class Entry, class DecodedScan>
void FillIndexedScanRecord(ScanRecord& record, const ReadRequest& request, const Entry& entry,
                           double first_time, DecodedScan& points) {
  record = ScanRecord{};
  const double d = time_unit_divisor(request.timeUnit);
  const double origin = request.relativeTime != 0 ? first_time : 0;
  record.time = (entry.time - origin) / d;
  record.absoluteTime = entry.time / d;
  record.scanNumber = request.number;
  record.totalIntensity = entry.intensity;
  record.pointCount = points.pointCount;
  record.basePeakMass = points.basePeakMass;
  record.basePeakIntensity = points.basePeakAbundance;
  record.masses = points.masses.data();
  record.abundances = points.abundances.data();
  FillUnitMassScanDefaults(record);
}

}  // namespace dorax::vendor
