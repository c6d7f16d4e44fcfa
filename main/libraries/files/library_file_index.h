// The index of a target library file: where each record starts, its da-zido compound, and its
// records in three orders (name, chemical ID, RI); the short record texts the lists show.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr int kLibraryIndexStartSerial = 1000;   // highest serial before any chemical ID
constexpr int kLibraryIndexOutOfMemory = -5005;  // an array of the index cannot be had
constexpr std::size_t kIndexTextLimit = 260;     // name, chemical-ID and RI texts
constexpr int kIndexWorkGrowth = 1000;           // work entries added at a time

// One compound of the da-zido database: the fields of its CID record line.
struct DazidoCompound {
  std::string schedule;
  std::string id;  // chemical ID
  std::string name;
  std::string formula;
  std::string retention_index;
  std::int64_t next_line_position = 0;  // behind the record line, where its name lines begin
  std::int64_t line_position = 0;
  std::string line;  // the record line as read
};

struct LibraryFileIndex {
  std::unique_ptr<std::ifstream> file;  // the library, kept open by the indexer
  int record_count = 0;
  std::vector<std::int64_t> positions;     // first byte of each record's "Name:" line
  std::vector<std::int32_t> compounds_of;  // per record, its compound (-1 none)
  std::vector<std::int32_t> by_name;
  std::vector<std::int32_t> by_chemical_id;
  std::vector<std::int32_t> by_ri;
  int library_kind = 0;
  std::string library_path;
  std::string cid_path;  // the CID file of an MSL library, else empty
  int highest_serial = kLibraryIndexStartSerial;
  std::unique_ptr<std::ifstream> cid_file;
  std::vector<DazidoCompound> compounds;
};

// The program-wide index of the current target library.
LibraryFileIndex& target_library_index();

// Indexes the library: the record count, 0 when the path is empty or the file cannot be opened
// (the count is then unchanged), kLibraryIndexOutOfMemory when memory is short (no arrays, count
// 0). Chemical IDs that begin with `serial_prefix` raise the highest serial. The orders sort
// their texts without regard to case, equal texts in file order.
int build_library_index(const std::string& path, LibraryFileIndex& index,
                        std::string_view serial_prefix);

// Empties the record positions, compounds and orders, and the record count.
void clear_record_tables(LibraryFileIndex& index);

// The serial prefix of a result: the .FIN file's name without folder and extension.
std::string result_serial_prefix(std::string_view results_path);

// Records the kind and path of the library in the program-wide index and indexes it.
int index_target_library(const std::string& path);

// The chemical-ID text of a record from its first "CAS...:" line: the value up to ";", CR or LF,
// formatted as a CAS number, right-aligned in 11 columns when it begins with a digit, else
// left-aligned; "Record %5d" with record_index + 1 without one. The length of `out`.
int format_library_record(std::string_view text, std::string& out, int record_index);
// The RI text of a record from its first "RI:" line: "RI = %-11s", or "No RI for #%d" with
// record_index + 1. The length of `out`.
int format_record_ri(std::string_view text, std::string& out, int record_index);
// The larger of `current` and the number behind `prefix` (any case) at the start of the text;
// `current` for an empty prefix.
int highest_serial_after_prefix(std::string_view text, std::string_view prefix, int current);

// Releases the compounds, closes the CID file and releases the program-wide index.
void free_dazido_database();
