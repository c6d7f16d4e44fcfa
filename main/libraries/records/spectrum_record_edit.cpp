// The record side of the Spectrum Editor and the RI calibration editor.
#include "main/libraries/records/spectrum_record_edit.h"

#include <fstream>
#include <memory>

#include "main/libraries/cid/cid_entry.h"
#include "main/libraries/cid/cid_rebuild.h"
#include "main/libraries/records/duplicate_id.h"
#include "main/libraries/records/record_rewrite.h"
#include "main/results/reading/result_texts.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Turns the values edited in the two editors into record fields and record text, and saves the
// edited record to its library. The field helpers touch only the strings and fields handed to
// them. The save looks the new and old IDs up in the CID file, takes compound data from it where
// it can, rewrites the library, and only then changes the CID file. That order matters: the test
// for whether the old ID is still in use reads the library as just rewritten.
constexpr const char* kDefaultPeakAbundance = "0.1";
constexpr std::size_t kCasLineLimit = 260;  // characters of a CAS value that count

std::string trimmed(std::string_view text) {
  return std::string(platform::trim_blanks_and_line_ends(text));
}

// Text without a leading number parses as 0, so an empty value and a word both count as not set.
bool above_zero(const std::string& text) {
  return platform::strtod_c(text.c_str(), nullptr) > 0;
}

// A value in the form the reader gives it, behind one blank.
std::string field_value(std::string_view value) {
  // Empty stays empty rather than becoming a lone blank, so a missing value can still be told by
  // empty().
  const std::string text = trimmed(value);
  return text.empty() ? text : " " + text;
}

void append_line(std::string& out, std::string_view label, const std::string& value) {
  if (value.empty()) return;
  out += label;
  out += value;
  out += "\r\n";
}

// IDs are compared in this form on both sides, so blanks around one of them do not make two equal
// IDs differ.
std::string formatted_id(std::string_view id) {
  std::string text = trimmed(id);
  format_cas_number(text);
  return text;
}

// The record takes the compound's first name, formula, RI list and RT.
void take_cid_fields(const CidRecord& record, LibraryRecordFields& fields) {
  // The name is kept when the compound has none, but formula, RI and RT are overwritten even by
  // empty values.
  if (!record.names.empty()) fields.name = field_value(record.names.front());
  fields.formula = field_value(record.formula);
  fields.ri = field_value(join_retention_indices(record, kRecordFieldLimit));
  fields.rt = field_value(record.retention_time);
}

// The first CID record of the ID, or nothing.
std::unique_ptr<CidRecord> find_compound(std::istream* cid, std::string_view id) {
  if (cid == nullptr || id.empty()) return nullptr;
  auto record = std::make_unique<CidRecord>();
  // An earlier search may have left the stream in a failed state, in which seekg does nothing, so
  // the state is cleared before going back to the start.
  cid->clear();
  cid->seekg(0);
  if (read_cid_record_by_id(*cid, id, *record) != 0) return nullptr;
  return record;
}

void report_cid_not_written(platform::WindowRef owner, std::string_view path) {
  platform::user_interface().show_message(
      owner, "Warning",
      platform::format_c("Error - cannot write information in the compound information file of\n%s",
                         std::string(path).c_str()),
      platform::MessageIcon::Warning);
}

}  // namespace

// The return value names the one value filled in: RC "2.5" with an empty RF gives RF "1.0" and
// kRfCompleted. It is 0 both when the two were already set and when neither was.
int normalize_rc_rf(std::string& rc, std::string& rf) {
  rc = trimmed(rc);
  rf = trimmed(rf);
  const bool rc_set = above_zero(rc);
  const bool rf_set = above_zero(rf);
  if (rc_set && !rf_set) {
    rf = "1.0";
    return kRfCompleted;
  }
  if (rf_set && !rc_set) {
    rc = "1.0";
    return kRcCompleted;
  }
  if (!rc_set && !rf_set) {
    // A pair such as "0" and "0" is emptied too, so compose_record_text writes neither an RC nor
    // an RF line for it.
    rc.clear();
    rf.clear();
  }
  return 0;
}

std::string compose_record_text(EditedRecordValues values, LibraryRecordFields& fields) {
  // RC and RF are completed before they are copied, so the fields and the text agree. `values` is
  // a copy, so the caller's strings stay as typed.
  normalize_rc_rf(values.rc, values.rf);
  // Values are cut to their limits here and the lines below are built from the cut fields, which
  // keeps the text from holding more than the fields do.
  fields.name = values.name.substr(0, kRecordNameLimit);
  fields.formula = values.formula.substr(0, kRecordFieldLimit);
  fields.cas = values.cas.substr(0, kRecordFieldLimit);
  fields.ri = values.ri.substr(0, kRecordFieldLimit);
  fields.rt = values.rt.substr(0, kRecordFieldLimit);
  fields.rc = values.rc;
  fields.rf = values.rf;
  fields.rsn = values.rsn.substr(0, kRecordFieldLimit);
  fields.comment = values.comment.substr(0, kRecordNameLimit);
  std::string text;
  append_line(text, "NAME: ", fields.name);
  for (const std::string& synonym : values.synonyms) append_line(text, "SYNON: ", trimmed(synonym));
  append_line(text, "FORM: ", fields.formula);
  append_line(text, "CAS: ", fields.cas);
  append_line(text, "RI: ", fields.ri);
  append_line(text, "RT: ", fields.rt);
  append_line(text, "RC: ", fields.rc);
  append_line(text, "RF: ", fields.rf);
  append_line(text, "RSN: ", fields.rsn);
  append_line(text, "COMMENT: ", fields.comment);
  return text;
}

