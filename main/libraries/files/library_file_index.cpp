// The target library indexer and the record texts of its lists.
#include "main/libraries/files/library_file_index.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <unordered_map>

#include "jobs/services/library_line_reader.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/library_type.h"
#include "main/engine/support/tagged_lines.h"
#include "main/results/reading/result_texts.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// The value behind `colon` up to ";", CR or LF, at most 260 characters, trimmed.
std::string field_value(std::string_view line, std::size_t colon) {
  // The colon lies inside the line, so colon + 1 is at most the line's length and a line that ends
  // in its colon gives an empty value.
  std::string_view rest = line.substr(colon + 1);
  rest = rest.substr(0, std::min(rest.find_first_of(";\r\n"), rest.size()));
  // The limit is applied before trimming, so blanks in front of the value count towards the 260
  // characters.
  std::string value(rest.substr(0, std::min(kIndexTextLimit, rest.size())));
  trim_line(value);
  return value;
}

// The value of the text's first line that begins with "CAS" and has ":" behind those letters.
std::optional<std::string> first_cas_value(std::string_view text) {
  // Each pass cuts one line off the front of the text. A last line without a line feed takes all
  // that is left, which ends the loop. A CR stays on the line and is cut by field_value.
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::size_t colon = line.find(':');
    // The text between the letters and the colon is free, so "CAS:" and "CASNO:" both match. A
    // line that begins with "CAS" but has no colon is passed over and the search goes on.
    if (platform::istarts_with(line, "CAS") && colon != std::string_view::npos && colon >= 3)
      return field_value(line, colon);
  }
  return std::nullopt;
}

// The colon must stand directly behind the letters, which is why its place is fixed at 2. A first
// "RI:" line without a value gives an empty string rather than nullopt; format_record_ri treats
// both alike.
std::optional<std::string> first_ri_value(std::string_view text) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (platform::istarts_with(line, "RI:")) return field_value(line, 2);
  }
  return std::nullopt;
}

std::string lower_key(std::string_view text) {
  return platform::lower_ascii(text);
}

// One record while the file is read. The entries are kept apart from the index, whose tables are
// replaced only after the whole file has been read. The chemical ID and RI are held as the
// formatted texts, so the orders sort by what those texts look like, padding included.
struct WorkEntry {
  std::int64_t position = 0;
  std::int32_t compound = -1;
  std::string name;
  std::string chemical_id;
  std::string ri;
};

// Record indices 0 .. count - 1 sorted by the text, compared without regard to case, equal
// texts in file order.
void fill_order(std::vector<std::int32_t>& order, const std::vector<WorkEntry>& work,
                std::string WorkEntry::*text) {
  // The keys are made once per record, so the comparisons need no lower-casing of their own. The
  // order must already have as many elements as there are work entries, because it is filled only
  // up to its own size.
  std::vector<std::string> keys(work.size());
  for (std::size_t i = 0; i < work.size(); ++i) keys[i] = lower_key(work[i].*text);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&keys](std::int32_t a, std::int32_t b) { return keys[a] < keys[b]; });
}

}  // namespace

// The index is created at the first call and lives until the program ends; index_target_library
// and free_dazido_database work on this same object.
LibraryFileIndex& target_library_index() {
  static LibraryFileIndex index;
  return index;
}

int format_library_record(std::string_view text, std::string& out, int record_index) {
  std::optional<std::string> value = first_cas_value(text);
  // A missing "CAS" line and an empty value end the same way: record index 4 gives "Record     5".
  if (!value || value->empty()) {
    out = platform::format_c("Record %5d", record_index + 1);
  } else {
    format_cas_number(*value);
    // The test looks at the formatted value, and checks again for an empty one because
    // format_cas_number works on the string in place.
    bool digit = !value->empty() && (*value)[0] >= '0' && (*value)[0] <= '9';
    // Right alignment makes the text order follow the length of the number: 50-00-0 gets four
    // blanks in front and 110-54-3 three, so 50-00-0 sorts first. The width is a minimum; longer
    // texts are not cut.
    out = platform::format_c(digit ? "%11s" : "%-11s", value->c_str());
  }
  return static_cast<int>(out.size());
}

// In the RI order, records without an RI come before the others, since "No RI" sorts ahead of "RI
// =".
int format_record_ri(std::string_view text, std::string& out, int record_index) {
  std::optional<std::string> value = first_ri_value(text);
  if (!value || value->empty())
    out = platform::format_c("No RI for #%d", record_index + 1);
  else
    out = platform::format_c("RI = %-11s", value->c_str());
  return static_cast<int>(out.size());
}

int highest_serial_after_prefix(std::string_view text, std::string_view prefix, int current) {
  // Without a result there is no prefix, and a CAS number is no serial.
  if (prefix.empty() || !platform::istarts_with(text, prefix)) return current;
  // The search starts behind the prefix, so digits that belong to the prefix are not counted, and
  // characters between prefix and number are skipped. With prefix "RUN7" and current 1000,
  // "RUN7-1042" gives 1042.
  std::size_t at = prefix.size();
  while (at < text.size() && (text[at] < '0' || text[at] > '9')) ++at;
  if (at == text.size()) return current;
  long long number = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && number < 1000000000) {
    number = number * 10 + (text[at] - '0');
    ++at;
  }
  return std::max<long long>(number, current);
}

