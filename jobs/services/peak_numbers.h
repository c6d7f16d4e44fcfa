// The numbers of the peak lines of library record texts, read by one rule for the engine's library
// loader and the job library's record class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The next number of a peak line at or after `pos`: its run of digits, held at `largest` (at least
// 9) so that a long run cannot overflow, negative when a "-" stands right in front of it; `pos`
// moves behind the run. False, with `pos` at the end, when no digit is left.
// Inline: the loader reads every number of a large library through it.
inline bool next_peak_number(std::string_view text, std::size_t& pos, std::int64_t largest,
                             std::int64_t& value) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin + pos;
  while (p != end && !is_digit(*p)) ++p;
  pos = static_cast<std::size_t>(p - begin);
  if (p == end) return false;
  const bool negative = p != begin && p[-1] == '-';
  // value * 10 + digit > largest, without the product that could overflow: largest is
  // 10 * tens + units, so a value above tens, or at tens with a digit above units, is beyond it.
  const std::int64_t tens = largest / 10;
  const int units = static_cast<int>(largest % 10);
  std::int64_t number = 0;
  for (; p != end && is_digit(*p); ++p) {
    const int digit = *p - '0';
    number = number > tens || (number == tens && digit > units) ? largest : number * 10 + digit;
  }
  pos = static_cast<std::size_t>(p - begin);
  value = negative ? -number : number;
  return true;
}

// A pair of a peak list is a peak only when neither of its numbers is negative.
constexpr bool is_peak_pair(std::int64_t mz, std::int64_t abundance) {
  return mz >= 0 && abundance >= 0;
}
