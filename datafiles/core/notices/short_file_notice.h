// The warning shown when a data file holds fewer complete scans than its header announces.
#pragma once

#include <string>

namespace data_file_notice {

// "Data file ends after scan N of M".
std::string short_file_text(int scans_read, int scans_announced);

// Shows that text as a warning through the user-interface service (on stderr in a run without a
// person). Readers call it once per open, when they keep only the complete scans of a cut file.
void report_short_data_file(int scans_read, int scans_announced);

}  // namespace data_file_notice
