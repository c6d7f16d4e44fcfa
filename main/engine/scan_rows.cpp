// Scan totals of the run's rows.
#include "main/engine/scan_rows.h"

double store_scan_tic(float* const* rows, int scan, int low_mz, int high_mz) {
  float* row = rows[scan % kScanRingRows];
  double sum = 0;
  // Starting at 2 or above keeps a total stored earlier in slot 1 out of the new sum.
  for (int mz = low_mz < 2 ? 2 : low_mz; mz < high_mz; ++mz)
    if (row[mz] != 0) sum += row[mz];
  row[kTicSlot] = static_cast<float>(sum);
  return sum;
}
