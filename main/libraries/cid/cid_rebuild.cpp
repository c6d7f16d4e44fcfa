// CID file rebuild from the library and compound removal.
#include "main/libraries/cid/cid_rebuild.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "jobs/services/library_line_reader.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/tagged_lines.h"
#include "main/libraries/cid/cid_record.h"
#include "main/libraries/files/library_file_index.h"
#include "main/libraries/records/record_offset_index.h"
#include "main/results/reading/result_texts.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// The chemical ID of a library's "CAS...:" line; nothing for other lines.
std::optional<std::string> cas_line_id(std::string_view line) {
  if (!platform::istarts_with(line, "CAS")) return std::nullopt;
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string id(line.substr(colon + 1));
  trim_line(id);
  set_cid_text(id, id);
  format_cas_number(id);
  return id;
}

// The CID path that a library or CID path names: the part before the first ".MSL" (any case)
// with ".CID", else the path itself when it holds ".CID"; the existing file in another letter case
// when there is one.
std::optional<std::string> cid_path_of(const std::string& path) {
  const std::string upper = platform::upper_ascii(path);
  std::string cid = path;
  if (const std::size_t dot = upper.find(".MSL"); dot != std::string::npos)
    cid = path.substr(0, dot) + ".CID";
  else if (upper.find(".CID") == std::string::npos)
    return std::nullopt;
  if (std::optional<std::string> existing = platform::find_path_nocase(cid)) cid = *existing;
  return cid;
}

// One pass over the library: one record per ID in the order of their first CAS lines.
int write_rebuilt_records(std::istream& walk, std::istream& library,
                          const RecordOffsetIndex& library_index, std::istream* old_cid,
                          const RecordOffsetIndex& old_index, std::istream* second,
                          const RecordOffsetIndex& second_index, std::ostream& out) {
  walk.clear();
  walk.seekg(0);
  std::optional<LibraryLineReader> reader(std::in_place, walk);
  std::string_view line;
  std::int64_t line_start = 0;
  std::int64_t record_position = 0;
  CidRecord record;
  while (reader->next(line, line_start)) {
    if (platform::istarts_with(line, "NAM")) {
      record_position = line_start;
      continue;
    }
    std::optional<std::string> id = cas_line_id(line);
    if (!id) continue;
    std::int64_t position = -1;
    std::int64_t length = -1;
    std::int64_t first = -1;
    std::int64_t first_length = -1;
    find_library_record(library_index, *id, record_position, position, length);
    find_library_record(library_index, *id, 0, first, first_length);
    if (record_position <= first) {
      record = CidRecord();
      if (old_cid != nullptr) merge_cid_records(*old_cid, *id, record, &old_index);
      // The record is the one of this CAS line's ID, also where the library record holds an
      // earlier CAS line.
      if (record.id.empty()) record.id = *id;
      merge_library_record_into_cid(library, position, length, record);
      for (std::int64_t next = position, next_length = length;;) {
        find_library_record(library_index, *id, next + 1, next, next_length);
        if (next < 0) break;
        merge_library_record_into_cid(library, next, next_length, record);
      }
      if (second != nullptr) merge_cid_records(*second, *id, record, &second_index);
      if (write_cid_record(out, record) < 0) return kRebuildWriteFailed;
    }
    if (length < 0) break;
    // A record of no length (two CAS lines in one record) would lead back to this very line:
    // reading goes on behind it instead.
    const std::int64_t resume = record_position + length;
    if (resume > line_start) {
      walk.clear();
      walk.seekg(resume);
      reader.emplace(walk, resume);
    }
  }
  return kRebuildDone;
}

int remove_compounds(const std::string& path, std::string_view first_id,
                     std::string_view second_id) {
  std::optional<std::string> cid_path = cid_path_of(path);
  if (!cid_path) return 0;
  const std::optional<std::string> kept = cid_text_without(path, first_id, second_id);
  if (!kept) return 0;
  return platform::replace_file_contents(*cid_path, *kept) ? 1 : 0;
}

}  // namespace

