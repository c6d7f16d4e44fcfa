// The scan sets of the settings.
#include "main/shell/settings/scan_sets.h"

#include <algorithm>
#include <cstdio>

#include "main/engine/support/ini_access.h"

// Cuts a table of scan sets down to its leading run of usable, adjoining time spans, and writes
// such a table to numbered INI keys.
int validate_scan_sets(int count, ScanSetRecord* table) {
  const int asked = std::clamp(count, 0, kMaxScanSets);
  int kept = asked;
  for (int i = 0; i < asked; ++i) {
    ScanSet& set = table->sets[i];
    // Any start time already in the record is replaced. If the first three sets end at 5, 12 and
    // 9, the third fails because 12 is not below 9; two are kept and the second becomes
    // open-ended.
    if (i > 0) set.start_time = table->sets[i - 1].end_time;
    const bool valid = set.low_mz > 0 && set.high_mz > 0 && set.low_mz < set.high_mz &&
                       set.start_time < set.end_time;
    if (!valid) {
      kept = i;
      break;
    }
    if (set.end_time == kOpenEndTime) {
      kept = i + 1;
      break;
    }
  }
  if (kept > 0) table->sets[kept - 1].end_time = kOpenEndTime;
  table->count = kept;
  return kept;
}

int write_scan_sets(const char* ini_file, const char* section, const ScanSetRecord& table) {
  const int count = std::clamp(static_cast<int>(table.count), 0, kMaxScanSets);
  write_int_setting(ini_file, section, "NSCANSET", count);
  char key[32];
  for (int n = 0; n < count; ++n) {
    const ScanSet& set = table.sets[n];
    std::snprintf(key, sizeof key, "LOWMASS%d", n);
    write_double_setting_prec(ini_file, section, key, set.low_mz, 3);
    std::snprintf(key, sizeof key, "HIGHMASS%d", n);
    write_double_setting_prec(ini_file, section, key, set.high_mz, 3);
    // Only the end is written, since validation takes each later start from the end before it.
    std::snprintf(key, sizeof key, "TIMEEND%d", n);
    write_double_setting_prec(ini_file, section, key, set.end_time, 3);
  }
  return count;
}
