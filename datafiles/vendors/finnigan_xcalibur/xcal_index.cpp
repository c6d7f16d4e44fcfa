// The chromatogram of the run from the XCalibur control.
#include "datafiles/vendors/finnigan_xcalibur/xcal_index.h"

#include <algorithm>
#include <cfloat>

#include "datafiles/core/data_file_codes.h"

namespace dorax {

// Asks the control once for the run's chromatogram, keeps its pairs for Minutes and Total, and
// scans the totals for their lowest and highest. built_ is set first, so a failed attempt is not
// repeated either.
void TXCalMSIndex::Build() {
  if (built_) return;
  built_ = true;
  lowTic = DBL_MAX;
  highTic = -DBL_MAX;
  if (control_ == nullptr) {
    status = kStatusReadFailure;
    return;
  }
  double start = 0;
  double end = 0;
  std::int32_t size = 0;
  if (control_->Chromatogram(1, 0, 0, "", "", "", 0.0, &start, &end, 0, 0, &pairs_, &flags_,
                             &size) != 1 ||
      size == 0 || size != expectedSpectra || pairs_.size() < static_cast<std::size_t>(size)) {
    status = kStatusReadFailure;
    return;
  }
  // Pairs beyond the reported size are dropped before they can widen the range.
  pairs_.resize(static_cast<std::size_t>(size));
  for (const auto& [minutes, total] : pairs_) {
    lowTic = std::min(lowTic, total);
    highTic = std::max(highTic, total);
  }
}

}  // namespace dorax
