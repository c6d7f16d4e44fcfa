// A scan record's points, mass range and base peak taken from a format's decoded scan.
#pragma once

#include "datafiles/core/records.h"

namespace dorax {

// The record points into `points` (pointCount, lowMass, highMass, basePeakMass,
// basePeakAbundance, masses, abundances), which must outlive the record's use.
template <class DecodedScan>
void FillScanPoints(ScanRecord& record, DecodedScan& points) {
  record.pointCount = points.pointCount;
  record.lowMass = points.lowMass;
  record.highMass = points.highMass;
  record.basePeakMass = points.basePeakMass;
  record.basePeakIntensity = points.basePeakAbundance;
  record.masses = const_cast<double*>(points.masses.data());
  record.abundances = const_cast<double*>(points.abundances.data());
}

}  // namespace dorax
