// TXCalMSIndex: the chromatogram of every scan of an XCalibur run, as the control reports it.
#pragma once

#include <cstdint>

#include "datafiles/vendors/finnigan_xcalibur/xrawfile.h"

namespace dorax {

class TXCalMSIndex {
 public:
  TXCalMSIndex(CXRawfile* control, std::int32_t expected_spectra)
      : expectedSpectra(expected_spectra), control_(control) {}

  // Asks the control for the chromatogram once: its status becomes 1 unless the control answers
  // with as many pairs as the run has spectra.
  void Build();

  // Retention time (minutes) and total of scan index k, which the caller keeps in range.
  double Minutes(std::size_t k) const { return pairs_[k].first; }
  double Total(std::size_t k) const { return pairs_[k].second; }

  std::int16_t status = 0;
  std::int32_t expectedSpectra;
  double lowTic;
  double highTic;

 private:
  CXRawfile* control_;
  bool built_ = false;
  XRawPairs pairs_;
  XRawPairs flags_;
};

}  // namespace dorax
