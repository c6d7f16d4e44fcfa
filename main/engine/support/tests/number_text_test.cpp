// Numbers appended as printf writes them: every value a result file can hold, in each conversion
// and width the files use, against snprintf.
#include "main/engine/support/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

std::string printed(const char* format, double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

TEST(NumberTextTest, FixedTextsAreThoseOfPrintf) {
  const double kValues[] = {
      0.0, -0.0, 1.0, -1.0,
      // Ties of the exact binary value round to the even digit; nearby values do not tie.
      0.5, 1.5, 2.5, 3.5, -0.5, -1.5, -2.5, -3.5, 0.25, 0.125, 0.0625, 2.675, 1.005, 0.45, 0.05,
      0.35, 1e-4 * 5,
      // Negative values that round to zero keep their sign.
      -0.4, -0.04, -1e-9, -4.99e-5, -0.3, -0.7, -1e-300,
      // Float values as they are promoted.
      static_cast<double>(0.1f), static_cast<double>(3.4e38f), static_cast<double>(1e-45f),
      static_cast<double>(9999.5f), static_cast<double>(-123.456f),
      // Large and tiny, around 2^52, from where every double is whole, and 2^53.
      123456789.125, 4503599627370495.5, -4503599627370495.5, 4503599627370494.5,
      4503599627370496.0, -4503599627370496.0, 4503599627370497.0, 9007199254740993.0, 1e15, 1e17,
      1e22, 1e23, 1e300, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, 1e-7,
      9.9999995e-7, 0.99999999999, 999.9999999, 59.99995, 7.49995,
      // Not finite.
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
  for (int width : {0, 9}) {
    for (int decimals = 0; decimals <= kMaxFixedDecimals; ++decimals) {
      const std::string format = "%" + std::to_string(width) + "." + std::to_string(decimals) + "f";
      for (double value : kValues) {
        std::string text = "|";
        append_fixed(text, value, decimals, width);
        EXPECT_EQ(text, "|" + printed(format.c_str(), value)) << format << " of " << value;
      }
    }
  }
}

TEST(NumberTextTest, FixedTextsOfManyValuesAreThoseOfPrintf) {
  // Values over many magnitudes with fractions that end in 5 at each decimal.
  for (int decimals : {0, 1, 2, 3, 4, 6}) {
    const std::string format = "%." + std::to_string(decimals) + "f";
    for (int i = 0; i < 20000; ++i) {
      const double value = std::ldexp(static_cast<double>(i * 7919 % 100003) + 0.5, i % 40 - 20);
      for (double signed_value : {value, -value}) {
        std::string text;
        append_fixed(text, signed_value, decimals);
        ASSERT_EQ(text, printed(format.c_str(), signed_value)) << format << " of " << value;
      }
    }
  }
}

TEST(NumberTextTest, IntegerTextsAreThoseOfPrintf) {
  const long long kValues[] = {0,   1,          -1,      9,         10,       -10,
                               999, 2147483647, INT_MIN, LLONG_MAX, LLONG_MIN};
  for (int width : {0, 4, 25}) {
    for (long long value : kValues) {
      std::string text = "x";
      append_integer(text, value, width);
      char expected[64];
      std::snprintf(expected, sizeof expected, "x%*lld", width, value);
      EXPECT_EQ(text, expected) << width;
    }
  }
}

}  // namespace
