// Offset indexes of CID files and MSL libraries.
#include "main/libraries/records/record_offset_index.h"

#include <algorithm>

#include "jobs/services/library_line_reader.h"
#include "main/engine/support/tagged_lines.h"
#include "main/results/reading/result_texts.h"
#include "platform/ascii_text.h"

namespace {

// Builds an in-memory table of where records lie in a CID file or an MSL library, so that a
// chemical ID can be found without rereading the file. walk_lines feeds lines with their byte
// positions to a callback, which adds an entry when it recognises an ID line. An entry's length
// stays open until the next add or the final finish call closes it. Lookups go through upper-cased
// IDs to rows in file order, so entries must be added in ascending position.
std::string indexed_id(std::string_view value) {
  std::string id(value.substr(0, kIndexedIdLimit));
  format_cas_number(id);
  return id;
}

// Reads every line of `file` from its start, handing each to `take` with its position; ends the
// index at the end of the file.
template <typename Take>
void walk_lines(std::istream& file, RecordOffsetIndex& index, Take take) {
  index.clear();
  // An earlier read may have left the stream in a failed state, in which the seek would not work.
  file.clear();
  file.seekg(0);
  LibraryLineReader reader(file);
  std::string_view line;
  std::int64_t position = 0;
  std::int64_t end = 0;
  while (reader.next(line, position)) {
    end = position + static_cast<std::int64_t>(line.size());
    take(line, position);
  }
  // Reading to the end sets the stream's state flags, which must be cleared before the size can be
  // taken.
  file.clear();
  file.seekg(0, std::ios::end);
  const std::int64_t size = file.tellg();
  // tellg gives -1 on failure; the end of the last line read then closes the final record instead.
  index.finish(size >= end ? size : end);
}

}  // namespace

void RecordOffsetIndex::clear() {
  entries_.clear();
  by_id_.clear();
}

void RecordOffsetIndex::add(std::int64_t position, std::string_view id) {
  // Adding records at 0 and 120 and finishing at 300 gives lengths of 120 and 180.
  if (!entries_.empty()) entries_.back().length = position - entries_.back().position;
  // The row number is the size before the push below, so these two statements must stay in this
  // order.
  by_id_[platform::upper_ascii(id)].push_back(entries_.size());
  entries_.push_back({position, -1, std::string(id)});
}

void RecordOffsetIndex::finish(std::int64_t file_size) {
  if (!entries_.empty()) entries_.back().length = file_size - entries_.back().position;
}

bool RecordOffsetIndex::find(std::string_view id, std::int64_t start, std::int64_t& position,
                             std::int64_t& length) const {
  position = -1;
  length = -1;
  auto found = by_id_.find(platform::upper_ascii(id));
  if (found == by_id_.end()) return false;
  const std::vector<std::size_t>& rows = found->second;
  // The binary search relies on the rows being ascending. For an ID at 0 and 500, a start of 1
  // finds 500, so a caller can step through duplicates by passing the last position plus one.
  auto row = std::lower_bound(rows.begin(), rows.end(), start, [&](std::size_t r, std::int64_t at) {
    return entries_[r].position < at;
  });
  if (row == rows.end()) return false;
  position = entries_[*row].position;
  length = entries_[*row].length;
  return true;
}

void index_cid_records(std::istream& file, RecordOffsetIndex& index) {
  walk_lines(file, index, [&](std::string_view line, std::int64_t position) {
    if (!platform::istarts_with(line, "|C")) return;
    std::string value;
    get_tagged_field(line, value, "|C", kShownValueCapacity);
    index.add(position, indexed_id(value));
  });
}

void index_library_records(std::istream& library, RecordOffsetIndex& index) {
  std::int64_t record_position = 0;
  walk_lines(library, index, [&](std::string_view line, std::int64_t position) {
    if (platform::istarts_with(line, "NAM")) {
      // Remembered until a CAS line arrives. With names at 0, 200 and 450 and no CAS line in the
      // second record, the entries are 0 with length 450, and 450.
      record_position = position;
    } else if (platform::istarts_with(line, "CAS")) {
      const std::size_t colon = line.find(':');
      // A CAS line without a colon adds no entry.
      if (colon == std::string_view::npos) return;
      std::string value(line.substr(colon + 1));
      trim_line(value);
      index.add(record_position, indexed_id(value));
    }
  });
}

void find_library_record(const RecordOffsetIndex& index, std::string_view id, std::int64_t start,
                         std::int64_t& position, std::int64_t& length) {
  // The result of find is dropped; callers recognise a miss by position and length both being -1.
  index.find(id, start, position, length);
}
