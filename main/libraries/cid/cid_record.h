// Compound-information (CID) files beside MSL libraries: the record of one compound, its reader
// and writer, the lookup of a record by chemical ID and the transfer of a library record's fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class RecordOffsetIndex;

constexpr int kCidColumnSlots = 11;                // GC column types with retention values
constexpr std::size_t kCidTextLimit = 260;         // characters of a text field
constexpr std::size_t kCidRetentionLimit = 20;     // characters of one retention value
constexpr std::size_t kCidFurtherLimit = 520;      // characters of the further fields
constexpr std::size_t kCidFurtherReadLimit = 259;  // further fields a read keeps
constexpr std::size_t kCidNameLimit = 260;         // names and synonyms of one compound
constexpr std::size_t kCidRecordLineLimit = 1040;  // a record line stays below this length

// One compound of a CID file; the writer consumes the names.
struct CidRecord {
  std::string id;  // chemical ID, as a rule a CAS number
  std::string formula;
  std::array<std::string, kCidColumnSlots> retention_indices;
  std::array<std::string, kCidColumnSlots> retention_windows;
  std::string retention_time;
  std::string concentration;  // reference concentration
  std::string response_factor;
  std::string reference_ion;
  std::string schedule;            // shown as "Chemical class"
  std::string further;             // " |TAGvalue" pieces the program keeps as they are
  std::vector<std::string> names;  // the compound's name first, then its synonyms
};

// Stores `value` cut to `limit` characters.
void set_cid_text(std::string& field, std::string_view value, std::size_t limit = kCidTextLimit);
// Adds a name unless an equal one is listed or all kCidNameLimit are used; true when added.
bool add_cid_name(CidRecord& record, std::string_view name);

// Splits "1200, ,1310" into the slots: each piece trimmed and cut to 20 characters, an empty piece
// empties its slot; slots without a piece keep their values.
void split_retention_list(std::string_view text, std::array<std::string, kCidColumnSlots>& slots);
// The slots up to the last non-empty one joined with ", "; the indices leave out an item that
// would not fit in `capacity` characters with its separator.
std::string join_retention_indices(const CidRecord& record, std::size_t capacity);
std::string join_retention_windows(const CidRecord& record);

// The CID path of an MSL library: the library's path with ".CID" for its extension, or the
// existing file of that name in another letter case. False, `out` empty, when the path has no
// ".MSL" extension (any letter case) or is four characters or fewer.
bool cid_path_for_library(std::string_view library_path, std::string& out);
// Opens the CID file of the library (the path up to its first ".MSL", any case): for reading with
// mode "r", else for reading and appending (created when missing). Nothing without ".MSL".
std::unique_ptr<std::fstream> open_cid_for_library(std::string_view library_path,
                                                   std::string_view mode);

// True when the CID file cannot be read, a modification time cannot be had, or the library is not
// older than the CID file.
bool cid_needs_rebuild(const std::string& library_path, const std::string& cid_path);
// True when the file's modification time cannot be had or is later than `time_ns`.
bool file_newer_than(const std::string& path, std::int64_t time_ns);

// The first record at or after `start` with the chemical ID: through the index when one is given
// (IDs compared without regard to case), else by reading the file (IDs compared exactly, each as
// format_cas_number gives it). Position and length are -1 when there is none.
void find_cid_record(std::istream& file, std::string_view id, std::int64_t start,
                     const RecordOffsetIndex* index, std::int64_t& position, std::int64_t& length);
// Merges the record text of `length` bytes at `position` into `record` (first value wins for the
// texts, last value for the retention values, names and further fields once each). Returns the
// bytes read, -1 when they cannot be read (the record is then unchanged).
int read_cid_record(std::istream& file, std::int64_t position, std::int64_t length,
                    CidRecord& record);
// Clears the record and reads the first record of the ID (formatted first); 0, or -1 when none.
int read_cid_record_by_id(std::istream& file, std::string_view id, CidRecord& record);
// Merges every record of the ID into `record`; the sum of the reads' results.
int merge_cid_records(std::istream& file, std::string_view id, CidRecord& record,
                      const RecordOffsetIndex* index = nullptr);
// Appends the record (record line and one line per name, CR LF) at the end of `file`; the names
// are consumed. The bytes written, -1 for an empty ID or a failed write.
int write_cid_record(std::ostream& file, CidRecord& record);
// Merges the fields of the MSL record of `length` bytes at `position` into `record`. The bytes
// read, -1 when they cannot be read.
int merge_library_record_into_cid(std::istream& library, std::int64_t position, std::int64_t length,
                                  CidRecord& record);
