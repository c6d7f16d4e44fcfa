// Telling the user that a library's CID file could not be rebuilt.
#include "main/libraries/cid_rebuild_report.h"

#include <string>

#include "main/libraries/cid_rebuild.h"
#include "platform/c_locale.h"

int report_cid_rebuild(platform::WindowRef owner, int result, std::string_view library_path) {
  if (result == kRebuildDone || result == kRebuildNotNeeded) return result;
  platform::user_interface().show_message(
      owner, "Warning",
      platform::format_c("Error - the compound information file of\n%s\ncould not be rebuilt.",
                         std::string(library_path).c_str()),
      platform::MessageIcon::Warning);
  return result;
}
