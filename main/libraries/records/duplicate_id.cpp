// The duplicate chemical-ID check of an add and the texts of the ID dialogs.
#include "main/libraries/records/duplicate_id.h"

#include <fstream>
#include <optional>

#include "main/results/reading/result_texts.h"
#include "platform/ascii_text.h"
#include "platform/files.h"

namespace {

// Compares the ID of a record being added with that of the records in a library, read one at a
// time in file order, and turns the first match into a dialog answer. check_duplicate_id drives
// the rest: record_chemical_id takes the ID out of a raw record text, while append_text_lines and
// format_entry_text build the two texts shown. Of the entry only cas can change, and only when the
// second dialog gives a new ID.
constexpr std::string_view kLineEnd = "\r\n";

// The strict comparison keeps one character free: with 1041 at most 1040 are used. A piece that
// does not fit is dropped whole, and a shorter one after it may still go in.
void append_within(std::string& out, std::string_view piece, std::size_t capacity) {
  if (out.size() + piece.size() < capacity) out += piece;
}

}  // namespace

void append_text_lines(std::string& out, std::string_view text, std::size_t capacity) {
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = platform::trim_blanks(text.substr(at, end - at));
    if (!line.empty() && out.size() + line.size() + kLineEnd.size() < capacity) {
      out += line;
      out += kLineEnd;
    }
    // Between CR and LF this yields an empty line, which is skipped. After the last line it gives
    // size + 1, which ends the loop.
    at = end + 1;
  }
}

std::string format_entry_text(const LibraryRecordFields& fields, std::size_t capacity) {
  struct Line {
    std::string_view label;
    const std::string& value;
  };
  const Line lines[] = {
      {"NAME:", fields.name},    {"COMMENTS:", fields.comment},
      {"FORM:", fields.formula}, {"CASNO:", fields.cas},
      {"CALIB:", fields.calib},  {"RI:", fields.ri},
      {"RT:", fields.rt},        {"RC:", fields.rc},
      {"RF:", fields.rf},        {"RW:", fields.rw},
      {"RSN:", fields.rsn},      {"PEAK:", fields.peak},
      {"LOG:", fields.log},      {"SOURCE:", fields.source},
  };
  std::string out;
  for (const Line& line : lines) {
    const std::string_view value = platform::trim_blanks(line.value);
    if (value.empty()) continue;
    std::string piece(line.label);
    piece += value;
    if (value.back() != '\n') piece += kLineEnd;
    append_within(out, piece, capacity);
  }
  return out;
}

std::string record_chemical_id(std::string_view record_text) {
  // Starting at the first line feed leaves the record's first line out of the search.
  std::size_t at = record_text.find('\n');
  while (at != std::string_view::npos) {
    const std::string_view line = record_text.substr(at + 1);
    if (platform::istarts_with(line, "cas")) {
      const std::size_t end_of_line = line.find('\n');
      const std::size_t colon = line.substr(0, end_of_line).find(':');
      if (colon == std::string_view::npos) return {};
      std::string_view value =
          line.substr(colon + 1, end_of_line == std::string_view::npos ? std::string_view::npos
                                                                       : end_of_line - colon - 1);
      // Measured before the cut at ';': "CASNO: 0" leaves " 0", two characters, and so counts as
      // no ID.
      if (value.size() <= 2) return {};
      value = value.substr(0, value.find(';'));
      std::string id(platform::trim_blanks_and_line_ends(value));
      format_cas_number(id);
      return id;
    }
    at = record_text.find('\n', at + 1);
  }
  return {};
}

int check_duplicate_id(LibraryRecordFields& entry, const LibrarySlot& slot,
                       const DuplicateIdDialogs& dialogs) {
  std::ifstream file;
  if (!platform::open_regular_file(slot.path, file)) return kDuplicateNewCompound;
  std::string id = entry.cas;
  format_cas_number(id);
  for (int record = 0; record < slot.record_count; ++record) {
    std::optional<std::string> text =
        read_record_text(file, slot.positions, slot.record_count, record);
    if (!text) continue;
    const std::string found = record_chemical_id(*text);
    // The test for empty keeps an entry without an ID from matching records that have none.
    if (found.empty() || !platform::iequals(found, id)) continue;
    IdDialogRecord ids;
    append_text_lines(ids.first, *text, ids.capacity);
    ids.second = format_entry_text(entry, ids.capacity);
    const int answer = dialogs.change_id(ids);
    if (answer != kDuplicateNewCompound) return answer;
    // The same record now serves the second dialog: the old ID to show, and an emptied second text
    // for the new one.
    ids.first = entry.cas;
    ids.second.clear();
    if (dialogs.new_id(ids) != kDuplicateNewCompound) return kDuplicateCancel;
    entry.cas = ids.second;
    return kDuplicateNewCompound;
  }
  return kDuplicateNewCompound;
}
