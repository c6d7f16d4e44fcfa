// The scan header line of a component's scan spectra in a .FIN file: its centre scan, retention
// time, scan interval and the scans before and after the centre.
#pragma once

#include <string_view>

struct ScanHeader {
  int center = 0;
  double retention_time = 0;
  double interval = 0;
  int first = 0;  // scans before the centre
  int last = 0;   // scans after it
};

// Reads "CENTER=", "(RT=", "INTERVAL=", "FIRST=" and "LAST=" with their numbers: 0, kReadBadFirst
// when one is missing or has no number, or when FIRST is below 0 (it becomes 0), kReadBadLast
// when LAST is below 0 (it becomes 0).
int read_scan_header(std::string_view line, ScanHeader& header);
