// An mzXML or mzData run as the gateway keeps it: its MS level 1 scans in file order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct MzScan {
  double minutes = 0;    // filled from the scans around it when the file gives no usable time
  bool readable = true;  // false when its peaks cannot be decoded as the file states them
  std::vector<double> masses;
  std::vector<double> abundances;
};

struct MzRun {
  std::string sample_name;    // empty when the file names none
  std::vector<MzScan> scans;  // MS level 1 only
};

// Reads the file at `path` into `run`, streaming it through the XML parser. A time that is left
// out, is no number, is negative or lies at or beyond 9999 minutes is filled from the scans around
// it; a scan whose time lies before that of a scan ahead of it is unreadable. False when the file
// does not open, the parser rejects it, it declares entities (never expanded or fetched), its root
// is neither mzXML nor mzData, or no MS level 1 scan has a usable time.
bool read_mz_run(const std::string& path, MzRun& run);

// An xs:duration such as "PT353.43S" or "PT1M30S" in minutes; false when it is not one.
bool parse_duration_minutes(std::string_view text, double& minutes);
