// One scan of the XCalibur control.
#include "datafiles/vendors/finnigan_xcalibur/xcal_spectrum_entry.h"

#include <algorithm>
#include <cstdint>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/point_arrays.h"

namespace dorax {

// Fetches one scan's header and peaks from the control and keeps the non-zero peaks in two
// parallel arrays that the entry owns and reuses from scan to scan. Each Load clears the header
// and the count first, so a scan the control does not answer leaves pointCount at 0.
TXCalMSSpecEntry::~TXCalMSSpecEntry() {
  delete[] masses;
  delete[] intensities;
}

std::int16_t TXCalMSSpecEntry::Load(std::int32_t scan) {
  if (control_ == nullptr) return status = kStatusReadFailure;
  header = XRawScanHeader{};
  pointCount = 0;
  XRawPairs peaks;
  XRawPairs flags;
  std::int32_t size = 0;
  std::int32_t number = scan;
  if (control_->ScanHeader(scan, &header) != 1 ||
      control_->ScanPeaks(&number, "", 0, 0, 0, 1, &peaks, &flags, &size) != 1)
    return status = kStatusReadFailure;
  // Only the pairs the control really handed out are read, whatever size it names.
  const std::size_t pairs = std::min(peaks.size(), static_cast<std::size_t>(std::max(0, size)));
  if (pairs != 0) {
    // The arrays grow only when too small, with 50 to spare: 100 pairs and a capacity of 0 ask for
    // 150.
    if (capacity <= pairs) {
      const int grown =
          GrowPointArrays(&masses, &intensities, &capacity, static_cast<unsigned>(pairs + 50));
      if (grown != kStatusOk) return status = static_cast<std::int16_t>(grown);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
      const auto& [mass, intensity] = peaks[i];
      if (mass == 0 || intensity == 0) continue;
      masses[kept] = mass;
      intensities[kept] = intensity;
      ++kept;
    }
    // The count has 16 bits, so 70000 kept peaks are reported as 65535 instead of wrapping to
    // 4464.
    pointCount = static_cast<std::uint16_t>(std::min<std::size_t>(kept, UINT16_MAX));
  }
  if (pointCount == 0) {
    header.lowMass = 0;
    header.highMass = 0;
    header.basePeakMass = 0;
    header.basePeakIntensity = 0;
  }
  return status = kStatusOk;
}

}  // namespace dorax
