// TXCalMSSpecEntry: one scan of an XCalibur run, its header values and its peaks.
#pragma once

#include <cstdint>

#include "datafiles/vendors/finnigan_xcalibur/xrawfile.h"

namespace dorax {

class TXCalMSSpecEntry {
 public:
  explicit TXCalMSSpecEntry(CXRawfile* control) : control_(control) {}
  ~TXCalMSSpecEntry();
  TXCalMSSpecEntry(const TXCalMSSpecEntry&) = delete;
  TXCalMSSpecEntry& operator=(const TXCalMSSpecEntry&) = delete;

  // Loads scan `scan`: 0, 1 when the control does not answer, or 5 without memory. Peaks with a
  // mass or an intensity of 0 are left out.
  std::int16_t Load(std::int32_t scan);

  std::int16_t status = 0;
  XRawScanHeader header;
  double* masses = nullptr;
  double* intensities = nullptr;
  std::uint16_t pointCount = 0;
  unsigned capacity = 0;

 private:
  CXRawfile* control_;
};

}  // namespace dorax
