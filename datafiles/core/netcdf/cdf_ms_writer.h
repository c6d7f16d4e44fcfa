// Writing an ANDI mass-spectrometry file: the header and the scans are held until the file is
// closed, and then written for as many scans as were written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/core/records.h"

namespace dorax {

class CdfMsWriter {
 public:
  // Keeps the header's texts and the announced scan count: 0, or 10 for no scans.
  std::int16_t Define(const HeaderInfo& header, std::int32_t scan_count);

  // Keeps the next scan (times in milliseconds) and its points: 0, or 10 when the announced scans
  // are all written, the record's points are missing, or memory runs out.
  std::int16_t WriteScan(const ScanRecord& record);

  // Writes the file: dimensions, variables, attributes and placeholders for the scans written,
  // then their values, so that a file closed before its announced count holds exactly the scans
  // written. 0, or 10 when no scan was written or a call fails.
  std::int16_t Finish(int ncid) const;

  std::int32_t scansWritten = 0;

 private:
  std::int32_t scanCount_ = 0;
  std::string title_;
  std::string comments_;
  std::string origin_;
  std::string operator_;
  // Per scan, as the file stores them.
  std::vector<double> seconds_;
  std::vector<double> lowMasses_;
  std::vector<double> highMasses_;
  std::vector<int> numbers_;
  std::vector<int> firstPoints_;
  std::vector<int> pointCounts_;
  std::vector<double> totals_;
  // Per point.
  std::vector<float> masses_;
  std::vector<float> intensities_;
};

}  // namespace dorax
