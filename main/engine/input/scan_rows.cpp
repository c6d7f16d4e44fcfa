// Scan totals of the run's rows.
#include "main/engine/input/scan_rows.h"

// Adds in double and rounds only the stored copy; starting no lower than 2 keeps an old total out.
double store_scan_tic(float* const* rows, int scan, int low_mz, int high_mz) {
  float* row = rows[scan % kScanRingRows];
  double sum = 0;
  for_each_nonzero(row, low_mz < 2 ? 2 : low_mz, high_mz, [&](int, float value) { sum += value; });
  row[kTicSlot] = static_cast<float>(sum);
  return sum;
}
