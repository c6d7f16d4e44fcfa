// Offset indexes of CID files and MSL libraries: each record's position, length and chemical ID,
// looked up by ID without a scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

constexpr std::size_t kIndexedIdLimit = 41;  // characters of an indexed chemical ID

struct RecordOffsetEntry {
  std::int64_t position = 0;  // of the record's first line
  std::int64_t length = -1;   // bytes up to the next indexed record, or to the end of the file
  std::string id;             // formatted with format_cas_number
};

class RecordOffsetIndex {
 public:
  void clear();
  // Adds a record at `position` (not before the last one); it ends the previous record there.
  void add(std::int64_t position, std::string_view id);
  // Ends the last record at the end of the file.
  void finish(std::int64_t file_size);
  // The first record at or after `start` whose ID equals `id` without regard to case; false, with
  // -1 and -1, when there is none.
  bool find(std::string_view id, std::int64_t start, std::int64_t& position,
            std::int64_t& length) const;
  const std::vector<RecordOffsetEntry>& entries() const { return entries_; }

 private:
  std::vector<RecordOffsetEntry> entries_;  // in file order
  // Upper-cased ID -> its entries, ascending.
  std::unordered_map<std::string, std::vector<std::size_t>> by_id_;
};

// Indexes the records of a CID file: each line that begins with "|C" (any case) starts one.
void index_cid_records(std::istream& file, RecordOffsetIndex& index);
// Indexes an MSL library by its CAS lines: each "CAS...:" line (any case) makes an entry at the
// position of the "NAM..." line before it, so a record without a CAS line lies in the span of the
// record before it.
void index_library_records(std::istream& library, RecordOffsetIndex& index);
// find_library_record: the library's index lookup.
void find_library_record(const RecordOffsetIndex& index, std::string_view id, std::int64_t start,
                         std::int64_t& position, std::int64_t& length);
