// The numbers of the peak lines of library record texts.
#include "jobs/services/peak_numbers.h"

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool next_peak_number(std::string_view text, std::size_t& pos, std::int64_t largest,
                      std::int64_t& value) {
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
