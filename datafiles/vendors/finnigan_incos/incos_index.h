// TIncIndex: the ".mx" index of a Finnigan INCOS run, the big-endian data-file position of every
// scan boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorax {

constexpr int kIncPositionSize = 4;  // bytes of one stored position

struct TIncIndex {
  // Takes `count` positions from `bytes`.
  void Parse(const char* bytes, std::size_t count);
  // Whether the bounds of scans `first` (at least 1) .. last (positions first - 1 .. last) never
  // fall and stay within a data file of `data_size` bytes.
  bool BoundsScans(std::uint32_t first, std::int64_t data_size) const;

  std::int16_t status = 0;
  std::uint32_t largestDistance = 0;
  std::vector<std::uint32_t> positions;
};

}  // namespace dorax