// The tables and the count are reset together, so the count does not promise entries that the
// tables lack. The library file, its path and the compounds are left as they are.
void clear_record_tables(LibraryFileIndex& index) {
  index.positions = {};
  index.compounds_of = {};
  index.by_name = {};
  index.by_chemical_id = {};
  index.by_ri = {};
  index.record_count = 0;
}

std::string result_serial_prefix(std::string_view results_path) {
  std::string_view name = platform::strip_extension(results_path);
  // The name is copied because the view points into the caller's path.
  return std::string(name.substr(platform::file_name_start(name)));
}

int build_library_index(const std::string& path, LibraryFileIndex& index,
                        std::string_view serial_prefix) {
  // The old file is closed and the serial reset before the early returns, while the tables and
  // count of the previous library stay until the new file has been read.
  index.file.reset();
  index.highest_serial = kLibraryIndexStartSerial;
  if (path.empty()) return 0;
  auto file = std::make_unique<std::ifstream>();
  platform::open_regular_file(path, *file);
  if (!file->is_open()) return 0;
  index.file = std::move(file);
  index.library_path = path;
  // Linking needs the kind set and the compounds loaded before this call; otherwise each record
  // keeps compound -1.
  const bool link_compounds = index.library_kind == kLibraryMsl && !index.compounds.empty();
  std::unordered_map<std::string, std::int32_t> compound_by_id;
  std::vector<WorkEntry> work;
  try {
    // emplace keeps the entry already there, so when several compounds share an ID, records link
    // to the first of them.
    if (link_compounds)
      for (std::size_t i = 0; i < index.compounds.size(); ++i)
        compound_by_id.emplace(lower_key(index.compounds[i].id), static_cast<std::int32_t>(i));
    work.reserve(kIndexWorkGrowth);
    LibraryLineReader lines(*index.file);
    std::string_view line;
    std::int64_t start = 0;
    while (lines.next(line, start)) {
      if (platform::istarts_with(line, "Name:")) {
        if (work.size() == work.capacity()) work.reserve(work.size() + kIndexWorkGrowth);
        const int number = static_cast<int>(work.size()) + 1;
        WorkEntry& entry = work.emplace_back();
        entry.position = start;
        std::string_view name = line.substr(5);
        entry.name.assign(name.substr(0, std::min(kIndexTextLimit, name.size())));
        trim_line(entry.name);
        // Both texts start as the fallback with the record's number from 1, so a record without
        // "CAS" or "RI:" lines still has something to sort by and show.
        entry.chemical_id = platform::format_c("Record %5d", number);
        entry.ri = platform::format_c("No RI for #%d", number);
      } else if (work.empty()) {
        // Lines ahead of the first "Name:" line belong to no record, and the branches below need a
        // last entry to write to.
        continue;
      } else if (platform::istarts_with(line, "CAS")) {
        WorkEntry& entry = work.back();
        format_library_record(line, entry.chemical_id, static_cast<int>(work.size()) - 1);
        index.highest_serial =
            highest_serial_after_prefix(entry.chemical_id, serial_prefix, index.highest_serial);
        if (link_compounds) {
          // The stored text is padded to 11 columns, while the map's keys are the plain compound
          // IDs, so a copy is trimmed and formatted before the lookup.
          std::string id = entry.chemical_id;
          trim_line(id);
          format_cas_number(id);
          auto found = compound_by_id.find(lower_key(id));
          if (found != compound_by_id.end()) entry.compound = found->second;
        }
      } else if (platform::istarts_with(line, "RI:")) {
        format_record_ri(line, work.back().ri, static_cast<int>(work.size()) - 1);
      }
    }
  } catch (const std::bad_alloc&) {
    index.file.reset();
    return kLibraryIndexOutOfMemory;
  }
  // Reading to the end leaves the stream's state bits set; without clearing them, later reads from
  // the file kept open would fail.
  index.file->clear();
  index.positions.clear();
  index.compounds_of.clear();
  index.by_name.clear();
  index.by_chemical_id.clear();
  index.by_ri.clear();
  const std::size_t count = work.size();
  if (count > 0) {
    try {
      index.positions.resize(count);
      index.compounds_of.resize(count);
      index.by_name.resize(count);
      index.by_chemical_id.resize(count);
      index.by_ri.resize(count);
      for (std::size_t i = 0; i < count; ++i) {
        index.positions[i] = work[i].position;
        index.compounds_of[i] = work[i].compound;
      }
      fill_order(index.by_name, work, &WorkEntry::name);
      fill_order(index.by_chemical_id, work, &WorkEntry::chemical_id);
      fill_order(index.by_ri, work, &WorkEntry::ri);
    } catch (const std::bad_alloc&) {
      // No count without arrays.
      clear_record_tables(index);
      return kLibraryIndexOutOfMemory;
    }
  }
  // The count is set last, when the tables hold that many entries.
  index.record_count = static_cast<int>(count);
  return index.record_count;
}

int index_target_library(const std::string& path) {
  LibraryFileIndex& index = target_library_index();
  // The kind must be set before the build, which decides by it whether to link compounds. The path
  // is stored here too because the build returns before storing it when the file cannot be opened.
  index.library_kind = library_type_from_extension(path.c_str());
  index.library_path = path;
  return build_library_index(path, index,
                             result_serial_prefix(engine_context().results_path));
}

void free_dazido_database() {
  LibraryFileIndex& index = target_library_index();
  index.compounds = {};
  index.cid_file.reset();
  // The compounds and both files are released even when no records are indexed. The library's kind
  // and paths and the highest serial remain.
  if (index.record_count > 0) clear_record_tables(index);
  index.file.reset();
}
