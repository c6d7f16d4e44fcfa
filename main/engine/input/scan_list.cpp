// Scans as point lists rebuilt from the corrected row.
#include "main/engine/input/scan_list.h"

#include <algorithm>
#include <array>

#include "main/engine/context/shell_services.h"
#include "main/engine/input/scan_reader.h"

int read_scan_to_list(DataFileContext* data, int first_read) {
  if (data == nullptr) return kErrorCannotGetScan;
  pump_messages();
  std::array<float, kCorrectionRowLength> row{};
  float* caller_row = data->mz_row;
  // The row lives in this call's frame, so the caller's pointer must be back before any return,
  // the failing one included.
  data->mz_row = row.data();
  int points = read_scan(data, first_read);
  data->mz_row = caller_row;
  if (points < 0) return points;

  const int high = std::clamp(data->high_mz, 0, kCorrectionRowLength);
  const int capacity = scan_capacity(*data);
  // After a corrected read the lists hold the points of the scan after the current one, the last
  // that read_scan fetched, so both are filled anew.
  int count = 0;
  for (int mz = std::max(data->low_mz, 0); mz < high && count < capacity; ++mz) {
    if (row[mz] == 0) continue;
    data->mz_list[count] = static_cast<std::uint16_t>(mz);
    data->abundance_list[count] = row[mz];
    ++count;
  }
  data->point_count = count;
  return count;
}