std::optional<std::string> cid_text_without(const std::string& path, std::string_view first_id,
                                            std::string_view second_id) {
  std::optional<std::string> cid_path = cid_path_of(path);
  if (!cid_path) return std::nullopt;
  std::ifstream cid;
  platform::open_regular_file(*cid_path, cid);
  if (!cid) return std::nullopt;
  std::string first(first_id);
  std::string second(second_id);
  format_cas_number(first);
  format_cas_number(second);
  std::ostringstream kept;
  std::optional<LibraryLineReader> reader(std::in_place, cid);
  std::string_view line;
  std::int64_t line_start = 0;
  std::int64_t handled = 0;  // where the record handled last ended
  std::string id;
  while (reader->next(line, line_start)) {
    if (line.find("|C") == std::string_view::npos) continue;
    get_tagged_field(line, id, "|C", kSingleValueCapacity);
    format_cas_number(id);
    std::int64_t position = -1;
    std::int64_t length = -1;
    find_cid_record(cid, id, handled, nullptr, position, length);
    if (position < 0 || length <= 0) {
      cid.clear();
      cid.seekg(line_start + static_cast<std::int64_t>(line.size()));
      reader.emplace(cid, line_start + static_cast<std::int64_t>(line.size()));
      continue;
    }
    if (id != first && id != second && append_file_range(cid, kept, position, length) < 0)
      return std::nullopt;
    handled = position + length;
    cid.clear();
    cid.seekg(handled);
    reader.emplace(cid, handled);
  }
  return kept.str();
}

int rebuild_cid_file(const std::string& library_path, const std::string& second_source) {
  std::string cid_path;
  if (library_path.empty() || !platform::regular_file_exists(library_path) ||
      !cid_path_for_library(library_path, cid_path) || !cid_needs_rebuild(library_path, cid_path))
    return kRebuildNotNeeded;
  // The loaded da-zido compounds of this library are let go, so that its next load reads the
  // rebuilt file.
  if (platform::iequals(library_path, engine_context().lib_path) &&
      !target_library_index().compounds.empty())
    free_dazido_database();
  std::ifstream walk;
  platform::open_regular_file(library_path, walk);
  std::ifstream library;
  platform::open_regular_file(library_path, library);
  if (!walk || !library) return kRebuildNotNeeded;
  std::ifstream old_cid;
  platform::open_regular_file(cid_path, old_cid);
  // Any other second source than a CID file is ignored.
  std::ifstream second;
  if (!second_source.empty() && !platform::iequals(second_source, cid_path) &&
      platform::upper_ascii(second_source).find(".CID") != std::string::npos)
    platform::open_regular_file(second_source, second);

  RecordOffsetIndex library_index;
  RecordOffsetIndex old_index;
  RecordOffsetIndex second_index;
  index_library_records(library, library_index);
  if (old_cid.is_open()) index_cid_records(old_cid, old_index);
  if (second.is_open()) index_cid_records(second, second_index);

  std::ostringstream out;
  const int result =
      write_rebuilt_records(walk, library, library_index, old_cid.is_open() ? &old_cid : nullptr,
                            old_index, second.is_open() ? &second : nullptr, second_index, out);
  if (result != kRebuildDone) return result;
  old_cid.close();
  return platform::replace_file_contents(cid_path, out.str()) ? kRebuildDone : kRebuildNotReplaced;
}

int remove_cid_compound(const std::string& path, std::string_view id) {
  return remove_compounds(path, id, id);
}

int remove_two_cid_compounds(const std::string& path, std::string_view first_id,
                             std::string_view second_id) {
  return remove_compounds(path, first_id, second_id);
}

std::int64_t append_file_range(std::istream& source, std::ostream& destination,
                               std::int64_t position, std::int64_t length) {
  if (position < 0 || length < 0) return -1;
  source.clear();
  source.seekg(position);
  if (!source) return -1;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  source.read(bytes.data(), length);
  if (source.gcount() != length) return -1;
  destination.seekp(0, std::ios::end);
  const std::int64_t at = destination.tellp();
  if (at < 0 || !destination.write(bytes.data(), length)) return -1;
  return at;
}
