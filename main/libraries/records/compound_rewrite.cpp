// Saving an edited compound of an MSL library.
#include "main/libraries/records/compound_rewrite.h"

#include <array>
#include <optional>
#include <sstream>
#include <vector>

#include "main/libraries/cid/cid_rebuild.h"
#include "main/libraries/files/library_operation.h"
#include "main/results/reading/result_texts.h"
#include "platform/ascii_text.h"
#include "platform/files.h"

namespace {

// Puts an edited compound back into its library by building the new text in memory and then
// replacing the file. For MSL text, the library is split into lines, grouped into records at each
// name line, and a record whose CAS value matches the old or the new ID gets a fresh header while
// its remaining lines are kept. For the CID file, the old entries are left out and the new record
// is added at the end. Both public functions return -1 when a step fails and 0 once the file is
// replaced.
constexpr std::size_t kJoinedIndexCapacity = 257;
// Prefixes of the old lines that header_of replaces, compared without regard to case: "CAS" covers
// CASNO and "FOR" covers FORM. A line added to header_of needs its prefix here, or a rewritten
// record would carry it twice.
constexpr std::array<std::string_view, 8> kDroppedHeaders = {"CAS", "RI", "RSN", "RW",
                                                             "RC",  "RF", "FOR", "RT"};

// The text's lines, each with its line end.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into the caller's text and are valid only as long as it is. Joined together
  // they give that text back byte for byte, including a last line without line end.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

std::string cas_formatted(std::string_view value) {
  std::string text(platform::trim_blanks(value));
  // A value cut from a file line still carries its line end, which would keep it from equalling an
  // ID that has none.
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  format_cas_number(text);
  return text;
}

std::string header_of(const CidRecord& record) {
  // Only the first name is written, and the NAME line appears even when there is none, because it
  // is what starts a record.
  std::string header = "NAME:" + (record.names.empty() ? std::string() : record.names.front());
  header += "\r\n";
  auto add_when_set = [&](const char* label, const std::string& value) {
    if (!value.empty()) header += label + value + "\r\n";
  };
  add_when_set("FORM:", record.formula);
  add_when_set("CASNO:", record.id);
  // RI and RW are written even when empty, unlike the fields that go through add_when_set.
  header += "RI:" + join_retention_indices(record, kJoinedIndexCapacity) + "\r\n";
  header += "RW:" + join_retention_windows(record) + "\r\n";
  add_when_set("RT:", record.retention_time);
  add_when_set("RSN:", record.reference_ion);
  add_when_set("RC:", record.concentration);
  add_when_set("RF:", record.response_factor);
  return header;
}

// One record (its name line first): rewritten when its CAS value is one of the two IDs.
void rewrite_record(const std::vector<std::string_view>& lines, const std::string& old_id,
                    const std::string& record_id, const std::string& header, std::string& out) {
  // Stays unset when no CAS line with a colon exists, which is different from an empty value: such
  // a record is copied unchanged.
  std::optional<std::string> cas;
  for (std::string_view line : lines)
    if (platform::istarts_with(line, "CAS") && line.find(':') != std::string_view::npos) {
      cas = cas_formatted(line.substr(line.find(':') + 1));
      break;
    }
  // Both IDs count because the edit may have changed the ID. Every record that matches either one
  // is rewritten with the same header.
  if (!cas || (*cas != old_id && *cas != record_id)) {
    for (std::string_view line : lines) out += line;
    return;
  }
  out += header;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    bool dropped = false;
    for (std::string_view prefix : kDroppedHeaders)
      dropped = dropped || platform::istarts_with(lines[i], prefix);
    if (!dropped) out += lines[i];
  }
}

}  // namespace

std::string rewrite_library_text(std::string_view library, const CidRecord& record,
                                 std::string_view old_id) {
  const std::string header = header_of(record);
  const std::string record_id = cas_formatted(record.id);
  const std::string old_formatted = cas_formatted(old_id);
  std::string out;
  out.reserve(library.size());
  std::vector<std::string_view> current;
  bool in_record = false;
  // Does nothing before the first name line; lines up to there go straight to the output.
  auto finish = [&] {
    if (in_record) rewrite_record(current, old_formatted, record_id, header, out);
    current.clear();
  };
  for (std::string_view line : lines_of(library)) {
    if (platform::istarts_with(line, "NAM")) {
      finish();
      in_record = true;
    }
    if (in_record)
      current.push_back(line);
    else
      out += line;
  }
  // The last record has no name line after it to close it, so without this call it would be lost.
  finish();
  return out;
}

int rewrite_library_for_compound(const CidRecord& record, const CompoundEditorRequest& request) {
  // The path is compared in upper case, so .msl passes as well.
  if (platform::upper_ascii(request.library_path).find(".MSL") == std::string::npos) return -1;
  std::string library;
  if (!platform::read_whole_file(request.library_path, library)) return -1;
  const std::string rewritten = rewrite_library_text(library, record, request.chemical_id);
  if (!platform::replace_file_contents(request.library_path, rewritten)) return -1;
  // Raised only after the file has been replaced, so a failed save leaves the generation as it
  // was.
  raise_library_generation();
  return 0;
}

int replace_cid_compound(CidRecord& record, const CompoundEditorRequest& request) {
  std::string cid_path;
  if (!cid_path_for_library(request.library_path, cid_path)) return -1;
  // Both IDs are left out, so an entry already stored under the new ID does not remain beside the
  // edited one.
  std::optional<std::string> kept =
      cid_text_without(request.library_path, request.chemical_id, record.id);
  if (!kept) return -1;
  // The record goes to memory first; if writing it fails, the CID file has not been touched.
  std::ostringstream written;
  if (write_cid_record(written, record) < 0) return -1;
  *kept += written.str();
  return platform::replace_file_contents(cid_path, *kept) ? 0 : -1;
}
