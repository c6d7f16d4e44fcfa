// Library slots: their tables, the indexing of a library file into them and the list operations.
#include "main/libraries/files/library_slot.h"

#include <algorithm>
#include <new>

#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/libraries/files/library_operation.h"
#include "platform/files.h"

namespace {

// Turns a library file into tables in a LibrarySlot and reads single records back through them.
// The tables must first be had with library_index_buffers in mode 1; index_library_file then fills
// the record positions that read_library_record seeks with. The order map starts as zeros and is
// only read here, so list positions mean something once a caller has filled it. A capacity of 0
// stands for "no tables" and a record count of -1 for "no list", and the other functions test for
// these before they touch a table.
constexpr const char* kStudioSection = "LIBRARY STUDIO";
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

// Capacity drops to 0 together with the tables, because that is what growing and indexing check to
// learn that there are none.
void free_tables(LibrarySlot& slot) {
  slot.positions = {};
  slot.order_map = {};
  slot.selection = {};
  slot.capacity = 0;
}

// One flag per record, with the records of the selection set (list positions mapped through the
// order map when `positions` is true).
std::vector<char> selected_records(const LibrarySlot& slot, bool positions) {
  // Sized by the capacity, not the record count: a capacity of 2000 gives flags 0 to 2000. A
  // record selected twice sets the same flag, which is how repeats vanish.
  std::vector<char> marked(static_cast<std::size_t>(std::max(slot.capacity, 0)) + 1, 0);
  const int count = std::min<int>(slot.selected_count, static_cast<int>(slot.selection.size()));
  for (int i = 0; i < count; ++i) {
    int record = slot.selection[i];
    if (positions)
      record = record >= 0 && record < static_cast<int>(slot.order_map.size())
                   ? slot.order_map[record]
                   : -1;
    if (record >= 0 && record < static_cast<int>(marked.size())) marked[record] = 1;
  }
  return marked;
}

}  // namespace

int library_index_buffers(int mode, LibrarySlot& slot) {
  if (mode == 1) {
    try {
      slot.positions.assign(kSlotStartCapacity + 1, 0);
      slot.order_map.assign(kSlotStartCapacity + 1, 0);
      slot.selection.assign(kSlotStartCapacity + 1, 0);
    } catch (const std::bad_alloc&) {
      // An allocation may fail after one or two tables were filled; dropping them all keeps the
      // rule that a slot has three tables or none.
      free_tables(slot);
      return -1;
    }
    slot.open_file.reset();
    slot.capacity = kSlotStartCapacity;
    return 0;
  }
  if (mode == 0) {
    free_tables(slot);
    LibraryFileIndex& index = slot.file_index;
    if (index.record_count > 0) clear_record_tables(index);
    slot.open_file.reset();
    index.file.reset();
  }
  return 0;
}

int grow_library_index(LibrarySlot& slot, int new_capacity) {
  // Answers 0 although nothing grew, so a caller must test the capacity itself, as
  // index_library_file does before calling.
  if (slot.capacity == 0) return 0;
  const std::size_t entries = static_cast<std::size_t>(new_capacity) + 1;
  try {
    // Existing entries keep their values and added ones are 0. If a later resize fails, the
    // capacity stays at the old value, which all three tables still cover.
    slot.positions.resize(entries, 0);
    slot.order_map.resize(entries, 0);
    slot.selection.resize(entries, 0);
  } catch (const std::bad_alloc&) {
    return kSlotOutOfMemory;
  }
  slot.capacity = new_capacity;
  return 0;
}

int index_library_file(const std::string& path, LibrarySlot& slot) {
  // Raised before the result is known, so record texts read earlier stop counting even when the
  // indexing fails.
  raise_library_generation();
  LibraryFileIndex& index = slot.file_index;
  // The open file is lent to the indexer and taken back after the build; in between the slot has
  // none.
  index.file = std::move(slot.open_file);
  const int count =
      build_library_index(path, index, result_serial_prefix(engine_context().results_path));
  slot.open_file = std::move(index.file);
  // Set before the failure test, so the counter follows the index even when the slot ends up
  // without a list.
  slot.entry_counter = index.highest_serial;
  // A slot whose tables are missing or cannot hold every record shows no list, so that no
  // position is stored beyond a table.
  if (count <= 0 || slot.capacity == 0 ||
      (count >= slot.capacity && grow_library_index(slot, count) != 0)) {
    slot.record_count = -1;
    return -1;
  }
  // The tables hold capacity + 1 entries, which leaves room for the end entry: 2500 records grow
  // them to 2501 entries and the 0 goes to entry 2500.
  std::copy(index.positions.begin(), index.positions.begin() + count, slot.positions.begin());
  slot.record_count = count;
  slot.positions[count] = 0;
  return 0;
}

