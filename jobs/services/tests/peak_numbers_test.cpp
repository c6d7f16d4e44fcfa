// The numbers of peak lines: digit runs, their sign and the value they are held at.
#include "jobs/services/peak_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

// Every number of the text in turn, read with the same largest value.
std::vector<std::int64_t> numbers_of(std::string_view text, std::int64_t largest) {
  std::vector<std::int64_t> numbers;
  std::size_t pos = 0;
  std::int64_t value = 0;
  while (next_peak_number(text, pos, largest, value)) numbers.push_back(value);
  EXPECT_EQ(pos, text.size());
  return numbers;
}

TEST(PeakNumbers, ReadsDigitRunsHeldAtTheLargestValue) {
  constexpr std::int64_t kLargest64 = std::numeric_limits<std::int64_t>::max();
  const std::int64_t e15 = 1000000000000000;
  struct Case {
    const char* name;
    std::string text;
    std::int64_t largest;
    std::vector<std::int64_t> expected;
  };
  const Case cases[] = {
      {"runs apart by any other characters", "(41 100)x7\t-3;", e15, {41, 100, 7, -3}},
      {"no digit", " ( ) - ", e15, {}},
      {"a run at the end of the text", "12 345", e15, {12, 345}},
      {"leading zeros", "007", e15, {7}},
      {"fifteen nines stay", "999999999999999", e15, {999999999999999}},
      {"the largest value itself", "1000000000000000", e15, {e15}},
      {"one above the largest", "1000000000000001", e15, {e15}},
      {"eighteen digits held", "123456789012345678 5", e15, {e15, 5}},
      {"nineteen and more digits held", "-1234567890123456789012 5", e15, {-e15, 5}},
      {"a small largest within the first digits",
       "65535 65536 99999999",
       65535,
       {65535, 65535, 65535}},
      {"eighteen digits below the 64-bit largest",
       "999999999999999999",
       kLargest64,
       {999999999999999999}},
      {"nineteen digits below the 64-bit largest",
       "9223372036854775806",
       kLargest64,
       {9223372036854775806}},
      {"the 64-bit largest itself", "9223372036854775807", kLargest64, {kLargest64}},
      {"nineteen digits above the 64-bit largest", "9223372036854775808", kLargest64, {kLargest64}},
      {"twenty-five digits", "1234567890123456789012345 1", kLargest64, {kLargest64, 1}},
      {"a run of zeros beyond eighteen digits", "0000000000000000000000042", kLargest64, {42}},
  };
  for (const Case& c : cases) EXPECT_EQ(numbers_of(c.text, c.largest), c.expected) << c.name;
}

// A number at the end of a longer text is read only to the end of the view given.
TEST(PeakNumbers, StopsAtTheEndOfTheView) {
  const std::string text = "12345678901234567890123";
  for (std::size_t length = 1; length <= text.size(); ++length) {
    const std::string_view view(text.data(), length);
    std::size_t pos = 0;
    std::int64_t value = 0;
    ASSERT_TRUE(next_peak_number(view, pos, std::numeric_limits<std::int64_t>::max(), value));
    EXPECT_EQ(pos, length);
    // Nineteen digits of this text still fit 64 bits.
    const std::int64_t expected =
        length <= 19 ? std::stoll(std::string(view)) : std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(value, expected) << length;
  }
}

// The numbers of a text as a person counts them, one character at a time: every run of digits,
// its value held at `largest`, negative behind a "-".
std::vector<std::int64_t> counted_numbers(std::string_view text, std::int64_t largest) {
  std::vector<std::int64_t> numbers;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] < '0' || text[at] > '9') {
      ++at;
      continue;
    }
    const bool negative = at > 0 && text[at - 1] == '-';
    __int128 number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
      number = std::min<__int128>(number * 10 + (text[at] - '0'), __int128{largest} + 1);
    const auto held = static_cast<std::int64_t>(std::min<__int128>(number, largest));
    numbers.push_back(negative ? -held : held);
  }
  return numbers;
}

// Texts of digit runs of every length between separators of every kind, read from views that end
// anywhere, so that runs and separators meet the word boundaries at every offset; the bytes behind
// each view are digits, which must not be read into its last number.
TEST(PeakNumbers, ReadsLikeCountingOneCharacterAtATime) {
  const std::string separators[] = {" ",    "(",    ") (", "-", "\t", ",",    "\xb5",
                                    "\x80", "\xff", "/",   ":", "x",  "   -", "9"};
  std::uint32_t state = 7;
  const auto next = [&state](std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  };
  for (int round = 0; round < 400; ++round) {
    std::string text;
    while (text.size() < 80) {
      text += separators[next(std::size(separators))];
      const std::uint32_t digits = next(5) == 0 ? 1 + next(25) : 1 + next(8);
      for (std::uint32_t k = 0; k < digits; ++k) text += static_cast<char>('0' + next(10));
    }
    text += "123456789";
    for (std::int64_t largest : {std::int64_t{65535}, std::int64_t{1000000000000000},
                                 std::numeric_limits<std::int64_t>::max()}) {
      for (std::size_t length = 60; length <= 80; ++length) {
        const std::string_view view(text.data(), length);
        ASSERT_EQ(numbers_of(view, largest), counted_numbers(view, largest))
            << std::string(view) << " / " << largest;
      }
    }
  }
}

}  // namespace
