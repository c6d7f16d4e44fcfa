// The warning about a data file cut short.
#include "datafiles/core/notices/short_file_notice.h"

#include "platform/user_interface.h"

namespace data_file_notice {

// Formats the two counts as plain decimals and passes the text on as a warning; the counts are
// neither compared nor checked.
std::string short_file_text(int scans_read, int scans_announced) {
  // Counts of 12 and 40 give "Data file ends after scan 12 of 40".
  return "Data file ends after scan " + std::to_string(scans_read) + " of " +
         std::to_string(scans_announced);
}

void report_short_data_file(int scans_read, int scans_announced) {
  platform::user_interface().show_message(nullptr, "KELVO: Warning",
                                          short_file_text(scans_read, scans_announced),
                                          platform::MessageIcon::Warning);
}

}  // namespace data_file_notice
