// Rewriting a library file whole, with one record replaced or the selected records left out.
#include "main/libraries/records/record_rewrite.h"

#include <sstream>
#include <string>

#include "main/libraries/cid/cid_rebuild.h"
#include "main/libraries/files/library_files.h"
#include "main/libraries/files/library_operation.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Produces new contents for a library in memory and swaps them in with a single replace, either
// with one record exchanged or with the selected records left out. Both routes read the whole
// file, locate records through the slot's positions, and check each range against the bytes just
// read, so a stale index stops the rewrite before anything is written. After a successful replace
// the slot's cached state is dropped, because its positions describe the old file.
constexpr std::string_view kRecordStart = "name:";  // the line that starts a record, any case

// The bytes [begin, end) of record `index` in `bytes`, where the slot's index puts it; false when
// the record is outside the index or the file no longer has a record start there.
bool record_range(const std::string& bytes, const LibrarySlot& slot, int index, std::size_t& begin,
                  std::size_t& end) {
  // The positions must hold an entry beyond the requested record, even for the last one.
  if (index < 0 || index >= slot.record_count ||
      index + 1 >= static_cast<int>(slot.positions.size()))
    return false;
  const std::int64_t at = slot.positions[index];
  // The last record runs to the end of the bytes actually read, not to an indexed position.
  const std::int64_t next = index + 1 < slot.record_count ? slot.positions[index + 1]
                                                          : static_cast<std::int64_t>(bytes.size());
  if (at < 0 || next <= at || next > static_cast<std::int64_t>(bytes.size())) return false;
  begin = static_cast<std::size_t>(at);
  end = static_cast<std::size_t>(next);
  // A record must begin at the start of the file or right after a line feed; a "name:" in the
  // middle of a line is no record start.
  if (begin > 0 && bytes[begin - 1] != '\n') return false;
  return platform::iequals(std::string_view(bytes).substr(begin, kRecordStart.size()),
                           kRecordStart);
}

bool read_library(platform::WindowRef owner, const LibrarySlot& slot, std::string& bytes) {
  if (platform::read_whole_file(slot.path, bytes)) return true;
  report_library_not_written(owner, slot.path);
  return false;
}

bool replace_library(platform::WindowRef owner, LibrarySlot& slot, const std::string& bytes) {
  if (!platform::replace_file_contents(slot.path, bytes)) {
    report_library_not_written(owner, slot.path);
    return false;
  }
  // Reached only after a successful replace, so a failed one leaves the slot's open file and time
  // in place.
  forget_library_state(slot);
  return true;
}

int replace_current_record(platform::WindowRef owner, MzSpectrum& spectrum, double first_mz,
                           int current_record, const LibraryRecordFields& fields, LibrarySlot& slot,
                           std::string_view record_text) {
  std::string bytes;
  if (!read_library(owner, slot, bytes)) return -1;
  std::size_t begin = 0;
  std::size_t end = 0;
  if (!record_range(bytes, slot, current_record, begin, end)) {
    report_library_not_written(owner, slot.path);
    return -1;
  }
  std::ostringstream record;
  // The record is written to memory first, so a refusal by the writer leaves the library as it
  // was.
  if (write_library_record(record, spectrum, first_mz, fields, slot.path, record_text) != 0) {
    report_library_not_written(owner, slot.path);
    return -1;
  }
  // In a file of 1000 bytes, replacing the record at 200 to 350 with one of 180 bytes joins 200 +
  // 180 + 650 bytes into 1030.
  std::string updated = bytes.substr(0, begin);
  updated += record.str();
  updated.append(bytes, end, std::string::npos);
  return replace_library(owner, slot, updated) ? 0 : -1;
}

}  // namespace

void forget_library_state(LibrarySlot& slot) {
  // The generation is raised along with the slot's reset, so this belongs after every change to a
  // library's contents.
  raise_library_generation();
  slot.open_file.reset();
  slot.modification_time = 0;
}

void report_library_not_written(platform::WindowRef owner, std::string_view path) {
  platform::user_interface().show_message(
      owner, "Warning",
      platform::format_c("Error - cannot write the library file\n%s\nThe library was not changed.",
                         std::string(path).c_str()),
      platform::MessageIcon::Warning);
}

int rewrite_library_records(platform::WindowRef owner, MzSpectrum& spectrum, double first_mz,
                            int current_record, int mode, const LibraryRecordFields& fields,
                            LibrarySlot& slot, std::string_view record_text) {
  if (mode == kRewriteDeleteSelected) return write_unselected_records(owner, slot);
  return replace_current_record(owner, spectrum, first_mz, current_record, fields, slot,
                                record_text);
}

int write_unselected_records(platform::WindowRef owner, LibrarySlot& slot) {
  // From here the selection lists the records to keep, which is what the loop below copies.
  invert_record_selection(slot);
  std::string bytes;
  std::string kept;
  bool ok = read_library(owner, slot, bytes);
  kept.reserve(bytes.size());
  // The first record that fails its check ends the loop, so one message is shown and no partial
  // library is written.
  for (int i = 0; ok && i < slot.selected_count; ++i) {
    std::size_t begin = 0;
    std::size_t end = 0;
    ok = record_range(bytes, slot, slot.selection[i], begin, end);
    if (ok)
      kept.append(bytes, begin, end - begin);
    else
      report_library_not_written(owner, slot.path);
  }
  // Every failure has already been reported by this point. The second inversion gives the caller
  // back the records it had selected for deletion.
  if (!ok || !replace_library(owner, slot, kept)) {
    invert_record_selection(slot);
    return -1;
  }
  // Runs after the library is in place, since the rebuild works from the new file. Its outcome is
  // reported but does not alter the return value.
  report_cid_rebuild(rebuild_cid_file(slot.path, ""), slot.path);
  return 0;
}
