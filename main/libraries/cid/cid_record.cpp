// Compound-information records: reading, writing, lookup and the transfer of library fields.
#include "main/libraries/cid/cid_record.h"

#include <algorithm>
#include <optional>

#include "jobs/services/library_line_reader.h"
#include "main/engine/support/tagged_lines.h"
#include "main/libraries/records/record_offset_index.h"
#include "main/results/reading/result_texts.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Turns compound records into text and back: a record line starting with "|C" and the ID, then one
// line per name. A lookup yields a byte position and length, a read merges that range into a
// CidRecord, and the writer appends the merged record to a stream. Texts already set in the record
// win, so the order in which sources are merged decides what is kept, while retention values
// follow the last source. IDs have to be in the form format_cas_number gives before the file is
// searched for them.
constexpr std::string_view kLibraryExtension = ".MSL";
constexpr std::string_view kCidExtension = ".CID";

// The `length` bytes at `position`; nothing when they cannot all be read.
std::optional<std::string> read_range(std::istream& file, std::int64_t position,
                                      std::int64_t length) {
  if (position < 0 || length < 0) return std::nullopt;
  // An earlier read may have run to the end of the file; its stream state would make the seek
  // fail.
  file.clear();
  file.seekg(position);
  if (!file) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  file.read(bytes.data(), length);
  if (file.gcount() != length) return std::nullopt;
  return bytes;
}

// The non-empty lines of a text, split at CR and LF.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    if (end > 0) lines.push_back(text.substr(0, end));
    text.remove_prefix(end);
    // A run of line ends goes in one step, so CR LF, a lone LF and blank lines all separate alike;
    // after the last line `min` turns npos into the rest of the text.
    text.remove_prefix(std::min(text.find_first_not_of("\r\n"), text.size()));
  }
  return lines;
}

// Takes the field out of the line; a text field still empty gets its value (first value wins).
void take_first(std::string& line, std::string_view tag, std::string& field) {
  std::string value;
  // The field leaves the line even when the record already has a value; left in, it would later be
  // kept as a further field.
  if (take_tagged_field(line, value, tag) && field.empty()) set_cid_text(field, value);
}

// "|RI" for slot 0, then "|R0I" .. "|R9I" for slots 1 .. 10; "|R10I" is taken and dropped.
std::string retention_tag(int slot, char kind) {
  return slot == 0 ? std::string("|R") + kind : "|R" + std::to_string(slot - 1) + kind;
}

// Each round stores the value fetched before it and then fetches the next: "|RI" goes to slot 0,
// "|R0I" to slot 1. A missing tag has to yield an empty value, which leaves its slot as it was.
void take_retention(std::string& line, char kind, std::array<std::string, kCidColumnSlots>& slots) {
  std::string value;
  take_tagged_field(line, value, retention_tag(0, kind));
  for (int slot = 0; slot < kCidColumnSlots; ++slot) {
    if (!value.empty()) set_cid_text(slots[slot], value, kCidRetentionLimit);
    take_tagged_field(line, value, retention_tag(slot + 1, kind));
  }
}

// Empty slots before the last filled one still give their separator, because the position names
// the column: an empty slot 0 and "500" in slot 1 become ", 500", which split_retention_list puts
// back into slot 1.
std::string join_slots(const std::array<std::string, kCidColumnSlots>& slots,
                       std::size_t capacity) {
  int last = kCidColumnSlots - 1;
  while (last >= 0 && slots[last].empty()) --last;
  std::string out;
  for (int slot = 0; slot <= last; ++slot) {
    const std::string item = (slot > 0 ? ", " : "") + slots[slot];
    // The result stays below the capacity, not at it: "650" and ", 660" make 8 characters, so
    // capacity 8 drops the second item and 9 keeps it.
    if (out.size() + item.size() < capacity) out += item;
  }
  return out;
}

void store_if_empty(std::string& field, std::string_view value) {
  if (field.empty()) set_cid_text(field, value);
}

}  // namespace

void set_cid_text(std::string& field, std::string_view value, std::size_t limit) {
  field.assign(value.substr(0, limit));
}

// Names are compared exactly, letter case included, and keep their order of arrival, so the first
// one added stays the compound's name.
bool add_cid_name(CidRecord& record, std::string_view name) {
  if (record.names.size() >= kCidNameLimit) return false;
  if (std::find(record.names.begin(), record.names.end(), name) != record.names.end()) return false;
  record.names.emplace_back(name);
  return true;
}

