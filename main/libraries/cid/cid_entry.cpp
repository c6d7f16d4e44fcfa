// The CID record made from a library record's fields, and appending one to a library's CID file.
#include "main/libraries/cid/cid_entry.h"

#include <sstream>

#include "platform/ascii_text.h"
#include "platform/files.h"

namespace {

// Blanks and line ends are taken off the back in any mix, so "C6H6 \r\n" gives "C6H6". The result
// is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() &&
         (platform::is_blank(text.back()) || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return platform::trim_blanks(text);
}

}  // namespace

CidRecord cid_record_of_fields(const LibraryRecordFields& fields, std::string_view name) {
  CidRecord record;
  set_cid_text(record.id, trimmed(fields.cas));
  set_cid_text(record.formula, trimmed(fields.formula));
  split_retention_list(trimmed(fields.ri), record.retention_indices);
  set_cid_text(record.retention_time, trimmed(fields.rt));
  set_cid_text(record.concentration, trimmed(fields.rc));
  set_cid_text(record.response_factor, trimmed(fields.rf));
  add_cid_name(record, trimmed(name));
  return record;
}

std::string cid_record_bytes(CidRecord record) {
  std::ostringstream out;
  // A failed write gives an empty string, which append_to_library_cid refuses, so its result can
  // be passed on unchecked.
  if (write_cid_record(out, record) < 0) return {};
  return out.str();
}

bool append_to_library_cid(std::string_view library_path, std::string_view bytes) {
  std::string cid_path;
  // Empty bytes count as failure before any file is touched, not as a successful append of
  // nothing.
  if (bytes.empty() || !cid_path_for_library(library_path, cid_path)) return false;
  return platform::append_file_contents(cid_path, bytes);
}
