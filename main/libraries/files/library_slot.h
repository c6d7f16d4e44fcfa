// The state of one library shown in a library dialog: its file, controls, sort order, current
// record and selection, and the tables that map list positions to records and records to file
// positions.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "main/libraries/files/library_file_index.h"
#include "main/libraries/records/library_record.h"
#include "platform/user_interface.h"

struct AnalysisContext;

constexpr int kSlotStartCapacity = 2000;  // table entries after allocation, minus the end entry
constexpr int kSlotOutOfMemory = -5005;   // grow_library_index: a table cannot grow
constexpr int kTargetSlot = 0;            // the first slot of a view: the target library
constexpr int kSourceSlot = 1;            // the second: the source library

enum LibrarySortOrder : int { kSortByName = 0, kSortByChemicalId = 1, kSortByRi = 2 };

struct LibrarySlot {
  std::int32_t record_count = 0;  // -1 when the file cannot be read or holds no record
  std::int32_t reserved = 0;
  std::int32_t list_id = 0;     // the list box of the records
  std::int32_t path_id = 0;     // the edit control of the path
  std::int32_t caption_id = 0;  // a hidden static
  std::int32_t sort_id = 0;     // the sort combo box
  std::int32_t sort_order = kSortByName;
  std::int32_t counter_id = 0;  // the static of "#%d of %d"
  std::int32_t reserved2 = 0;
  std::int64_t modification_time = 0;  // of the file when last indexed or checked
  std::string path;
  std::int32_t enabled = 0;
  std::int32_t current_record = -1;
  std::int32_t selected_count = 0;  // entries of `selection` in use
  std::int32_t view_mode = 0;       // 0 spectrum, 1 text, 2 nothing
  std::int32_t entry_counter = 0;   // highest serial of the generated chemical IDs
  std::int32_t has_selection = 0;
  std::int32_t record_to_preselect = -1;
  LibraryRecordFields fields;  // the current record
  std::unique_ptr<std::ifstream> open_file;
  std::int32_t capacity = 0;            // entries of the three tables minus one
  std::vector<std::int64_t> positions;  // per record; the entry behind the last holds 0
  std::vector<std::int32_t> order_map;  // list position -> record
  std::vector<std::int32_t> selection;  // selected list positions or records
  LibraryFileIndex file_index;
};

// Mode 1 allocates the three tables (2,001 entries each) and closes the file: 0, or -1 when a
// table cannot be had (the slot then has none). Mode 0 frees the tables and the file index's
// arrays and closes the file.
int library_index_buffers(int mode, LibrarySlot& slot);

// Indexes the file into the slot's tables, growing them to the record count when it reaches the
// capacity: 0, or -1 with record count -1 when the indexer finds no record or the tables cannot
// grow. The entry counter becomes the index's highest serial.
int index_library_file(const std::string& path, LibrarySlot& slot);

// Grows the three tables to new_capacity + 1 entries: 0, or kSlotOutOfMemory (the tables grown so
// far stay grown, the capacity is unchanged). Nothing for a slot without tables.
int grow_library_index(LibrarySlot& slot, int new_capacity);

// Reads record `index` (0 .. record count - 1; nothing outside) of the slot's library into the
// slot's fields and `spectrum`, through `file` when one is given (left open), else through the
// file at `path`, opened and closed here. 0, or -1 with record count -1 when that file cannot be
// opened.
int read_library_record(const std::string& path, int index, double first_mz, MzSpectrum& spectrum,
                        LibrarySlot& slot, std::istream* file);

constexpr int kFileStatusFailed = -2;  // check_file_modified: the file cannot be examined

// With `compare` 0 remembers the library file's modification time in the slot (0); with 1 a
// time other than the one remembered is told to the user, remembered and answered -1 (the
// slot's lists are then to be reloaded); 0 when unchanged. kFileStatusFailed when the file
// cannot be examined.
int check_file_modified(platform::WindowRef owner, const std::string& path, int compare,
                        LibrarySlot& slot);

// Shows record `index` of the slot's library: checks first whether the file changed, then reads
// the record from `text` when one is given, else from the file (through `file` when given). The
// reader's result, or -1 when the slot has no library path.
int load_library_record(platform::WindowRef owner, int index, LibrarySlot& slot, std::istream* file,
                        const std::string* text, double first_mz, MzSpectrum& spectrum);

// The first list position that shows the record, or -1.
int list_position_of_record(int record, const LibrarySlot& slot);
// The record at a list position (the caret's), or -1 for none or one beyond the records.
int record_at_list_position(int position, const LibrarySlot& slot);

// The selection becomes every record it did not hold, ascending.
void invert_record_selection(LibrarySlot& slot);
// The selection of list positions becomes their records, ascending, without repeats.
void selection_in_file_order(LibrarySlot& slot);

constexpr int kSlotPathKind = 3;   // library_path_for: the slot's path
constexpr int kResultMslKind = 4;  // the results file with the extension "MSL"
// Kind 3 gives the slot's path; kind 4 the context's results path with its last three characters
// replaced by "MSL" (when it has three), which becomes the slot's path too. Other kinds leave `out`
// unchanged. True when `out` was set.
bool library_path_for(std::string& out, int kind, LibrarySlot& slot,
                      const AnalysisContext& context);

// Mode 0 reads the slot's path from "LIBRARY STUDIO" of the INI file (TARGET LIBRARY for the
// first slot, SOURCE LIBRARY for the second; the current path as default) and writes it back;
// mode 2 only writes it.
void library_path_setting(int mode, int slot_number, LibrarySlot& slot, const char* ini_file);
