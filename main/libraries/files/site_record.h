// The site record "dazido.dat": the site's number, report titles, the names of the inspector and
// the host and the security level, read at start-up; the program never writes it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/user_interface.h"

constexpr int kSiteRecordSize = 858;  // the file holds exactly one record of this size
constexpr int kSiteRecordShort = -1;  // read_site_record: the file holds fewer bytes

// The record as the file lays it out: 8-bit texts terminated within their fields, numbers
// little-endian.
#pragma pack(push, 1)
struct SiteRecord {
  char site_number[11];
  char library_date[51];  // creation date of the da-zido library
  char report_title[128];
  char report_subtitle[256];
  char inspector_name[101];
  char inspector_password[101];
  char host_name[101];
  char host_password[101];
  std::int32_t security_level;
  std::int32_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(SiteRecord) == kSiteRecordSize);

// The program-wide record.
SiteRecord& site_record();

// Reads the file at `path` into the program-wide record: 0, also for a missing file (empty
// texts), or kSiteRecordShort after telling the user (message 47) when the file holds fewer than
// 858 bytes; the bytes that arrived stay. Whatever the file holds, the security level is 1 after.
int read_site_record(platform::WindowRef owner, const std::string& path);
