// The run's scan rows: the most recent scans as float rows indexed by integer m/z, scan n in row
// n mod kScanRingRows; slot 1 of a row holds the scan's total ion current.
#pragma once

// Scans the run keeps. A key model is resolved 2 x width + 2 scans after its apex, and its
// deconvolution reads back to width + 1 scans before the apex: the widest peak (36 scans) needs
// 3 x 36 + 3 rows, one more is spare.
constexpr int kScanRingRows = 112;
constexpr int kTicSlot = 1;  // m/z 1 is never measured: it holds the scan total
constexpr float kSaturatedAbundance = 6535680.0f;  // the value an overloaded detector gives

inline bool is_saturated(double abundance) {
  return abundance >= kSaturatedAbundance;
}

// The value of `column` in scan `scan`; scans outside the run (0 .. scan_count - 1) are empty, so
// that rows the run has not refilled are never read.
inline float ring_value(float* const* rows, int scan, int column, int scan_count) {
  if (scan < 0 || scan >= scan_count) return 0.0f;
  return rows[scan % kScanRingRows][column];
}

// Sums the non-zero values of the scan's row from `low_mz` up to `high_mz` (exclusive), stores the
// sum in the row's slot 1 and returns it. Slots below 2 never count.
double store_scan_tic(float* const* rows, int scan, int low_mz, int high_mz);