// "91 25" gives "91" and "25", and "91" alone gives "91" and "0.1". Text that does not start with
// a digit gives two empty strings.
void split_peak_field(std::string_view peak, std::string& mz, std::string& abundance) {
  const std::string text = trimmed(peak);
  std::size_t end = 0;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  mz = text.substr(0, end);
  abundance = trimmed(std::string_view(text).substr(end));
  if (!mz.empty() && abundance.empty()) abundance = kDefaultPeakAbundance;
  if (mz.empty()) abundance.clear();
}

bool apply_calibration_choice(CalibrationChoice choice, LibraryRecordFields& fields) {
  const std::string ri = trimmed(choice.ri);
  // Tested before the first assignment, so a refused choice leaves the fields as they were.
  if (choice.use_for_calibration && !above_zero(ri)) return false;
  // An RI of "95.5" becomes " 95.5000", padded to eight characters, while "1234.5" becomes
  // "1234.5000" and is simply longer.
  fields.ri = platform::format_c("%8.4f", platform::strtod_c(ri.c_str(), nullptr));
  fields.log = choice.use_in_log ? " 1" : "";
  fields.calib = choice.use_for_calibration ? " 1" : " 0";
  std::string mz = trimmed(choice.peak_mz);
  std::string abundance = trimmed(choice.peak_abundance);
  if (choice.use_for_calibration && !mz.empty() && abundance.empty())
    abundance = kDefaultPeakAbundance;
  // The default abundance is filled in only for calibration, so a required peak with an m/z but no
  // abundance gives an empty PEAK otherwise.
  fields.peak = choice.require_peak && !mz.empty() && !abundance.empty()
                    ? platform::format_c(" %s %s", mz.c_str(), abundance.c_str())
                    : "";
  return true;
}

bool library_has_cas_number(const LibrarySlot& slot, std::string_view id) {
  std::ifstream file;
  if (!platform::open_regular_file(slot.path, file)) return false;
  const std::string wanted = formatted_id(id);
  std::string line;
  while (std::getline(file, line)) {
    // Three letters are compared, so both "CAS:" and "CASNO:" lines match.
    if (!platform::iequals(std::string_view(line).substr(0, 3), "cas")) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string_view value = std::string_view(line).substr(colon + 1);
    // getline leaves the CR of a CR LF line end in place, so the value is cut there as well as at
    // a ';' that begins further text.
    value = value.substr(0, value.find_first_of(";\r\n"));
    value = value.substr(0, kCasLineLimit);
    const std::string found = formatted_id(value);
    // An empty CAS value never matches, not even an empty wanted ID.
    if (!found.empty() && found == wanted) return true;
  }
  return false;
}

int save_edited_record(platform::WindowRef owner, LibrarySlot& slot, MzSpectrum& spectrum,
                       double first_mz, std::string_view old_id, LibraryRecordFields fields,
                       std::string_view record_text) {
  std::string cid_path;
  if (!cid_path_for_library(slot.path, cid_path))
    return rewrite_library_records(owner, spectrum, first_mz, slot.current_record, kRewriteReplace,
                                   fields, slot, record_text);
  // Both IDs are brought to the same form, as they are searched for and compared with each other
  // below.
  const std::string new_id = formatted_id(fields.cas);
  const std::string previous_id = formatted_id(old_id);
  std::ifstream cid;
  const bool cid_open = platform::open_regular_file(cid_path, cid);
  std::unique_ptr<CidRecord> compound = find_compound(cid_open ? &cid : nullptr, new_id);
  std::unique_ptr<CidRecord> previous;
  // The old compound is needed only as a pattern for a new entry, so it is not searched for when
  // the new ID is already there.
  if (compound == nullptr && cid_open) previous = find_compound(&cid, previous_id);
  // Reading ends here, before the same file is appended to or rewritten below.
  cid.close();
  std::string appended;
  // Changing 50-00-0 to 64-17-5 takes the data of 64-17-5 if the CID has it, else copies 50-00-0
  // under the new ID, else makes an entry from the fields. Without a readable CID file `appended`
  // stays empty and no entry is added.
  if (compound != nullptr) {
    take_cid_fields(*compound, fields);
  } else if (previous != nullptr) {
    take_cid_fields(*previous, fields);
    CidRecord copy = *previous;
    copy.id = new_id;
    appended = cid_record_bytes(copy);
  } else if (cid_open) {
    appended = cid_record_bytes(cid_record_of_fields(fields, fields.name));
  }
  // Both CID changes come after this call, so a library that could not be written leaves the CID
  // file untouched.
  if (rewrite_library_records(owner, spectrum, first_mz, slot.current_record, kRewriteReplace,
                              fields, slot, record_text) != 0)
    return -1;
  int result = 0;
  // The record is already saved at this point, so a failed append is only shown and the result
  // stays 0.
  if (!appended.empty()) {
    if (append_to_library_cid(slot.path, appended))
      result = kSavedNewCidEntry;
    else
      report_cid_not_written(owner, cid_path);
  }
  // The old compound stays while another spectrum in the library still carries its ID, and also
  // when the ID did not change.
  if (cid_open && !previous_id.empty() && previous_id != new_id &&
      !library_has_cas_number(slot, previous_id))
    remove_cid_compound(cid_path, previous_id);
  return result;
}
