// Fixed-point and scientific number texts.
#include "datafiles/core/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/c_locale.h"

namespace dorax {

namespace {

constexpr int kMaxDecimals = 8;
constexpr double kScientificFrom = 1e8;  // magnitudes from here on are written in scientific form
// Below this exponent a power of ten loses precision or underflows to zero, so the mantissa of a
// tiny value is taken after scaling it up by 10^kTinyScale.
constexpr int kSmallestNormalExponent = -307;
constexpr int kTinyScale = 20;

// The value's decimal digits rounded to `decimals`, without leading zeros, and the position of the
// decimal point within them (0 or below: that many zeros follow "0." before the digits).
struct DecimalDigits {
  std::string digits;
  int point = 0;
};

DecimalDigits ToDecimalDigits(double magnitude, int decimals) {
  const std::string text = platform::format_c("%.*f", decimals, magnitude);
  const std::size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string all = whole;
  if (dot != std::string::npos) all += text.substr(dot + 1);
  const std::size_t first = all.find_first_not_of('0');
  DecimalDigits result;
  if (first == std::string::npos) return result;  // rounds to zero
  result.digits = all.substr(first);
  result.point = static_cast<int>(whole.size()) - static_cast<int>(first);
  return result;
}

void DropTrailingZeros(std::string& text) {
  if (text.find('.') == std::string::npos) return;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
}

std::string FixedText(double value, int decimals, int mode) {
  if (!std::isfinite(value)) return "";
  decimals = std::max(decimals, 0);
  const DecimalDigits decimal = ToDecimalDigits(std::fabs(value), decimals);
  if (decimal.digits.empty()) {
    std::string zero = "0";
    if (mode == kNumberFixed && decimals > 0) zero += "." + std::string(decimals, '0');
    return zero;
  }
  std::string text = value < 0 ? "-" : "";
  if (decimal.point > 0) {
    const std::size_t point = static_cast<std::size_t>(decimal.point);
    text += decimal.digits.substr(0, point);
    if (decimal.digits.size() > point) text += "." + decimal.digits.substr(point);
  } else {
    text += "0." + std::string(static_cast<std::size_t>(-decimal.point), '0') + decimal.digits;
  }
  if (mode == kNumberTrimmed) DropTrailingZeros(text);
  return text;
}

std::string ScientificText(double value, int decimals) {
  if (value == 0.0) {
    std::string text = "0";
    if (decimals > 0) text += "." + std::string(decimals, '0');
    return text + "e+00";
  }
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const double mantissa =
      exponent < kSmallestNormalExponent
          ? value * std::pow(10.0, kTinyScale) / std::pow(10.0, exponent + kTinyScale)
          : value / std::pow(10.0, exponent);
  std::string text = FixedText(mantissa, decimals, kNumberFixed);
  text += exponent >= 0 ? "e+" : "e-";
  if (std::abs(exponent) < 10) text += "0";
  return text + std::to_string(std::abs(exponent));
}

}  // namespace

void FormatFixed(double value, char* buffer, int decimals, int mode) {
  std::string text = FixedText(value, decimals, mode);
  if (text.size() >= kNumberTextCapacity) text.clear();
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}

char* FormatNumber(double value, char* buffer, int decimals, int mode) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  std::string text;
  if (!std::isfinite(value)) {
    text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  } else {
    if (mode != kNumberScientific && std::fabs(value) < kScientificFrom)
      text = FixedText(value, decimals, mode);
    if (text.empty()) text = ScientificText(value, decimals);
  }
  text.resize(std::min<std::size_t>(text.size(), kNumberTextCapacity - 1));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

}  // namespace dorax
