// Numbers as text for the text-based writers, in the C locale.
#pragma once

namespace dorax {

// Modes of FormatNumber and FormatFixed.
enum NumberMode : int {
  kNumberTrimmed = 0,     // fixed point, trailing zeros and a trailing point removed
  kNumberFixed = 1,       // fixed point with exactly the given decimals
  kNumberScientific = 2,  // always "d.ddde+XX"
};

constexpr int kNumberTextCapacity = 40;  // bytes FormatNumber and FormatFixed may write, with NUL

// Writes `value` with 0..8 `decimals` (clamped): fixed point below 1e8 in magnitude unless the mode
// is scientific, else scientific ("1.235e+08"). Values that are not finite give "inf", "-inf" or
// "nan". Returns `buffer`, which holds kNumberTextCapacity bytes.
char* FormatNumber(double value, char* buffer, int decimals, int mode);

// Writes `value` rounded to `decimals` in fixed point ("0.050", "-12.5"); a value that rounds to
// zero gives "0" (in mode 1 followed by the decimals' zeros); a value without a fixed-point form,
// or whose text would not fit the kNumberTextCapacity bytes of `buffer`, gives an empty text.
void FormatFixed(double value, char* buffer, int decimals, int mode);

}  // namespace dorax
