// The record list of a library slot as the library dialogs show it: one item per list position
// holding its record, which items are selected and where the caret is; filling it from the slot's
// library in a sort order, and showing, selecting and finding records through it.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "main/libraries/files/library_slot.h"
#include "platform/user_interface.h"

struct LibraryList {
  std::vector<std::int32_t> records;  // per list position, the record it shows
  std::vector<char> selected;         // per list position, 1 when the item is selected
  int caret = -1;                     // the list position with the caret, -1 none
};

constexpr int kSortByFileOrder = 3;  // load_library_list: the records as the file holds them

// Fills the list from the slot's library: the entry counter starts at 1000 and no record waits to
// be preselected; the file is indexed again (its time remembered, the slot's file closed first,
// `max_count` becoming the slot's capacity) only when it cannot be examined or changed since the
// slot last remembered its time. Then up to `max_count` records go into the list and the slot's
// order map, by name (0 and other orders), chemical ID (1), RI (2) or in file order (3). The
// number of items, or -1 with an empty list when the library cannot be indexed.
int load_library_list(platform::WindowRef owner, LibraryList& list, int max_count,
                      LibrarySlot& slot, int sort_order);

// Shows the record under the caret: it becomes the slot's current record, read into the slot's
// fields and `spectrum` (slot 0 at `first_mz`) from its text in the library. The record, or -1
// (current record -1) when the caret is on no item or its record lies beyond the library.
int show_selected_record(platform::WindowRef owner, const LibraryList& list, LibrarySlot& slot,
                         double first_mz, MzSpectrum& spectrum);

// Selects list position `position`, moves the caret there and shows its record; nothing for a
// position on no item.
void select_list_position(platform::WindowRef owner, LibraryList& list, LibrarySlot& slot,
                          int position, double first_mz, MzSpectrum& spectrum);

// Selects the item that shows `record` and moves the caret there (no item when the list does not
// show it), then shows the record under the caret; nothing for a record outside the library.
void select_record_in_list(platform::WindowRef owner, LibraryList& list, LibrarySlot& slot,
                           int record, double first_mz, MzSpectrum& spectrum);

// Refills the list in the slot's sort order and selects again the record that was under the
// caret. The sort order.
int apply_sort_order(platform::WindowRef owner, LibraryList& list, LibrarySlot& slot,
                     double first_mz, MzSpectrum& spectrum);

struct PlotView;

// The number of the 2,000 used abundance slots above 0.
int count_nonzero_peaks(const MzSpectrum& spectrum);

// Mode 1 gives each of the view's two slots, when it has none, a slot with its tables: 0, or -1
// with both slots freed when one cannot be had. Mode 0 frees both slots and their tables.
int library_window_buffers(int mode, PlotView& view);

// Control ids of the two slots' list, path edit, caption static, sort combo and counter static.
struct SlotControlIds {
  int list, path, caption, sort, counter;
};
inline constexpr SlotControlIds kSlotControlIds[2] = {{1291, 1301, 1307, 1345, 1302},
                                                      {1295, 1305, 1303, 1346, 1306}};
// Writes the ids above into both slots of the view.
void assign_slot_controls(PlotView& view);

// Clears the fields but their first word.
void clear_record_fields(LibraryRecordFields& fields);

// No item selected; the slot's current record becomes -1.
void deselect_all_records(LibraryList& list, LibrarySlot& slot);

// The slot's open library file; when none is open and the slot has a path, the file is opened
// for reading and kept. Null when it cannot be opened.
std::ifstream* open_slot_file(LibrarySlot& slot);

// "#%d of %d": the list position + 1 and the record count (0 when negative).
std::string record_counter_text(int position, int record_count);

// The information lines of a record: each label followed by its field, trimmed, when longer than
// the label alone; the name line is left out with `without_name`.
std::vector<std::string> record_info_lines(const LibraryRecordFields& fields, bool without_name);

// The title of a library kind (library_type_from_extension 0 to 4), "Library " for any other.
const char* library_kind_title(int kind);
