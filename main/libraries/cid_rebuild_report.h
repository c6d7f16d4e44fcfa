// Telling the user that a library's CID file could not be rebuilt.
#pragma once

#include <string_view>

#include "platform/user_interface.h"

// Shows a failed rebuild_cid_file result (kRebuildWriteFailed, kRebuildNotReplaced or any other
// failure); kRebuildDone and kRebuildNotNeeded are silent. The result.
int report_cid_rebuild(platform::WindowRef owner, int result, std::string_view library_path);
