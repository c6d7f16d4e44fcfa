// Numbers in the byte images of SPC structures: read in the file's byte order, written
// little-endian.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace dorax {

// Reads the numbers of one byte image; `bigEndian` for files of version "L".
struct GramsBytesIn {
  const unsigned char* bytes;
  bool bigEndian;

  template <typename T>
  T Raw(std::size_t offset) const {
    unsigned char copy[sizeof(T)];
    std::memcpy(copy, bytes + offset, sizeof copy);
    if (bigEndian)
      for (std::size_t i = 0; i < sizeof copy / 2; ++i)
        std::swap(copy[i], copy[sizeof copy - 1 - i]);
    T value;
    std::memcpy(&value, copy, sizeof value);
    return value;
  }
  std::uint8_t Byte(std::size_t offset) const { return bytes[offset]; }
  std::int16_t Short(std::size_t offset) const { return Raw<std::int16_t>(offset); }
  std::int32_t Int(std::size_t offset) const { return Raw<std::int32_t>(offset); }
  float Float(std::size_t offset) const { return Raw<float>(offset); }
  double Double(std::size_t offset) const { return Raw<double>(offset); }
};

static_assert(std::endian::native == std::endian::little, "SPC numbers are mapped little-endian");

// Writes `value` little-endian at `offset` of a byte image.
template <typename T>
void PutGramsNumber(unsigned char* bytes, std::size_t offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof value);
}

}  // namespace dorax
