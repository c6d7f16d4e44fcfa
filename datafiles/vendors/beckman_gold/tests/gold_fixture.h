// Beckman Gold signal files for tests, encoded from the byte layout.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/vendors/testing/byte_builder.h"

namespace gold_testing {

struct GoldLayout {
  std::uint8_t type = 11;
  double rate = 10;  // points per second
  double displayLow = -5;
  double displayHigh = 95;
  std::optional<std::uint32_t> count;  // the stated count; the values' count when not given
};

inline void PutDouble(vendor_testing::ByteBuilder& b, std::size_t at, double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  b.le32(at, static_cast<std::uint32_t>(bits)).le32(at + 4, static_cast<std::uint32_t>(bits >> 32));
}

// The header, then each value as a 6-byte record (word i & 0xFFFF, then the float), one after
// another from byte 1612 except that a record never starts where p - 1608 is a multiple of 4096:
// those 4 bytes are skipped and filled with 0xEE, so that reading them shows.
inline std::string BuildGold(const std::vector<float>& values, const GoldLayout& layout = {}) {
  vendor_testing::ByteBuilder b(1612);
  b.u8(0, layout.type).text(12, "first text").text(122, "second text");
  PutDouble(b, 500, layout.rate);
  b.le32(542, layout.count.value_or(static_cast<std::uint32_t>(values.size())));
  PutDouble(b, 546, layout.displayLow);
  PutDouble(b, 554, layout.displayHigh);
  std::size_t p = 1612;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if ((p - 1608) % 4096 == 0) {
      b.raw(p, {0xEE, 0xEE, 0xEE, 0xEE});
      p += 4;
    }
    b.le16(p, static_cast<std::uint16_t>(i)).le32(p + 2, std::bit_cast<std::uint32_t>(values[i]));
    p += 6;
  }
  return b.bytes();
}

}  // namespace gold_testing
