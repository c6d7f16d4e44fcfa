// One library or result record held as text in one of six kinds: its fields, names, peak block
// and profile block, and the conversion from one kind to another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "jobs/services/lib_record_fields.h"
#include "jobs/services/lib_record_peaks.h"

namespace brenix {

// Record kinds: 1 the tagged .ELU component record, 2 tagged with one field a line, 3 the line
// form with an identification text, 4 to 6 the line form.
constexpr int kNoRecordKind = -1;
constexpr int kComponentRecordKind = 1;
constexpr int kTaggedLinesRecordKind = 2;
constexpr int kLibraryRecordKind = 3;

// Texts are held with line feeds only (CR LF becomes LF), beginning and ending with one.
// Field getters return the value's length (0 when absent); field setters return -1 when the kind
// has no such field, 0 for an empty or blank value (nothing changes), else the length of the text
// written last.
class CLibRecordText {
 public:
  CLibRecordText() = default;

  void SetOption(bool keep_annotated_peaks) { keep_annotated_ = keep_annotated_peaks; }
  int kind() const { return kind_; }

  // Stores the text with its kind and rebuilds it from the fields the kind knows; the length.
  int SetText(int kind, std::string_view text);
  // SetText with at most size - 1 characters of the buffer; 0 without buffer or for a size below 1.
  int SetTextN(int kind, const char* buffer, int size);
  // The text converted to `kind` (the object keeps that kind); its length.
  int GetText(int kind, std::string& out);
  int GetCurrentText(std::string& out) const;
  // Kind 3 only (else 0): the identification text, trimmed.
  int GetIdText(std::string& out);
  // Normalises the identification text and converts to the current kind, so its tags fill the
  // fields the text lacks; the normalised length.
  int SetIdText(std::string_view text);

  // The pairs of the peak block; 0 for a null list or a text without peak block.
  int ReadPeaks(PeakList* list) const;

  // 1 when the name line was written into the identification text; kinds 3 to 6 also get the name
  // on their "NAME:" line.
  int AddName(std::string_view name, bool replace);
  int GetNames(std::vector<std::string>& names) const;
  int SetNames(const std::vector<std::string>& names);

  int GetComments(std::string& out) const;
  int SetComments(std::string_view value);
  int GetRetentionTime(std::string& out) const;
  int SetRetentionTime(std::string_view value);
  int SetRetentionTimeValue(float minutes);
  int GetCasNo(std::string& out) const;
  int SetCasNo(std::string_view value);
  int GetRC(std::string& out) const;
  int SetRC(std::string_view value);
  int GetRF(std::string& out) const;
  int SetRF(std::string_view value);
  int GetMM(std::string& out) const;
  int SetMM(std::string_view value);
  int GetRetentionIndex(std::string& out) const;
  int SetRetentionIndex(std::string_view value);
  int GetRW(std::string& out) const;
  int SetRW(std::string_view value);
  int GetFormula(std::string& out) const;
  int SetFormula(std::string_view value);
  int GetSchedule(std::string& out) const;
  int SetSchedule(std::string_view value);
  int GetSN(std::string& out) const;
  int SetSN(std::string_view value);
  int GetRSN(std::string& out) const;
  int SetRSN(std::string_view value);
  int GetSource(std::string& out) const;
  int SetSource(std::string_view value);

  // The value of `tag` in the text, else of its other form in the identification text; its length.
  int GetField(std::string& out, std::string_view tag) const;
  // Writes `value` unchanged under `tag` into the text; the new length of the text.
  int WriteField(std::string_view tag, std::string_view value);
  // Writes under `tag` into the identification text: "\nNAME:" adds a name line, "|RI" and "|RW"
  // set a list, other tags go on the first line. The new length, or -1 without a first line.
  int WriteIdField(std::string_view tag, std::string_view value);

  // Rebuilds the text as a record of `kind` from what the current kind holds; the kind.
  int ConvertToKind(int kind);
  // Replaces the peak block with the list's pairs; the number of pairs written.
  int WritePeaks(PeakList* list, bool write_notes, bool keep_annotated);
  // The values of the "RE" block of a kind-1 record (0 for other kinds).
  int ReadReBlock(ProfileValues* values) const;
  int WriteReBlock(const ProfileValues* values);

 private:
  enum class Field;
  int get_field(Field field, std::string& out) const;
  int set_field(Field field, std::string_view value);

  int kind_ = kNoRecordKind;
  bool keep_annotated_ = true;
  std::string text_;
  std::string id_text_;
};

}  // namespace brenix
