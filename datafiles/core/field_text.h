// Texts of an output header copied into the fixed text fields a writer keeps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace dorax {

// Copies `text` into `field`, cut to `capacity` characters and to N - 1, so that the field stays
// terminated; the rest of the field is zero. A null text leaves the field as it is.
template <std::size_t N>
void TakeText(const char* text, char (&field)[N], std::size_t capacity = N - 1) {
  if (text == nullptr) return;
  std::memset(field, 0, N);
  std::memcpy(field, text, strnlen(text, std::min(capacity, N - 1)));
}

}  // namespace dorax
