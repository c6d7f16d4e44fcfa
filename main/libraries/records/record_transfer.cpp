// Copying the selected records of a source library to the end of a target library.
#include "main/libraries/records/record_transfer.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "main/libraries/cid/cid_rebuild.h"
#include "main/libraries/cid/cid_record.h"
#include "main/libraries/files/library_files.h"
#include "main/libraries/files/result_file_names.h"
#include "main/libraries/records/record_rewrite.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Copies selected records from one library to the end of another. transfer_to_target gathers the
// list selection, refuses a copy onto the same file and puts the selection in file order;
// transfer_selected_records then loads each record through the source slot and collects the output
// in one buffer. The target file is touched once, after the loop, and its CID file is rebuilt
// after that. Both slots' fields serve as working storage and end up holding the last record
// handled.
constexpr int kTransferSerialStart = 1001;  // the generated ID of record d carries d + 1001

void report_source_unreadable(platform::WindowRef owner, const std::string& path) {
  platform::user_interface().show_message(
      owner, "Warning",
      platform::format_c("Error - cannot read the source library\n%s\nNo spectra were added.",
                         path.c_str()),
      platform::MessageIcon::Warning);
}

}  // namespace

int transfer_selected_records(platform::WindowRef owner, LibrarySlot& source, LibrarySlot& target,
                              double first_mz, MzSpectrum& spectrum) {
  std::ifstream file;
  if (!platform::open_regular_file(source.path, file)) {
    report_source_unreadable(owner, source.path);
    return kTransferSourceUnreadable;
  }
  const std::string title = file_title_of(source.path);
  std::ostringstream records;
  for (int i = 0; i < source.selected_count; ++i) {
    const int record = source.selection[i];
    std::optional<std::string> text =
        read_record_text(file, source.positions, source.record_count, record);
    // A record whose text cannot be read is passed over, and the rest are still transferred.
    if (!text) continue;
    load_library_record(owner, record, source, &file, &*text, first_mz, spectrum);
    // Blanks alone count as no ID. Record 0 of a source titled "TOX" gets "TOX-N1001 ", where the
    // number is left-aligned in five places and so ends in a blank here. The ID is set before the
    // fields are copied, so both slots carry it.
    if (platform::trim_blanks_and_line_ends(source.fields.cas).empty())
      source.fields.cas =
          platform::format_c("%s-N%-5d", title.c_str(), record + kTransferSerialStart);
    target.fields = source.fields;
    write_library_record(records, spectrum, first_mz, target.fields, target.path, *text);
  }
  file.close();
  // Nothing has been written to the target before this call, so a refusal needs no cutting back.
  if (!platform::append_file_contents(target.path, records.str())) {
    report_library_not_written(owner, target.path);
    return kTransferTargetRefused;
  }
  // Dropping the target's state makes the refill in transfer_to_target index the longer file.
  forget_library_state(target);
  std::string source_cid;
  cid_path_for_library(source.path, source_cid);
  // A failed rebuild is reported, yet the transfer still returns 0, because the records are
  // already in the target.
  report_cid_rebuild(rebuild_cid_file(target.path, source_cid), target.path);
  return 0;
}

int transfer_to_target(platform::WindowRef owner, const LibraryList& source_list,
                       LibrarySlot& source, LibraryList& target_list, LibrarySlot& target,
                       int target_sort_order, double first_mz, MzSpectrum& spectrum) {
  int count = 0;
  const int capacity = static_cast<int>(source.selection.size());
  // These are list positions, not yet record indices; selection_in_file_order must run before the
  // transfer reads them as records. Selections beyond the capacity of the array are not stored.
  for (int position = 0; position < static_cast<int>(source_list.selected.size()); ++position)
    if (source_list.selected[position] && count < capacity) source.selection[count++] = position;
  source.selected_count = count;
  // Compared without regard to case, so two spellings of one path count as the same library. The
  // source selection has already been updated when this refuses.
  if (platform::iequals(target.path, source.path)) {
    platform::user_interface().show_message(owner, "Warning",
                                            "You cannot add spectra to the same library",
                                            platform::MessageIcon::Information);
    return 0;
  }
  if (count == 0) return 0;
  selection_in_file_order(source);
  const int result = transfer_selected_records(owner, source, target, first_mz, spectrum);
  // The target list is refilled whatever the transfer returned, and the result is passed on
  // afterwards.
  load_library_list(owner, target_list, target.capacity, target, target_sort_order);
  return result;
}
