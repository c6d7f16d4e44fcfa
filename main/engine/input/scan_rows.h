// The run's scan rows: the most recent scans as float rows indexed by integer m/z, scan n in row
// n mod kScanRingRows; slot 1 of a row holds the scan's total ion current.
#pragma once

#include <cstdint>
#include <cstring>

// Scans the run keeps. A key model is resolved 2 x width + 2 scans after its apex, and its
// deconvolution reads back to width + 1 scans before the apex: the widest peak (36 scans) needs
// 3 x 36 + 3 rows. Twice the power of two above that, so that the pass may read 128 scans further
// while a key is resolved beside it, and a scan's row is taken from its number without a division.
constexpr int kScanRingRows = 256;
constexpr int kTicSlot = 1;  // m/z 1 is never measured: it holds the scan total
constexpr float kSaturatedAbundance = 6535680.0f;  // the value an overloaded detector gives

inline bool is_saturated(double abundance) {
  return abundance >= kSaturatedAbundance;
}

// The value of `column` in scan `scan`; scans outside the run (0 .. scan_count - 1) are empty, so
// that rows the run has not refilled are never read.
inline float ring_value(float* const* rows, int scan, int column, int scan_count) {
  if (scan < 0 || scan >= scan_count) return 0.0f;
  return rows[static_cast<unsigned>(scan) % kScanRingRows][column];
}

// The row of scan `scan`, null outside the run: for loops that read many columns of one scan.
inline const float* ring_row(float* const* rows, int scan, int scan_count) {
  return scan >= 0 && scan < scan_count ? rows[static_cast<unsigned>(scan) % kScanRingRows]
                                        : nullptr;
}

// Calls visit(mz, value) for every value of `row` that is not zero, from `from` up to `to`
// (exclusive), in ascending m/z, as a loop over every m/z that skips the zeros would. Most values
// of a scan are zero: eight m/z at a time, read as four words of two values, are seen to be zero
// (either sign) in one test.
template <typename Visit>
inline void for_each_nonzero(const float* row, int from, int to, Visit&& visit) {
  constexpr std::uint64_t kMagnitudeBits = 0x7fffffff7fffffffu;  // of both values of a word
  constexpr int kBlock = 8;
  auto word = [row](int at) {
    std::uint64_t value;
    std::memcpy(&value, row + at, sizeof value);
    return value;
  };
  int mz = from;
  for (; mz + kBlock <= to; mz += kBlock) {
    if (((word(mz) | word(mz + 2) | word(mz + 4) | word(mz + 6)) & kMagnitudeBits) == 0) continue;
    for (int k = mz; k < mz + kBlock; ++k)
      if (row[k] != 0) visit(k, row[k]);
  }
  for (; mz < to; ++mz)
    if (row[mz] != 0) visit(mz, row[mz]);
}

// Sums the non-zero values of the scan's row from `low_mz` up to `high_mz` (exclusive), stores the
// sum in the row's slot 1 and returns it. Slots below 2 never count.
double store_scan_tic(float* const* rows, int scan, int low_mz, int high_mz);
