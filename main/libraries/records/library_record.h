// Library record texts of MSL, CSL, ISL and MSP files: the fields of one record, reading it from
// its file position or from a text held in memory, and writing it back in the library form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/services/mz_spectrum.h"

constexpr std::size_t kRecordNameLimit = 520;     // NAME and COMMENT
constexpr std::size_t kRecordFieldLimit = 260;    // the other text fields
constexpr std::size_t kRecordPeakLimit = 259;     // PEAK, one character narrower
constexpr std::size_t kRecordCommentCopy = 1040;  // the comment the writer takes its tags from

// The fields of one record as text behind their keywords: a value read from a file keeps its
// leading blank and, where the keyword ends at the line's first ':', its line feed.
struct LibraryRecordFields {
  std::int32_t reserved = 0;  // kept when the fields are cleared
  std::string name;
  std::string comment;
  std::string formula;
  std::string cas;
  std::string ri;
  std::string rt;
  std::string rc;  // real concentration
  std::string rf;  // response factor
  std::string rw;  // retention window
  std::string peak;
  std::string log;
  std::string calib;
  std::string rsn;  // reference ion
  std::string source;

  void clear();
};

// The labels the writer and the text view put in front of the values, by these indices.
enum RecordLabel : int {
  kLabelName,
  kLabelForm,
  kLabelCas,
  kLabelRi,
  kLabelRsn,
  kLabelRt,
  kLabelRc,
  kLabelRf,
  kLabelRw,
  kLabelPeak,
  kLabelLog,
  kLabelAdd,
  kLabelCalib,
  kLabelComments,
  kLabelSource,
  kLabelNumPeaks
};
inline constexpr std::string_view kRecordWriterLabels[16] = {
    "NAME:", "FORM:", "CASNO:", "RI:",   "RSN:",   "RT:",       "RC:",     "RF:",
    "RW:",   "PEAK:", "LOG:",   "&Add:", "CALIB:", "COMMENTS:", "SOURCE:", "NUM PEAKS:"};
// The line prefixes the readers know, in the order of the field block.
inline constexpr std::string_view kRecordReaderPrefixes[15] = {
    "na",  "nu",  "fo",  "cas",  "ri:", "com", "rt:",    "peak",
    "log", "cal", "rw:", "RSN:", "rc:", "rf:", "source:"};

// The text of record `index` of a file whose records start at `positions` (`count` records): the
// lines from its position up to the next line that begins with "Name" (any case) or the end,
// appended while they fit in the bytes up to the next record (to the end of the file for the
// last). Nothing beyond the last record or when the file cannot be read there.
std::optional<std::string> read_record_text(std::istream& file,
                                            const std::vector<std::int64_t>& positions, int count,
                                            int index);

// Reads the record at `position` into `fields` and its peak list into `spectrum` (slot 0 at
// `first_mz`, masses moved by `mass_defect_offset` before truncation). SOURCE starts as the
// library path. A record without a count line reads on into the next record.
void read_record_at(std::istream& file, std::int64_t position, std::string_view library_path,
                    double first_mz, double mass_defect_offset, LibraryRecordFields& fields,
                    MzSpectrum& spectrum);

// Reads a record text held in memory: the peaks first (parse_peaks_from_text), then the fields,
// the text cut into lines at every tab and line feed, so no value keeps a line end.
int parse_library_record_text(std::string_view library_path, double first_mz,
                              double mass_defect_offset, std::string_view text,
                              LibraryRecordFields& fields, MzSpectrum& spectrum);

// The count of the text's first line that begins with "NUM PEAKS" (any case) after a line feed,
// 0 when there is none; `cursor` moves behind that line.
int find_num_peaks(std::string_view text, std::size_t& cursor);

// The peaks of the text's "NUM PEAKS" list, at most 2000: each pair whose slot lies strictly
// between 0 and 2000 adds to it. The number of pairs stored.
int parse_peaks_from_text(std::string_view text, double first_mz, double mass_defect_offset,
                          MzSpectrum& spectrum);

// Removes the trailing characters of `text` that are in `set`; the length left.
std::size_t strip_trailing_chars(std::string& text, std::string_view set);

// Takes every "tag number" out of the comment up to the next '|' (or the end), trims it and drops
// one trailing '|'. 1 when a number followed the tag (the last one in `value`), else 0.
int take_comment_tag(std::string& comment, std::string_view tag, double& value);

// The synonym lines of `record_text` (after its first line, beginning "SYNON" in any case), with
// trailing blanks removed, written when the library is an MSP file; the number written.
int write_record_synonyms(std::string& out, std::string_view record_text,
                          std::string_view library_path);

// The "COMMENT:" line with the RI, MP and BP tags and the "RI:", "MP:" and "BP:" lines; 1 when
// something was written.
int write_record_comment(std::string& out, std::string_view record_text,
                         const LibraryRecordFields& fields);

// Answer of write_peak_pairs when it wrote as many pairs as it was given.
constexpr int kPeakCountUsedUp = 5;
// Normalises the abundances in place to a largest value of 999 and writes the first `count`
// non-zero slots as "(%3d %4.0f) ", five to a line; the fifth pair of a line and the last pair
// end with LF. kPeakCountUsedUp when `count` pairs were written, 0 when the peaks ran out first
// or nothing was written (count not positive, no positive abundance).
int write_peak_pairs(int count, std::string& out, double first_mz, MzSpectrum& spectrum);

// Writes one record with the fields given in the library form, lines ended with CR LF. The peaks
// are normalised in place to 999. 0 when all were written, -1 when the spectrum has no peak
// (nothing written) or the file refused the text.
int write_library_record(std::ostream& file, MzSpectrum& spectrum, double first_mz,
                         const LibraryRecordFields& fields, std::string_view library_path,
                         std::string_view record_text);

// The text view of a record into `out`: the lines of the record text, each trimmed and ended with
// CR LF, or without one the fields with their labels (empty values left out), "NUM PEAKS:" and the
// count, and the peak pairs. 0, or -1 when the spectrum has no peak (`out` empty).
int show_record_text(std::string& out, MzSpectrum& spectrum, double first_mz,
                     const LibraryRecordFields& fields, std::string_view library_path,
                     std::string_view record_text);
