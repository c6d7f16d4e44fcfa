// Reading the site record.
#include "main/libraries/files/site_record.h"

#include <cstdio>
#include <cstring>

#include "main/engine/context/error_messages.h"
#include "platform/files.h"

namespace {

// Fills one program-wide record with a file's raw bytes. The record is cleared first, so a missing
// or short file leaves zeroes where nothing arrived, and each way out then sets the security level
// itself.
constexpr int kLevelWhileReading = 5;
constexpr int kLevelAfterReading = 1;  // every read leaves level 1, whatever the file holds
constexpr int kStringBadSiteRecord = 47;
constexpr const char* kBadFileCaption = "KELVO Analysis: Bad DAZIDO.DAT file";

}  // namespace

SiteRecord& site_record() {
  static SiteRecord record{};
  return record;
}

int read_site_record(platform::WindowRef owner, const std::string& path) {
  SiteRecord& record = site_record();
  std::memset(&record, 0, sizeof record);
  record.security_level = kLevelWhileReading;
  std::FILE* file = platform::open_regular_file(path);
  if (file == nullptr) {
    record.security_level = kLevelAfterReading;
    return 0;
  }
  int result = 0;
  // The read overwrites the level 5 set above with the file's bytes, so level 1 has to be set
  // after it.
  if (std::fread(&record, 1, sizeof record, file) < sizeof record) {
    show_error_message(owner, kBadFileCaption, kStringBadSiteRecord);
    result = kSiteRecordShort;
  }
  std::fclose(file);
  record.security_level = kLevelAfterReading;
  return result;
}
