// Number texts of the text writers: fixed, trimmed and scientific forms.
#include "datafiles/core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Fixes the exact texts that FormatNumber and FormatFixed write into a caller's buffer of
// kNumberTextCapacity bytes. Mode 0 trims trailing zeros after the point, mode 1 keeps them and
// mode 2 is scientific. FormatNumber returns the text and turns to the scientific form for large
// values, while FormatFixed reports a value it cannot write as an empty text.
TEST(NumberTextTest, FormatNumberTable) {
  struct Case {
    double value;
    int decimals;
    int mode;
    const char* text;
  } cases[] = {
      {2.5, 3, 0, "2.5"},
      {2.5, 3, 1, "2.500"},
      {2.5, 3, 2, "2.500e+00"},
      {0.0, 2, 2, "0.00e+00"},
      {0.0, 0, 2, "0e+00"},
      {-0.00001, 2, 1, "0.00"},
      {-0.00001, 2, 0, "0"},
      {123456789.0, 3, 0, "1.235e+08"},
      {-123456789.0, 2, 1, "-1.23e+08"},
      {0.000123, 2, 2, "1.23e-04"},
      {1.5e-12, 1, 2, "1.5e-12"},
      {100.0, 2, 0, "100"},  // zeros before the point stay
      {100.0, 0, 1, "100"},
      {0.05, 3, 1, "0.050"},
      {0.05, 3, 0, "0.05"},
      {-12.345, 2, 1, "-12.35"},  // 12.345 is stored just above .345
      {99999999.0, 0, 0, "99999999"},
      {1.0 / 3.0, 20, 1, "0.33333333"},  // decimals above 8 count as 8
      {7.25, -3, 1, "7"},                // decimals below 0 count as 0
      {1e-310, 3, 2, "1.000e-310"},      // subnormal values keep their mantissa
      {5e-324, 3, 2, "4.941e-324"},
      {-2.5e-320, 1, 2, "-2.5e-320"},
  };
  // The switch to scientific form lies between two rows: 99999999 stays fixed, 123456789 becomes
  // 1.235e+08. A negative value that rounds to zero loses its sign, so -0.00001 with 2 decimals
  // reads 0.00.
  for (const Case& c : cases) {
    char buffer[dorax::kNumberTextCapacity];
    EXPECT_STREQ(dorax::FormatNumber(c.value, buffer, c.decimals, c.mode), c.text)
        << c.value << " " << c.decimals << " " << c.mode;
  }
}

TEST(NumberTextTest, ValuesWithoutADecimalFormAreNamed) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::nan(""), "nan"},
  };
  for (const Case& c : cases) {
    char buffer[dorax::kNumberTextCapacity];
    EXPECT_STREQ(dorax::FormatNumber(c.value, buffer, 2, 1), c.text);
    // The buffer still holds the name from the call above, so the empty text proves that
    // FormatFixed clears it.
    dorax::FormatFixed(c.value, buffer, 2, 1);
    EXPECT_STREQ(buffer, "");
  }
}

TEST(NumberTextTest, FixedTextsThatDoNotFitTheBufferAreEmpty) {
  // The last two rows straddle the limit of 40 bytes: 1e30 takes 31 digits, a point and 8
  // decimals, 40 characters with no place for the NUL; -1e29 is stored just below its power of
  // ten, so a sign, 29 digits, a point and 8 decimals make 39.
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {1e100, 2, ""},
      {1.0, 50, ""},
      {1e30, 8, ""},                                          // 40 characters and the NUL
      {-1e29, 8, "-99999999999999991433150857216.00000000"},  // 39 characters fit
  };
  for (const Case& c : cases) {
    // The 8 extra bytes keep their '#' unless a write runs past the capacity.
    char buffer[dorax::kNumberTextCapacity + 8];
    std::memset(buffer, '#', sizeof buffer);
    dorax::FormatFixed(c.value, buffer, c.decimals, 1);
    EXPECT_STREQ(buffer, c.text) << c.value << " " << c.decimals;
    EXPECT_EQ(buffer[dorax::kNumberTextCapacity], '#') << "nothing written past the buffer";
  }
}

}  // namespace
