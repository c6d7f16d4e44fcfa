// Numbers and texts at byte offsets of a file image that a test builds or checks, in the
// machine's (little-endian) byte order.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace testing_support {

// Writes `value` at `offset`, growing the image with zero bytes when it is too short.
template <typename T>
void Put(std::string& bytes, std::size_t offset, T value) {
  if (bytes.size() < offset + sizeof value) bytes.resize(offset + sizeof value, '\0');
  std::memcpy(&bytes[offset], &value, sizeof value);
}

// The value at `offset`; a test failure and a zero value when the image ends before it.
template <typename T>
T Get(const std::string& bytes, std::size_t offset) {
  T value{};
  if (bytes.size() < offset + sizeof value) {
    ADD_FAILURE() << "no " << sizeof value << " bytes at offset " << offset << " of "
                  << bytes.size();
    return value;
  }
  std::memcpy(&value, &bytes[offset], sizeof value);
  return value;
}

// Writes `text` over the bytes from `offset`, growing the image when it is too short.
inline void PutText(std::string& bytes, std::size_t offset, const std::string& text) {
  if (bytes.size() < offset + text.size()) bytes.resize(offset + text.size(), '\0');
  bytes.replace(offset, text.size(), text);
}

}  // namespace testing_support