// Overwrites rather than fills: ", 500" empties slot 0, puts 500 in slot 1 and leaves slots 2 to
// 10 alone. Pieces after the eleventh are ignored.
void split_retention_list(std::string_view text, std::array<std::string, kCidColumnSlots>& slots) {
  for (int slot = 0; slot < kCidColumnSlots && !text.empty(); ++slot) {
    const std::size_t comma = text.find(',');
    std::string piece(text.substr(0, comma));
    trim_line(piece);
    set_cid_text(slots[slot], piece, kCidRetentionLimit);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
}

std::string join_retention_indices(const CidRecord& record, std::size_t capacity) {
  return join_slots(record.retention_indices, capacity);
}

std::string join_retention_windows(const CidRecord& record) {
  return join_slots(record.retention_windows, std::string::npos);
}

bool cid_path_for_library(std::string_view library_path, std::string& out) {
  out.clear();
  if (library_path.size() <= kLibraryExtension.size() ||
      !platform::iends_with(library_path, kLibraryExtension))
    return false;
  out = std::string(library_path.substr(0, library_path.size() - kLibraryExtension.size()));
  out += kCidExtension;
  if (std::optional<std::string> existing = platform::find_path_nocase(out)) out = *existing;
  return true;
}

std::unique_ptr<std::fstream> open_cid_for_library(std::string_view library_path,
                                                   std::string_view mode) {
  // The position found in the upper-case copy is used on the original path, so the conversion has
  // to keep the length. The first ".MSL" counts here, not the ending: "a.msl.old" leads to
  // "a.CID".
  const std::size_t dot = platform::upper_ascii(library_path).find(kLibraryExtension);
  if (dot == std::string::npos) return nullptr;
  std::string path = std::string(library_path.substr(0, dot)) + std::string(kCidExtension);
  if (std::optional<std::string> existing = platform::find_path_nocase(path)) path = *existing;
  auto file = std::make_unique<std::fstream>();
  if (platform::iequals(mode, "r"))
    platform::open_regular_file(path, *file);
  else
    file->open(path, std::ios::in | std::ios::out | std::ios::app | std::ios::binary);
  if (!file->is_open()) return nullptr;
  return file;
}

bool cid_needs_rebuild(const std::string& library_path, const std::string& cid_path) {
  std::optional<platform::FileStatus> cid = platform::file_status(cid_path);
  std::optional<platform::FileStatus> library = platform::file_status(library_path);
  if (!cid || !cid->is_regular || !library) return true;
  // Equal times count as outdated, since they cannot tell which file was written last.
  return library->modified_ns >= cid->modified_ns;
}

bool file_newer_than(const std::string& path, std::int64_t time_ns) {
  std::optional<platform::FileStatus> status = platform::file_status(path);
  return !status || status->modified_ns > time_ns;
}

// Without an index, a line holding "|C" starts a record and the next such line ends it. In
// "|C50-00-0\r\n old\r\n" followed by another record, the first has position 0 and length 11 + 6 =
// 17.
void find_cid_record(std::istream& file, std::string_view id, std::int64_t start,
                     const RecordOffsetIndex* index, std::int64_t& position, std::int64_t& length) {
  if (index != nullptr) {
    index->find(id, start, position, length);
    return;
  }
  position = -1;
  length = -1;
  file.clear();
  file.seekg(start);
  if (!file) return;
  LibraryLineReader reader(file, start);
  std::string_view line;
  std::int64_t line_start = 0;
  std::int64_t end = start;
  std::string value;
  while (reader.next(line, line_start)) {
    end = line_start + static_cast<std::int64_t>(line.size());
    if (line.find("|C") == std::string_view::npos) continue;
    // This comes before the ID is read: once a match is open, the next record line only marks its
    // end, even if it has the same ID.
    if (position >= 0) {
      length = line_start - position;
      return;
    }
    get_tagged_field(line, value, "|C", kSingleValueCapacity);
    // A stored "50000" becomes "50-00-0" here, so an `id` passed in as "50000" would not match it.
    format_cas_number(value);
    if (value == id) position = line_start;
  }
  if (position < 0) return;
  // No further record line ends the last record, so it runs to the end of the file. Reading up to
  // there left the stream in a failed state that would block the seek; `end` serves when the size
  // cannot be had.
  file.clear();
  file.seekg(0, std::ios::end);
  length = std::max<std::int64_t>(file.tellg(), end) - position;
}

int read_cid_record(std::istream& file, std::int64_t position, std::int64_t length,
                    CidRecord& record) {
  std::optional<std::string> text = read_range(file, position, length);
  if (!text) return -1;
  std::vector<std::string_view> lines = split_lines(*text);
  if (lines.empty()) return static_cast<int>(length);
  // Known tags are taken out of this copy one by one, so that the loop below finds just the
  // remaining fields.
  std::string line(lines.front());
  take_first(line, "|C", record.id);
  take_first(line, "|F", record.formula);
  take_first(line, "|S", record.schedule);
  take_first(line, "|RT", record.retention_time);
  take_first(line, "|RC", record.concentration);
  take_first(line, "|RF", record.response_factor);
  take_first(line, "|RSN", record.reference_ion);
  take_retention(line, 'I', record.retention_indices);
  take_retention(line, 'W', record.retention_windows);
  trim_line(line);
  std::string value;
  while (!line.empty() && take_tagged_field(line, value, "|") && !value.empty()) {
    const std::string piece = " |" + value;
    // A piece that would pass the limit is skipped whole, and shorter ones after it can still be
    // added.
    if (record.further.find(piece) == std::string::npos &&
        record.further.size() + piece.size() <= kCidFurtherReadLimit)
      record.further += piece;
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string name(lines[i]);
    trim_line(name);
    // Empty lines were dropped by split_lines, so it is a line of blanks that ends the names.
    if (name.empty()) break;
    add_cid_name(record, name);
  }
  return static_cast<int>(length);
}

int read_cid_record_by_id(std::istream& file, std::string_view id, CidRecord& record) {
  record = CidRecord();
  std::string formatted(id);
  format_cas_number(formatted);
  std::int64_t position = -1;
  std::int64_t length = -1;
  find_cid_record(file, formatted, 0, nullptr, position, length);
  if (position < 0) return -1;
  return read_cid_record(file, position, length, record) < 0 ? -1 : 0;
}

int merge_cid_records(std::istream& file, std::string_view id, CidRecord& record,
                      const RecordOffsetIndex* index) {
  int total = 0;
  std::int64_t position = -1;
  std::int64_t length = -1;
  // The next search starts behind the record just read; moving on by at least one byte keeps a
  // zero length from finding the same record forever.
  for (std::int64_t start = 0;; start = position + std::max<std::int64_t>(length, 1)) {
    find_cid_record(file, id, start, index, position, length);
    if (position < 0) return total;
    total += read_cid_record(file, position, length, record);
  }
}

// Works on the caller's record, not on a copy: the ID is formatted and the texts are trimmed in
// place.
int write_cid_record(std::ostream& file, CidRecord& record) {
  format_cas_number(record.id);
  if (record.id.empty()) return -1;
  file.seekp(0, std::ios::end);
  std::string line = "|C" + record.id;
  auto add = [&](std::string_view prefix, std::string& value) {
    trim_line(value);
    if (value.empty()) return;
    const std::string piece = std::string(prefix) + value;
    // A field is written whole or left out, as a cut one would be read back as a different value.
    if (line.size() + piece.size() < kCidRecordLineLimit) line += piece;
  };
  add(" |F", record.formula);
  for (int slot = 0; slot < kCidColumnSlots; ++slot)
    add(" " + retention_tag(slot, 'I'), record.retention_indices[slot]);
  for (int slot = 0; slot < kCidColumnSlots; ++slot)
    add(" " + retention_tag(slot, 'W'), record.retention_windows[slot]);
  add(" |RT", record.retention_time);
  add(" |RC", record.concentration);
  add(" |RF", record.response_factor);
  add(" |S", record.schedule);
  add(" |RSN", record.reference_ion);
  // The trim in `add` strips the blank that the further fields start with and the prefix gives it
  // back, so " |Tkept" is written unchanged.
  add(" ", record.further);
  line += "\r\n";
  if (!file.write(line.data(), static_cast<std::streamsize>(line.size()))) return -1;
  std::size_t total = line.size();
  std::size_t written = 0;
  for (; written < record.names.size(); ++written) {
    std::string name = record.names[written];
    trim_line(name);
    const std::string name_line = " " + name + "\r\n";
    if (!file.write(name_line.data(), static_cast<std::streamsize>(name_line.size()))) {
      // The record keeps the names not yet written, beginning with the one that failed.
      record.names.erase(record.names.begin(), record.names.begin() + written);
      return -1;
    }
    total += name_line.size();
  }
  record.names.clear();
  return static_cast<int>(total);
}

// Tags are matched by prefix: "CAS:" and "CAS#:" both count as "CA", while "Formula:" misses the
// upper-case "FO". The ID is stored as the library spells it; write_cid_record formats it.
int merge_library_record_into_cid(std::istream& library, std::int64_t position, std::int64_t length,
                                  CidRecord& record) {
  std::optional<std::string> text = read_range(library, position, length);
  if (!text) return -1;
  for (std::string_view line : split_lines(*text)) {
    const std::size_t colon = line.find(':');
    std::string value(colon == std::string_view::npos ? line : line.substr(colon + 1));
    trim_line(value);
    if (platform::istarts_with(line, "NA")) {
      add_cid_name(record, value);
    } else if (line.starts_with("FO")) {
      store_if_empty(record.formula, value);
    } else if (line.starts_with("CA")) {
      store_if_empty(record.id, value);
    } else if (line.starts_with("RSN")) {
      store_if_empty(record.reference_ion, value);
    } else if (line.starts_with("RT")) {
      store_if_empty(record.retention_time, value);
    } else if (line.starts_with("RC")) {
      store_if_empty(record.concentration, value);
    } else if (line.starts_with("RF")) {
      store_if_empty(record.response_factor, value);
    } else if (line.starts_with("RI")) {
      // Later records replace these values: "650, 660" and then "655, 670" leave 655 and 670,
      // whereas a second formula would be ignored.
      split_retention_list(value, record.retention_indices);
    } else if (line.starts_with("RW")) {
      split_retention_list(value, record.retention_windows);
    }
  }
  return static_cast<int>(length);
}
