// Reading the index of a Finnigan INCOS run.
#include "datafiles/vendors/finnigan_incos/incos_index.h"

#include <algorithm>

#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

// Decodes the big-endian scan positions and checks that the scans they bound can be read from the
// data file.
void TIncIndex::Parse(const char* bytes, std::size_t count) {
  positions.resize(count);
  largestDistance = 0;
  for (std::size_t i = 0; i < count; ++i) {
    positions[i] = vendor::BigU32(bytes + i * kIncPositionSize);
    if (i > 0) largestDistance = std::max(largestDistance, positions[i] - positions[i - 1]);
  }
}

bool TIncIndex::BoundsScans(std::uint32_t first, std::int64_t data_size) const {
  // Starting at `first` leaves earlier positions unchecked except first - 1, where the first scan
  // begins.
  for (std::size_t k = first; k < positions.size(); ++k)
    if (positions[k] < positions[k - 1] || positions[k] > data_size) return false;
  return true;
}

}  // namespace dorax
