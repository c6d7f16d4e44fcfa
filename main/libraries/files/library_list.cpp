// The record list of a library slot.
#include "main/libraries/files/library_list.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

#include "main/display/views/view_records.h"
#include "main/engine/support/tagged_lines.h"
#include "main/libraries/cid/cid_record.h"
#include "main/libraries/records/library_record.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
// Stands until the highest serial of the index replaces it, and stays when reindexing a changed
// file fails.
constexpr int kEntryCounterStart = 1000;

// The record of list position i in the index's order.
int record_in_order(const LibraryFileIndex& index, int sort_order, int i) {
  auto from = [&](const std::vector<std::int32_t>& order) {
    // A position past the end of the order table falls back to file order, where position and
    // record number are the same.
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
      // Any other sort value means the order by name.
      return from(index.by_name);
  }
}

// The slots the library dialogs allocate, owned here while the views point at them.
std::vector<std::unique_ptr<LibrarySlot>>& allocated_slots() {
  // The slots are held by pointer, so their addresses, which the views keep, do not change when
  // this vector grows.
  static std::vector<std::unique_ptr<LibrarySlot>> slots;
  return slots;
}

void free_slot(LibrarySlot*& slot) {
  if (slot == nullptr) return;
  // The buffers must be handled while the slot still exists, because erasing its owner below
  // destroys it. The caller's pointer is then nulled, so a second call does nothing.
  library_index_buffers(0, *slot);
  auto& slots = allocated_slots();
  std::erase_if(slots,
                [&](const std::unique_ptr<LibrarySlot>& held) { return held.get() == slot; });
  slot = nullptr;
}

struct InfoLabel {
  const char* label;
  std::string LibraryRecordFields::*field;
};
// The order of the rows is the order of the lines in record_info_lines. Each label includes its
// trailing blank, whose length counts when empty fields are dropped there.
constexpr InfoLabel kInfoLabels[] = {
    {"Name: ", &LibraryRecordFields::name},
    {"Formula: ", &LibraryRecordFields::formula},
    {"Chemical ID: ", &LibraryRecordFields::cas},
    {"RI = ", &LibraryRecordFields::ri},
    {"RT = ", &LibraryRecordFields::rt},
    {"RW = ", &LibraryRecordFields::rw},
    {"Ref.Ion = ", &LibraryRecordFields::rsn},
    {"Comments: ", &LibraryRecordFields::comment},
    {"Peak: ", &LibraryRecordFields::peak},
    {"Log: ", &LibraryRecordFields::log},
    {"RI Calibration: ", &LibraryRecordFields::calib},
    {"RC = ", &LibraryRecordFields::rc},
    {"RF = ", &LibraryRecordFields::rf},
};

// Indexed by library kind, so the order must match the kind numbers. The first title also serves
// for kinds outside the table.
constexpr const char* kKindTitles[] = {"Library ", "Calibration/Standards Library ",
                                       "Target Library ", "Internal Standards Library ",
                                       "Simple MS File "};

void select_item(LibraryList& list, int position) {
  // Other marked positions stay marked. The position is not checked here; the callers make sure
  // that it lies in the list.
  list.selected[position] = 1;
  list.caret = position;
}

}  // namespace

int load_library_list(platform::WindowRef owner, LibraryList& list, int max_count,
                      LibrarySlot& slot, int sort_order) {
  slot.entry_counter = kEntryCounterStart;
  slot.record_to_preselect = -1;
  // This drops the caret and the selection as well, so a caller that wants to restore them must
  // note the record first, as apply_sort_order does.
  list = LibraryList{};
  // The slot remembers whole seconds: only a later second counts as a change.
  const std::int64_t remembered_ns =
      slot.modification_time * kNanosecondsPerSecond + (kNanosecondsPerSecond - 1);
  // With a remembered time of 100 s the limit is 100999999999 ns: a file stamped 100.5 s is
  // unchanged, one stamped 101 s is newer.
  if (file_newer_than(slot.path, remembered_ns)) {
    check_file_modified(owner, slot.path, 0, slot);
    // The stream on the old contents is closed before the file is indexed again, and opened anew
    // further down.
    slot.open_file.reset();
    if (index_library_file(slot.path, slot) != 0) return -1;
    // The caller's maximum dates from before the reindexing, so the slot's new capacity takes its
    // place.
    max_count = slot.capacity;
  }
  slot.entry_counter = slot.file_index.highest_serial;
  const int count = std::max(std::min(slot.record_count, max_count), 0);
  if (slot.open_file == nullptr || !slot.open_file->is_open()) {
    slot.open_file = std::make_unique<std::ifstream>();
    platform::open_regular_file(slot.path, *slot.open_file);
  }
  // The loop below also writes to the slot's order map, so its size limits the items too.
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
  // Cleared before the range check, so a record number that is out of range leaves no current
  // record.
  slot.current_record = -1;
  if (record < 0 || record >= slot.record_count) return -1;
  slot.current_record = record;
  // A stream of its own is used, so the read position of the slot's open file is not moved.
  std::ifstream file;
  platform::open_regular_file(slot.path, file);
  std::optional<std::string> text;
  if (file.is_open()) text = read_record_text(file, slot.positions, slot.record_count, record);
  // Reading the record may leave the stream in a failed or end state, which would block further
  // reads by load_library_record. That call is made even without a file or text, with null
  // pointers in their place.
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
  // The index order decides where the record stands in the list. If it has no position there, the
  // caret stays and show_selected_record goes by it.
  const int position = list_position_of_record(record, slot);
  if (position >= 0 && position < static_cast<int>(list.records.size()))
    select_item(list, position);
  show_selected_record(owner, list, slot, first_mz, spectrum);
}

