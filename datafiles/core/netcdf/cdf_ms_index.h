// TCDFMSIndex: the per-scan values of an ANDI mass-spectrometry file.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/netcdf/cdf_ms_description.h"
#include "datafiles/core/netcdf/classic_header.h"

namespace dorax {

class TCDFMSIndex {
 public:
  explicit TCDFMSIndex(const TCDFMSDescription& description) : description_(description) {}
  virtual ~TCDFMSIndex() = default;

  // Reads the index once: 0; 1 when a variable cannot be read, a scan's points lie outside the
  // point variables, no scan has an acquisition time, or a cut file holds no complete scan; 2
  // without scans; 5 without memory. A failure is kept and answered again. `classic` is the layout
  // of a classic file (null for others): when the file is shorter than its header says, the index
  // keeps the scans whose values all lie inside the file.
  //
  // Missing values (the null value, fill values, NaN): a missing time is interpolated between the
  // nearest scans with times, or continued from them at their mean spacing before the first and
  // after the last; a missing total is the scan's sum (StoredTotal); a scan whose first point or
  // point count is missing has no points.
  std::int16_t Load(int ncid, const ClassicLayout* classic);

  // The total intensity of scan i, or false when the scan's sum stands for it: the file gives a
  // negative total somewhere (its totals are unusable) or no total for this scan.
  bool StoredTotal(std::int32_t i, double* total) const;

  std::int16_t status = kStatusOk;
  bool loaded = false;
  std::int32_t scanCount = 0;  // the scans of the index: all announced, or the complete ones
  double smallestTotal;        // of the stored totals; -DBL_MAX when the file gives none
  double largestTotal;
  double smallestTime;  // milliseconds
  double largestTime;
  std::vector<double> totals;             // scaled; NaN where the file gives no total
  std::vector<double> times;              // milliseconds
  std::vector<std::int32_t> firstPoints;  // scan_index values
  std::vector<std::int32_t> pointCounts;
  bool negative = false;  // a total or a time is negative
  std::int32_t largestPointCount = 0;

 private:
  std::int16_t Read(int ncid, const ClassicLayout* cut);
  // Resolves missing first points and counts, and checks every scan's points against the point
  // variables: 0 or 1. Keeps the scans whose points lie inside a cut file.
  std::int16_t LocatePoints(const ClassicLayout* cut, bool counts_stored);

  const TCDFMSDescription& description_;
};

}  // namespace dorax
