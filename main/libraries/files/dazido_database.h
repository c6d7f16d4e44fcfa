// The da-zido compound database: the record lines of an MSL library's CID file held in memory,
// their fields, the names of a library record, the loading of the current da-zido library and the
// texts the results dialog shows from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/engine/context/progress_callback.h"
#include "platform/user_interface.h"

constexpr int kCidUnreadable = -136;              // the CID file cannot be read or opened
constexpr int kCidEmpty = -5002;                  // the CID file is empty
constexpr int kCidNoPosition = -5003;             // a file position cannot be had
constexpr int kCidOutOfMemory = -5005;            // a record or the record array cannot be had
constexpr int kCompoundGrowth = 1000;             // compound entries added at a time
constexpr std::size_t kCompoundLineLimit = 3999;  // characters of a CID record line kept
constexpr std::size_t kEntryTextLine = 259;       // characters of a name line kept
constexpr int kLibraryRecordList = 1059;          // the Library page's record list
constexpr int kIdentificationList = 1089;         // the results dialog's identification list
constexpr std::string_view kSynonymDivider =
    "        ------------------------- Synonyms -------------------------";

// The current da-zido library as the INI keys CURCOMPOUNDLIB and CURCOMPOUNDLIBTIME remember it.
struct DazidoLibraryState {
  std::string path;
  std::int64_t time = 0;  // modification time when loaded, whole seconds
};
DazidoLibraryState& dazido_library_state();

// Rewrites a leading Roman numeral "I." to "IX." (any case) of a schedule of at most 27
// characters as its decimal number: "II.A" gives "2.A".
std::string normalise_schedule(std::string_view schedule);

// Loads the record lines of the CID file into the program-wide index: the number loaded, or
// kCidUnreadable, kCidEmpty, kCidNoPosition, kCidOutOfMemory (the records loaded stay loaded).
// Progress goes to `progress` as whole percentages that grow.
int load_dazido_compounds(ProgressUserValue progress, const std::string& cid_path,
                          const char* progress_text);

// The fields of loaded compound `index`, at most capacity - 1 characters; empty when the loaded
// library is not an MSL library or the compound is not loaded.
std::string dazido_record_schedule(int index, std::size_t capacity);
std::string dazido_record_name(int index, std::size_t capacity);
std::string dazido_record_formula(int index, std::size_t capacity);
std::string dazido_record_ri(int index, std::size_t capacity);

// The names and synonyms of library record `record`, one a line with CR LF: from the CID file for
// an MSL library, else the "Name:" and "Synon" lines of the library record. Lines that would pass
// `capacity` characters are left out.
std::string library_entry_text(int record, std::size_t capacity);

// The text the results dialog's edit control shows for record `record`: for an MSP library the
// names as they stand, else the first name, the synonym divider and the synonyms. Empty for a
// negative record.
std::string show_dazido_record_text(int record);

// An owner-drawn list of library records: each item's value is a record index, which the list's
// painting turns into its texts.
struct RecordListModel {
  std::vector<int> items;
};

// Adds the record as a new item and sets the selection buffer's first entry (when given) to 0;
// answers 1.
int add_dazido_record_to_list(RecordListModel& list, int record, int* selection);

// The count line above list `list_id` that holds `items` items; empty for other lists.
std::string show_identification_counts(int list_id, int items);

// Indexes the da-zido library `path` for the results dialog, loading an MSL library's CID
// compounds first, unless the same library is loaded and unchanged. The record count, -1 for a
// kind other than CSL, MSL or MSP, or the indexer's failure.
int load_dazido_library(const char* title, const std::string& path);

constexpr int kReadDataOpenResults = 9;  // the one action of ReadData: the results dialog opens

// The results dialog's start: action 9 reads the site record at `site_record_path` (-1 when it
// cannot be read), gives the main frame the results title of the program's context and the dialog
// the same title, and answers 1; any other action is told to the user as a wrong call and answers
// -1. The lists are not used.
int ReadData(platform::WindowRef dialog, int list_id, int second_list_id, int action,
             const std::string& site_record_path);
