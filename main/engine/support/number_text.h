// Numbers appended to a text exactly as printf writes them in the C locale, without printf's
// parsing of a format and its locale look-ups: the result files write dozens of numbers a record.
#pragma once

#include <string>

constexpr int kMaxFixedDecimals = 17;  // the most decimals append_fixed writes

// Appends `value` as "%<width>lld" (so "%d", "%4d") writes it: blanks before it up to `width`
// characters.
void append_integer(std::string& text, long long value, int width = 0);
// Appends `value` as "%<width>.<decimals>f" writes it: the exact binary value rounded to nearest,
// an exact tie to the even digit, "-0" for negative zero, "inf" and "nan" with their signs, blanks
// before it up to `width` characters. Decimals above kMaxFixedDecimals write kMaxFixedDecimals.
void append_fixed(std::string& text, double value, int decimals, int width = 0);