int apply_sort_order(platform::WindowRef owner, LibraryList& list, LibrarySlot& slot,
                     double first_mz, MzSpectrum& spectrum) {
  const bool on_item = list.caret >= 0 && list.caret < static_cast<int>(list.records.size());
  // The record number is noted before the reload, because it stays the same while the position
  // changes: record 7 may stand first by name but is at position 7 in file order. Without a
  // selection it is -1 and nothing is selected afterwards.
  const int record = on_item ? list.records[list.caret] : -1;
  load_library_list(owner, list, slot.capacity, slot, slot.sort_order);
  select_record_in_list(owner, list, slot, record, first_mz, spectrum);
  return slot.sort_order;
}

int count_nonzero_peaks(const MzSpectrum& spectrum) {
  int count = 0;
  for (int i = 0; i < kMzSpectrumUsedSlots; ++i)
    if (spectrum.abundance[i] > 0) ++count;
  return count;
}

int library_window_buffers(int mode, PlotView& view) {
  if (mode == 1) {
    for (LibrarySlot*& slot : view.library_slots) {
      // Slots that already exist are kept, so mode 1 can be called again without losing them.
      if (slot != nullptr) continue;
      auto made = std::make_unique<LibrarySlot>();
      if (library_index_buffers(1, *made) != 0) {
        // One failure gives up all slots of the view, including those that existed before the
        // call. The new one is not yet in the owning list and is destroyed by its own pointer.
        for (LibrarySlot*& held : view.library_slots) free_slot(held);
        return -1;
      }
      // The address must be taken before the move, which leaves the local pointer empty.
      slot = made.get();
      allocated_slots().push_back(std::move(made));
    }
    return 0;
  }
  if (mode == 0)
    for (LibrarySlot*& slot : view.library_slots) free_slot(slot);
  return 0;
}

void assign_slot_controls(PlotView& view) {
  for (int i = 0; i < 2; ++i) {
    LibrarySlot* slot = view.library_slots[i];
    if (slot == nullptr) continue;
    slot->list_id = kSlotControlIds[i].list;
    slot->path_id = kSlotControlIds[i].path;
    slot->caption_id = kSlotControlIds[i].caption;
    slot->sort_id = kSlotControlIds[i].sort;
    slot->counter_id = kSlotControlIds[i].counter;
  }
}

void clear_record_fields(LibraryRecordFields& fields) {
  // The reserved value is the one field that survives the reset.
  const std::int32_t first = fields.reserved;
  fields = LibraryRecordFields{};
  fields.reserved = first;
}

void deselect_all_records(LibraryList& list, LibrarySlot& slot) {
  // The caret is not changed, so it may still point to a record after the marks are gone.
  std::fill(list.selected.begin(), list.selected.end(), 0);
  slot.current_record = -1;
}

std::ifstream* open_slot_file(LibrarySlot& slot) {
  if (slot.open_file != nullptr && slot.open_file->is_open()) return slot.open_file.get();
  if (slot.path.empty()) return nullptr;
  // The stream is handed to the slot only once it is open, so a failure leaves the slot as it was.
  // The slot owns the stream; callers must not delete the returned pointer.
  auto file = std::make_unique<std::ifstream>();
  if (!platform::open_regular_file(slot.path, *file)) return nullptr;
  slot.open_file = std::move(file);
  return slot.open_file.get();
}

// Position 0 of 25 records gives "#1 of 25"; a negative count is shown as 0.
std::string record_counter_text(int position, int record_count) {
  return platform::format_c("#%d of %d", position + 1, std::max(record_count, 0));
}

std::vector<std::string> record_info_lines(const LibraryRecordFields& fields, bool without_name) {
  std::vector<std::string> lines;
  for (const InfoLabel& info : kInfoLabels) {
    if (without_name && info.field == &LibraryRecordFields::name) continue;
    std::string line = std::string(info.label) + fields.*info.field;
    trim_line(line);
    // A line is kept only when it is longer than its label. An empty name leaves at most the 6
    // characters of "Name: " and is dropped, while the name "X" makes 7 and stays.
    if (line.size() > std::string_view(info.label).size()) lines.push_back(std::move(line));
  }
  return lines;
}

const char* library_kind_title(int kind) {
  return kind >= 0 && kind < static_cast<int>(std::size(kKindTitles)) ? kKindTitles[kind]
                                                                      : kKindTitles[0];
}
