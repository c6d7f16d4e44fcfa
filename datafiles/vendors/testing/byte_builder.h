// A byte builder for vendor file fixtures: fields put at their offsets in each byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vendor_testing {

class ByteBuilder {
 public:
  explicit ByteBuilder(std::size_t size = 0) : bytes_(size, '\0') {}

  ByteBuilder& u8(std::size_t at, std::uint8_t v) {
    Room(at, 1);
    bytes_[at] = static_cast<char>(v);
    return *this;
  }
  ByteBuilder& le16(std::size_t at, std::uint16_t v) { return u8(at, v & 0xFF).u8(at + 1, v >> 8); }
  ByteBuilder& le32(std::size_t at, std::uint32_t v) {
    return le16(at, v & 0xFFFF).le16(at + 2, v >> 16);
  }
  // Two little-endian 16-bit words, the high word first.
  ByteBuilder& word32(std::size_t at, std::uint32_t v) {
    return le16(at, v >> 16).le16(at + 2, v & 0xFFFF);
  }
  ByteBuilder& text(std::size_t at, std::string_view s) {
    Room(at, s.size());
    bytes_.replace(at, s.size(), s);
    return *this;
  }
  // Raw bytes, such as a packed scan.
  ByteBuilder& raw(std::size_t at, std::initializer_list<int> values) {
    for (int v : values) u8(at++, static_cast<std::uint8_t>(v));
    return *this;
  }
  ByteBuilder& resize(std::size_t size) {
    bytes_.resize(size, '\0');
    return *this;
  }

  std::size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }

 private:
  void Room(std::size_t at, std::size_t n) {
    if (bytes_.size() < at + n) bytes_.resize(at + n, '\0');
  }
  std::string bytes_;
};

}  // namespace vendor_testing
