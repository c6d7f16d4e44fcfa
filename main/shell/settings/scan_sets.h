// The scan sets of the settings: which sets of a table are kept, and writing them to the INI.
#pragma once

#include "main/engine/context/analysis_settings.h"

// Keeps the first `count` sets (clamped to 0..kMaxScanSets) up to the first one that is not a
// proper m/z window (low and high above 0, low below high) or whose start, the previous set's
// end, is not below its end; a set ending at kOpenEndTime is the last. The last kept set ends at
// kOpenEndTime. Stores and returns the count kept.
int validate_scan_sets(int count, ScanSetRecord* table);

// Writes NSCANSET and the LOWMASSn, HIGHMASSn and TIMEENDn keys ("%.3f") of each kept set;
// returns the count written.
int write_scan_sets(const char* ini_file, const char* section, const ScanSetRecord& table);
