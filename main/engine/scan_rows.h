// The run's scan rows: the most recent scans as float rows indexed by integer m/z, scan n in row
// n mod kScanRingRows; slot 1 of a row holds the scan's total ion current.
#pragma once

constexpr int kScanRingRows = 108;  // scans the run keeps
constexpr int kTicSlot = 1;         // m/z 1 is never measured: it holds the scan total

// Sums the non-zero values of the scan's row from `low_mz` up to `high_mz` (exclusive), stores the
// sum in the row's slot 1 and returns it. Slots below 2 never count.
double store_scan_tic(float* const* rows, int scan, int low_mz, int high_mz);
