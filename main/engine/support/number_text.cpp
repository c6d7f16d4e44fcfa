// Numbers as printf writes them, through std::to_chars.
#include "main/engine/support/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A sign, the integer digits of the largest double, the point and the decimals.
constexpr int kFixedTextCapacity =
    1 + std::numeric_limits<double>::max_exponent10 + 1 + 1 + kMaxFixedDecimals;
constexpr double kExactFractionLimit = 4503599627370496.0;  // 2^52
constexpr int kIntegerTextCapacity = 1 + std::numeric_limits<long long>::digits10 + 1;

// Puts blanks before the number that begins at `start` until it is `width` characters long.
void pad_to_width(std::string& text, std::size_t start, int width) {
  const std::size_t length = text.size() - start;
  if (width > 0 && length < static_cast<std::size_t>(width))
    text.insert(start, static_cast<std::size_t>(width) - length, ' ');
}

void append_fixed_unpadded(std::string& text, double value, int decimals) {
  // Most values written without decimals (abundances, profile points) lie below 2^52, where a
  // value and its floor differ by an exact binary fraction: rounded here to the nearest, a tie to
  // even, as to_chars rounds them, at a fraction of its cost.
  if (decimals == 0 && std::fabs(value) < kExactFractionLimit) {
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2) != 0)) whole += 1;
    if (whole == 0 && std::signbit(value)) text += '-';
    append_integer(text, static_cast<long long>(whole), 0);
    return;
  }
  // The standard defines to_chars with a precision as printf's conversion of the same precision.
  char buffer[kFixedTextCapacity];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                    std::clamp(decimals, 0, kMaxFixedDecimals));
  text.append(buffer, result.ptr);
}

}  // namespace

void append_integer(std::string& text, long long value, int width) {
  const std::size_t start = text.size();
  char buffer[kIntegerTextCapacity];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
  pad_to_width(text, start, width);
}

void append_fixed(std::string& text, double value, int decimals, int width) {
  const std::size_t start = text.size();
  append_fixed_unpadded(text, value, decimals);
  pad_to_width(text, start, width);
}
