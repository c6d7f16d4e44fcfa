// The numbers of the peak lines of library record texts, read by one rule for the engine's library
// loader and the job library's record class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The next number of a peak line at or after `pos`: its run of digits, held at `largest` (at least
// 9) so that a long run cannot overflow, negative when a "-" stands right in front of it; `pos`
// moves behind the run. False, with `pos` at the end, when no digit is left.
bool next_peak_number(std::string_view text, std::size_t& pos, std::int64_t largest,
                      std::int64_t& value);

// A pair of a peak list is a peak only when neither of its numbers is negative.
constexpr bool is_peak_pair(std::int64_t mz, std::int64_t abundance) {
  return mz >= 0 && abundance >= 0;
}
