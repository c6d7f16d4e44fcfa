// The record list of a library slot.
#include "main/libraries/library_list.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

#include "main/libraries/cid_record.h"
#include "main/libraries/library_record.h"
#include "platform/files.h"

namespace {

// Keeps the displayed list and the slot's order map in step and shows the record under the caret.
// load_library_list re-indexes a file that has changed, then writes the chosen order into both
// list.records and slot.order_map; selecting by record searches that map, so the list must be
// loaded first. The selecting functions move the caret and leave the reading to
// show_selected_record. Changing the sort order reloads the list and then finds the former record
// again.
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
constexpr int kEntryCounterStart = 1000;

// The record of list position i in the index's order.
int record_in_order(const LibraryFileIndex& index, int sort_order, int i) {
  // An order shorter than the list falls back to file order for the missing positions: with an
  // empty by_ri, position 4 shows record 4.
  auto from = [&](const std::vector<std::int32_t>& order) {
    return i < static_cast<int>(order.size()) ? order[i] : i;
  };
  switch (sort_order) {
    case kSortByChemicalId:
      return from(index.by_chemical_id);
    case kSortByRi:
      return from(index.by_ri);
    case kSortByFileOrder:
      return i;
    default:
      return from(index.by_name);
  }
}

// Marks the item without clearing earlier marks. The position is not checked here, so callers test
// it against the list first.
void select_item(LibraryList& list, int position) {
  list.selected[position] = 1;
  list.caret = position;
}

}  // namespace

int load_library_list(platform::WindowRef owner, LibraryList& list, int max_count,
                      LibrarySlot& slot, int sort_order) {
  slot.entry_counter = kEntryCounterStart;
  slot.record_to_preselect = -1;
  // Marks and caret are lost here, so a caller that wants to keep its place must note the record
  // beforehand, as apply_sort_order does.
  list = LibraryList{};
  // The slot remembers whole seconds: only a later second counts as a change.
  const std::int64_t remembered_ns =
      slot.modification_time * kNanosecondsPerSecond + (kNanosecondsPerSecond - 1);
  // With a remembered time of 100 s the limit is 100.999999999 s: a file stamped 100.5 s counts as
  // unchanged, one stamped 101 s as newer.
  if (file_newer_than(slot.path, remembered_ns)) {
    check_file_modified(owner, slot.path, 0, slot);
    // This stream was opened on the file before its change; dropping it makes sure that later
    // reads use a fresh one.
    slot.open_file.reset();
    if (index_library_file(slot.path, slot) != 0) return -1;
    // Indexing may have enlarged the tables, so the caller's limit, taken from the old capacity,
    // no longer applies.
    max_count = slot.capacity;
  }
  slot.entry_counter = slot.file_index.highest_serial;
  // A slot that failed to index has a record count of -1, which becomes an empty list here.
  const int count = std::max(std::min(slot.record_count, max_count), 0);
  if (slot.open_file == nullptr || !slot.open_file->is_open()) {
    slot.open_file = std::make_unique<std::ifstream>();
    platform::open_regular_file(slot.path, *slot.open_file);
  }
  // The loop below writes into order_map as well, so its size is a further limit.
  const int items = std::min(count, static_cast<int>(slot.order_map.size()));
  list.records.resize(items);
  list.selected.assign(items, 0);
  for (int i = 0; i < items; ++i)
    list.records[i] = slot.order_map[i] = record_in_order(slot.file_index, sort_order, i);
  return items;
}

int show_selected_record(platform::WindowRef owner, const LibraryList& list, LibrarySlot& slot,
                         double first_mz, MzSpectrum& spectrum) {
  if (list.caret < 0 || list.caret >= static_cast<int>(list.records.size())) return -1;
  const int record = list.records[list.caret];
  // Cleared before the check, so that a record number outside the slot leaves no current record
  // behind.
  slot.current_record = -1;
  if (record < 0 || record >= slot.record_count) return -1;
  slot.current_record = record;
  std::ifstream file;
  platform::open_regular_file(slot.path, file);
  std::optional<std::string> text;
  if (file.is_open()) text = read_record_text(file, slot.positions, slot.record_count, record);
  // Reading the last record's text can run into the end of the file; without clearing the state,
  // further reads on this stream would fail.
  file.clear();
  load_library_record(owner, record, slot, file.is_open() ? &file : nullptr,
                      text ? &*text : nullptr, first_mz, spectrum);
  return record;
}

void select_list_position(platform::WindowRef owner, LibraryList& list, LibrarySlot& slot,
                          int position, double first_mz, MzSpectrum& spectrum) {
  if (position < 0 || position >= static_cast<int>(list.records.size())) return;
  select_item(list, position);
  show_selected_record(owner, list, slot, first_mz, spectrum);
}

void select_record_in_list(platform::WindowRef owner, LibraryList& list, LibrarySlot& slot,
                           int record, double first_mz, MzSpectrum& spectrum) {
  if (record < 0 || record >= slot.record_count) return;
  const int position = list_position_of_record(record, slot);
  if (position >= 0 && position < static_cast<int>(list.records.size()))
    select_item(list, position);
  show_selected_record(owner, list, slot, first_mz, spectrum);
}

int apply_sort_order(platform::WindowRef owner, LibraryList& list, LibrarySlot& slot,
                     double first_mz, MzSpectrum& spectrum) {
  const bool on_item = list.caret >= 0 && list.caret < static_cast<int>(list.records.size());
  // Remembers the record, not the position, because the position changes with the order: in a
  // library of eight records with reversed names, record 2 moves from position 2 to position 5.
  const int record = on_item ? list.records[list.caret] : -1;
  load_library_list(owner, list, slot.capacity, slot, slot.sort_order);
  select_record_in_list(owner, list, slot, record, first_mz, spectrum);
  return slot.sort_order;
}
