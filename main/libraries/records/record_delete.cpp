// Deleting the selected records of a library shown in a library dialog.
#include "main/libraries/records/record_delete.h"

#include "main/libraries/records/record_rewrite.h"

namespace {

// Deletes the records selected in a library list, then brings the list, and a second list showing
// the same path, back in line with the file. List positions follow the display order, so they are
// translated into record indices before being stored in the slot's selection, which the rewrite
// works from. The lists are refilled after a successful rewrite, because the deletion shifts the
// records that follow.
bool caret_item_selected(const LibraryList& list) {
  return list.caret >= 0 && list.caret < static_cast<int>(list.selected.size()) &&
         list.selected[list.caret] != 0;
}

}  // namespace

int delete_selected_records(platform::WindowRef owner, LibraryList& list, LibrarySlot& slot,
                            int sort_order, LibraryList* other_list, LibrarySlot* other,
                            int other_sort_order) {
  const int record = record_at_list_position(list.caret, slot);
  const bool selected = caret_item_selected(list);
  if (record >= 0 && selected &&
      platform::user_interface().ask(
          owner, "Warning", "Are you sure you want to delete selected spectra ?",
          platform::MessageButtons::YesNo, platform::MessageIcon::Question, platform::kAnswerNo,
          {}) != platform::kAnswerYes)
    return kDeleteDeclined;
  // Cleared before the caret is tested, so an invalid caret leaves no current record behind.
  // Declining the question returns earlier and keeps the old one.
  slot.current_record = -1;
  if (record < 0) return 0;
  slot.current_record = record;
  if (!selected) return 0;
  int count = 0;
  const int capacity = static_cast<int>(slot.selection.size());
  for (int position = 0; position < static_cast<int>(list.selected.size()); ++position) {
    if (!list.selected[position] || count >= capacity) continue;
    // With positions 0 and 2 selected in a sorted list that maps them to records 5 and 1, the
    // selection becomes 5, 1 with a count of 2. Positions without a record are skipped and take up
    // no entry.
    const int selected_record = record_at_list_position(position, slot);
    if (selected_record >= 0) slot.selection[count++] = selected_record;
  }
  slot.selected_count = count;
  // Delete mode ignores the spectrum, the first m/z, the record and the fields; this object just
  // fills the parameter.
  MzSpectrum unused{};
  if (rewrite_library_records(owner, unused, 0, record, kRewriteDeleteSelected, slot.fields, slot,
                              {}) != 0)
    return kDeleteFailed;
  load_library_list(owner, list, slot.capacity, slot, sort_order);
  if (other_list != nullptr && other != nullptr && other != &slot && other->path == slot.path) {
    // The rewrite reset the state of `slot` alone. The other slot has its own open file and
    // remembered time, which still belong to the old contents.
    forget_library_state(*other);
    load_library_list(owner, *other_list, other->capacity, *other, other_sort_order);
  }
  slot.fields.clear();
  return 0;
}