int read_library_record(const std::string& path, int index, double first_mz, MzSpectrum& spectrum,
                        LibrarySlot& slot, std::istream* file) {
  std::ifstream own;
  if (file == nullptr) {
    platform::open_regular_file(path, own);
    if (!own.is_open()) {
      // One failed open drops the whole list: with -1 every later index is out of range until the
      // file is indexed again.
      slot.record_count = -1;
      return -1;
    }
    file = &own;
  }
  // Answers 0 with the fields and spectrum untouched, so 0 alone does not tell that a record was
  // read.
  if (index < 0 || index >= slot.record_count || index >= static_cast<int>(slot.positions.size()))
    return 0;
  read_record_at(*file, slot.positions[index], path, first_mz, engine_mass_defect_offset(),
                 slot.fields, spectrum);
  return 0;
}

int check_file_modified(platform::WindowRef owner, const std::string& path, int compare,
                        LibrarySlot& slot) {
  std::optional<platform::FileStatus> status = platform::file_status(path);
  if (!status) return kFileStatusFailed;
  // Whole seconds are compared: 5,100,000,000 ns and 5,900,000,000 ns both become 5 and count as
  // unchanged.
  const std::int64_t time = status->modified_ns / kNanosecondsPerSecond;
  if (compare == 0) {
    slot.modification_time = time;
    return 0;
  }
  if (compare != 1 || time == slot.modification_time) return 0;
  platform::user_interface().show_message(
      owner, "Warning",
      "File was modified by another application.\n     It has to be reloaded now.",
      platform::MessageIcon::Warning);
  // Remembering the new time makes the warning appear once per change; the -1 is then the caller's
  // only signal to reload.
  slot.modification_time = time;
  return -1;
}

int load_library_record(platform::WindowRef owner, int index, LibrarySlot& slot, std::istream* file,
                        const std::string* text, double first_mz, MzSpectrum& spectrum) {
  if (slot.path.empty()) return -1;
  check_file_modified(owner, slot.path, 1, slot);
  // A given text wins over the file; `index` and `file` are then ignored, and no range check is
  // made.
  if (text != nullptr)
    return parse_library_record_text(slot.path, first_mz, engine_mass_defect_offset(), *text,
                                     slot.fields, spectrum);
  return read_library_record(slot.path, index, first_mz, spectrum, slot, file);
}

int list_position_of_record(int record, const LibrarySlot& slot) {
  // A record count of -1 makes the limit negative, so the search ends at once with -1.
  const int count = std::min<int>(slot.record_count, static_cast<int>(slot.order_map.size()));
  for (int position = 0; position < count; ++position)
    if (slot.order_map[position] == record) return position;
  return -1;
}

int record_at_list_position(int position, const LibrarySlot& slot) {
  if (position < 0 || position >= slot.record_count ||
      position >= static_cast<int>(slot.order_map.size()))
    return -1;
  const int record = slot.order_map[position];
  // Guards against entries left from a longer list: with 3 records, an entry of 5 gives -1.
  return record < slot.record_count ? record : -1;
}

void invert_record_selection(LibrarySlot& slot) {
  // The capacity must cover the record count, since the loop below indexes both the flags and the
  // selection by it.
  if (slot.record_count <= 0 || slot.capacity < slot.record_count) return;
  // The entries are taken as records here, not list positions. The flags are a copy, so the
  // selection can be overwritten in place: of 5 records with 1 and 3 selected, 0, 2 and 4 remain
  // and the count is 3.
  const std::vector<char> marked = selected_records(slot, false);
  int count = 0;
  for (int record = 0; record < slot.record_count; ++record)
    if (!marked[record]) slot.selection[count++] = record;
  slot.selected_count = count;
}

void selection_in_file_order(LibrarySlot& slot) {
  if (slot.capacity <= 0) return;
  // With order map 2, 0, 1 and positions 0 and 2 selected, records 2 and 1 are marked and the
  // selection becomes 1, 2. A second call would map those records as if they were positions.
  const std::vector<char> marked = selected_records(slot, true);
  int count = 0;
  const int last = std::min<int>(slot.record_count, slot.capacity);
  for (int record = 0; record <= last; ++record)
    if (marked[record]) slot.selection[count++] = record;
  slot.selected_count = count;
}

bool library_path_for(std::string& out, int kind, LibrarySlot& slot,
                      const AnalysisContext& context) {
  if (kind == kSlotPathKind) {
    out = slot.path;
    return true;
  }
  if (kind != kResultMslKind) return false;
  out = context.results_path;
  // The extension is taken to be three characters long: "run.FIN" becomes "run.MSL".
  if (out.size() >= 3) out.replace(out.size() - 3, 3, "MSL");
  slot.path = out;
  return true;
}

void library_path_setting(int mode, int slot_number, LibrarySlot& slot, const char* ini_file) {
  if (mode != 0 && mode != 2) return;
  // Any slot number other than the target's uses the source key.
  const char* key = slot_number == kTargetSlot ? "TARGET LIBRARY" : "SOURCE LIBRARY";
  if (mode == 0) {
    char path[kSettingTextCapacity] = {};
    read_string_setting(ini_file, kStudioSection, key, path, slot.path.c_str());
    slot.path = path;
  }
  write_string_setting(ini_file, kStudioSection, key, slot.path.c_str());
}
