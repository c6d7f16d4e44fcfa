// TCDFMSIndex: the per-scan values of an ANDI mass-spectrometry file.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/netcdf/cdf_ms_description.h"

namespace dorax {

constexpr double kAndiNullValue = -9999.0;  // the standard's "no value" in a per-scan variable

class TCDFMSIndex {
 public:
  explicit TCDFMSIndex(const TCDFMSDescription& description) : description_(description) {}
  virtual ~TCDFMSIndex() = default;

  // Reads the index once: 0; 1 when a variable cannot be read or a scan's points lie outside the
  // point variables; 2 without scans; 5 without memory. A failure is kept and answered again.
  std::int16_t Load(int ncid);

  // The total intensity of scan i, or false when the scan's sum stands for it: the file gives a
  // negative total somewhere (its totals are unusable) or the null value for this scan.
  bool StoredTotal(std::int32_t i, double* total) const;

  std::int16_t status = kStatusOk;
  bool loaded = false;
  double smallestTotal;  // of the stored totals; -DBL_MAX when the file gives none
  double largestTotal;
  double smallestTime;  // milliseconds
  double largestTime;
  std::vector<double> totals;             // scaled; NaN where the file gives the null value
  std::vector<double> times;              // milliseconds
  std::vector<std::int32_t> firstPoints;  // scan_index values
  std::vector<std::int32_t> pointCounts;
  bool negative = false;  // a total or a time is negative
  std::int32_t largestPointCount = 0;

 private:
  std::int16_t Read(int ncid);

  const TCDFMSDescription& description_;
};

}  // namespace dorax
