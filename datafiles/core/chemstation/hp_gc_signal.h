// The signal encodings of ChemStation GC files: value blocks (kinds 312 and 563) and second
// differences (kind 568).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorax {

// Appends to `trace` the values of `channel` from the blocks in `data` (the bytes after the header
// block), each running value x 1.34, taken as signed (kind 563) or unsigned (kind 312). The
// running value follows the channel's own blocks only. Stops at a block of no values, at the end
// of the data or once `max_points` values are in `trace`.
void DecodeGcBlocks(const std::uint8_t* data, std::size_t size, int channel, bool signed_values,
                    std::size_t max_points, std::vector<double>& trace);

// Appends to `trace` one point per item of the second-difference stream in `data`, each the
// running base / 7680. Stops at the end of the data or once `max_points` values are in `trace`.
void DecodeGcDifferences(const std::uint8_t* data, std::size_t size, std::size_t max_points,
                         std::vector<double>& trace);

// Encodes signal values one by one as second differences, carrying the rounding so that the sum
// of the stored integers follows the sum of the values.
class GcDifferenceEncoder {
 public:
  // Appends the bytes of `value`; false, with nothing appended and nothing changed, when the value
  // is not finite or needs an absolute group that cannot hold it (below 0 or above 0xFFFFFFFF
  // units).
  bool Encode(double value, std::vector<std::uint8_t>& bytes);

 private:
  std::int64_t previous_ = 0;
  std::int64_t offset_ = 0;
  double carry_ = 0;
};

}  // namespace dorax
