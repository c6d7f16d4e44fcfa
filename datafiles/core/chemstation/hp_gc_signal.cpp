// Decoding and encoding the signal data of ChemStation GC files.
#include "datafiles/core/chemstation/hp_gc_signal.h"

#include <cmath>
#include <cstring>

#include "datafiles/core/chemstation/ms_format.h"

namespace dorax {

namespace {

constexpr double kLargestEncodedUnits = 1125899906842624.0;  // 2^50: integer arithmetic stays exact
constexpr std::int64_t kLargestAbsoluteUnits = 0xFFFFFFFFll;
constexpr std::size_t kBlockHeadSize = 2;
constexpr std::size_t kBlockAbsoluteSize = 6;       // marker and a 32-bit value
constexpr std::size_t kDifferenceAbsoluteSize = 8;  // marker and a 32-bit value

// The length is tested first so that the comparison cannot read past the end of the data.
bool StartsWith(const std::uint8_t* data, std::size_t left, const std::uint8_t* marker,
                std::size_t marker_size) {
  return left >= marker_size && std::memcmp(data, marker, marker_size) == 0;
}

}  // namespace

void DecodeGcBlocks(const std::uint8_t* data, std::size_t size, int channel, bool signed_values,
                    std::size_t max_points, std::vector<double>& trace) {
  // Unsigned arithmetic makes the wrap well defined; the sign is applied only when a value is
  // taken out.
  std::uint32_t running = 0;  // of the requested channel; wraps as a 32-bit counter
  std::size_t pos = 0;
  while (pos + kBlockHeadSize <= size && trace.size() < max_points) {
    // The upper four bits of the first byte name the channel and the second byte gives the number
    // of values: 0x20 0x05 starts a block of 5 values for channel 2.
    const int block_channel = data[pos] >> 4;
    const int values = data[pos + 1];
    pos += kBlockHeadSize;
    if (values == 0) return;
    for (int i = 0; i < values; ++i) {
      if (pos + 2 > size) return;
      const bool absolute = StartsWith(data + pos, size - pos, kGcBlockAbsoluteMarker, 2);
      const std::size_t value_size = absolute ? kBlockAbsoluteSize : 2;
      // An item cut off by the end of the data is dropped, and the points before it are kept.
      if (pos + value_size > size) return;
      const std::uint8_t* item = data + pos;
      pos += value_size;
      // Blocks of other channels must still be walked item by item, since items of two and six
      // bytes can be mixed and the block states no byte length.
      if (block_channel != channel) continue;
      // An absolute item replaces the running value. A difference is sign-extended before it is
      // added, so -1 is added as 0xFFFFFFFF and takes 5 to 4.
      if (absolute)
        running = ReadBE32(item + 2);
      else
        running += static_cast<std::uint32_t>(static_cast<std::int16_t>(ReadBE16(item)));
      const double value = signed_values ? static_cast<double>(static_cast<std::int32_t>(running))
                                         : static_cast<double>(running);
      trace.push_back(value * kGcBlockValueScale);
      if (trace.size() >= max_points) return;
    }
  }
}

// `offset` is the running step and `base` the running value. After an absolute 100, the items 5, 5
// and -3 make the step 5, 10 and 7 and the value 105, 115 and 122.
void DecodeGcDifferences(const std::uint8_t* data, std::size_t size, std::size_t max_points,
                         std::vector<double>& trace) {
  double base = 0;
  double offset = 0;
  std::size_t pos = 0;
  while (pos + 2 <= size && trace.size() < max_points) {
    if (StartsWith(data + pos, size - pos, kGcDifferenceAbsoluteMarker, 4)) {
      if (pos + kDifferenceAbsoluteSize > size) return;
      base = ReadBE32AsDouble(data + pos + 4);
      // The step starts again from 0 after an absolute value, as it does in GcDifferenceEncoder;
      // both sides must agree on this.
      offset = 0;
      pos += kDifferenceAbsoluteSize;
    } else {
      offset += static_cast<std::int16_t>(ReadBE16(data + pos));
      base += offset;
      pos += 2;
    }
    // `base` stays in stored units and only the output is divided, so no rounding builds up.
    trace.push_back(base / kGcDifferenceUnitsPerValue);
  }
}

bool GcDifferenceEncoder::Encode(double value, std::vector<std::uint8_t>& bytes) {
  const double scaled = value * kGcDifferenceUnitsPerValue;
  // The test is written negated so that it also refuses NaN, and it keeps the conversion to an
  // integer in range.
  if (!(std::fabs(scaled) <= kLargestEncodedUnits)) return false;
  const double rounded = std::floor(scaled + 0.5);
  double carry = carry_ + rounded - scaled;
  std::int64_t units = static_cast<std::int64_t>(rounded);
  // `carry` sums what rounding has added so far. For scaled values of 10.5 each time it grows to
  // 0.5, 1.0 and 1.5; the third value is then stored as 10 instead of 11 and the carry falls back
  // to 0.5.
  if (std::fabs(carry) > 1) {
    units += carry > 0 ? -1 : 1;
    carry += carry > 0 ? -1 : 1;
  }
  // The change of the step, not of the value: from the start, units of 7680, 7680 and 7680 give
  // 7680, -7680 and 0.
  const std::int64_t difference = units - previous_ - offset_;
  std::uint8_t item[kDifferenceAbsoluteSize];
  std::size_t item_size = 2;
  // The two end values, -32768 and 32767, already take the absolute form.
  if (difference > -32768 && difference < 32767) {
    WriteBE16(static_cast<std::uint16_t>(difference), item);
    offset_ += difference;
  } else {
    // This must stay ahead of any change to the members, as a refused value has to leave the
    // encoder as it was.
    if (units < 0 || units > kLargestAbsoluteUnits) return false;
    std::memcpy(item, kGcDifferenceAbsoluteMarker, sizeof kGcDifferenceAbsoluteMarker);
    WriteBE32(static_cast<std::uint32_t>(units), item + 4);
    item_size = kDifferenceAbsoluteSize;
    offset_ = 0;
  }
  bytes.insert(bytes.end(), item, item + item_size);
  previous_ = units;
  carry_ = carry;
  return true;
}

}  // namespace dorax
