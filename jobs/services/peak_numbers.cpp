// The numbers of the peak lines of library record texts.
#include "jobs/services/peak_numbers.h"

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool next_peak_number(std::string_view text, std::size_t& pos, std::int64_t largest,
                      std::int64_t& value) {
  while (pos < text.size() && !is_digit(text[pos])) ++pos;
  if (pos == text.size()) return false;
  const bool negative = pos > 0 && text[pos - 1] == '-';
  value = 0;
  for (; pos < text.size() && is_digit(text[pos]); ++pos) {
    const int digit = text[pos] - '0';
    value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
  }
  if (negative) value = -value;
  return true;
}
