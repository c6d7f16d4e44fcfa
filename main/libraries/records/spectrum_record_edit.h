// What the Spectrum Editor and the RI calibration editor do with a record apart from their
// windows: completing RC and RF, the calibration fields, the record text composed from the
// editor's values, and the save that rewrites the record and keeps the CID file in step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "main/libraries/files/library_slot.h"
#include "main/libraries/records/library_record.h"

constexpr int kRfCompleted = 1;  // normalize_rc_rf: RF became "1.0"
constexpr int kRcCompleted = 2;  // RC became "1.0"

// Trims both; RF becomes "1.0" when RC is above 0 and RF is not, RC "1.0" when RF is above 0 and
// RC is not, and both become empty when neither is above 0.
int normalize_rc_rf(std::string& rc, std::string& rf);

// The editor's values of one record, as its edits hold them.
struct EditedRecordValues {
  std::string name;
  std::vector<std::string> synonyms;  // the Synonym edit's lines
  std::string formula;
  std::string cas;
  std::string ri;
  std::string rt;
  std::string rc;
  std::string rf;
  std::string rsn;
  std::string comment;
};

// The values go into `fields` (RC and RF completed) and the record text is composed: "NAME: ",
// one "SYNON: " per non-empty trimmed synonym, "FORM: ", "CAS: ", "RI: ", "RT: ", "RC: ", "RF: ",
// "RSN: " and "COMMENT: " lines, each only for a non-empty value and ended by CR LF.
std::string compose_record_text(EditedRecordValues values, LibraryRecordFields& fields);

// The RI calibration editor's choices.
struct CalibrationChoice {
  std::string ri;
  bool use_for_calibration = false;
  bool use_in_log = false;
  bool require_peak = false;
  std::string peak_mz;
  std::string peak_abundance;
};

// Splits PEAK into its m/z (the leading integer) and minimum abundance ("0.1" when none).
void split_peak_field(std::string_view peak, std::string& mz, std::string& abundance);

// Applies the choice to the fields: RI "%8.4f" (an empty RI 0), LOG " 1" or empty, CALIB " 1" or
// " 0", PEAK " <m/z> <abundance>" when a peak is required and both are given (a missing
// abundance becoming "0.1" for a calibration peak), else empty. False, nothing changed, when the
// RI is not above 0 while the record is to be used for calibration.
bool apply_calibration_choice(CalibrationChoice choice, LibraryRecordFields& fields);

// True when some "CAS" line (any case) of the slot's library gives the chemical ID: the text
// behind its first ':' up to ';' or the line end, trimmed and formatted as a CAS number, compared
// with the ID formatted alike. False also when the library cannot be read.
bool library_has_cas_number(const LibrarySlot& slot, std::string_view id);

constexpr int kSavedNewCidEntry = 2;  // save_edited_record: a new CID entry was made

// The Spectrum Editor's Save: record `slot.current_record` is rewritten with `fields`, `spectrum`
// and `record_text`. In an .MSL library the CID file is kept in step first: a new chemical ID
// that the CID holds gives the record that compound's first name, formula, RI list and RT; one it
// does not hold gets a new CID entry, made from the record or, when the old ID had one, copied
// from it (kSavedNewCidEntry, the compound editor is then offered); the old ID's entry goes when
// no record uses it any more. 0, kSavedNewCidEntry, or -1 when the library could not be written
// (shown; unchanged). A CID entry that cannot be appended is shown.
int save_edited_record(platform::WindowRef owner, LibrarySlot& slot, MzSpectrum& spectrum,
                       double first_mz, std::string_view old_id, LibraryRecordFields fields,
                       std::string_view record_text);
