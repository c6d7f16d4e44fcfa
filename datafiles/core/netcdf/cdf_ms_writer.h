// Writing an ANDI mass-spectrometry file: its definition from a header, then one scan at a time.
#pragma once

#include <cstdint>

#include "datafiles/core/records.h"

namespace dorax {

class CdfMsWriter {
 public:
  // Defines the dimensions, variables and attributes for `scan_count` scans, leaves define mode
  // and puts the placeholders of every announced scan: 0, or 10 for any failing call.
  std::int16_t Define(int ncid, const HeaderInfo& header, std::int32_t scan_count);

  // Writes the next scan (times in milliseconds) and its points after the previous scan's: 0, or
  // 10 when the scans announced are all written or a call fails.
  std::int16_t WriteScan(int ncid, const ScanRecord& record);

  // Completes a file closed before all announced scans were written: each unwritten scan becomes
  // an empty scan after the written points, at the last written scan's time (0 when none), with
  // the null total, so that the file reads back with the scans written. 0, or 10 when a call fails.
  std::int16_t FinishEarly(int ncid);

  std::int32_t scansWritten = 0;

 private:
  std::int32_t scanCount_ = 0;
  std::size_t nextPoint_ = 0;  // position of the next scan's first point
  double lastSeconds_ = 0;     // time of the last scan written
  // Ids of the variables every scan writes.
  int scanTime_ = 0;
  int massMin_ = 0;
  int massMax_ = 0;
  int scanNumber_ = 0;
  int scanIndex_ = 0;
  int pointCount_ = 0;
  int totalIntensity_ = 0;
  int masses_ = 0;
  int intensities_ = 0;
};

}  // namespace dorax
