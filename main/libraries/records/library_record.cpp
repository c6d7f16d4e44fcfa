// The reader and writer of library record texts.
#include "main/libraries/records/library_record.h"

#include <algorithm>
#include <cstring>

#include "jobs/services/library_line_reader.h"
#include "main/engine/support/library_type.h"
#include "main/engine/support/tagged_lines.h"
#include "main/results/reading/peak_list_reader.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"

namespace {

// Converts library records between text, LibraryRecordFields and a spectrum indexed by slot. Both
// record readers clear the fields and the spectrum, then match_prefix picks the field of each line
// and take_line stores its value until the count line ends the fields. The writer gathers a whole
// record in one string with plain line feeds and turns them into CR LF just before output. Writing
// or showing peaks goes through write_peak_pairs, which scales the caller's spectrum in place.
constexpr double kNoValue = -9999;           // no RI, MP or BP found
constexpr std::size_t kTextViewLine = 1038;  // characters of a line the text view shows
constexpr int kPairsPerLine = 5;
constexpr float kWrittenLargest = 999;

std::string cut(std::string_view text, std::size_t limit) {
  return std::string(text.substr(0, std::min(limit, text.size())));
}

// The key decides how take_line finds the value, which field receives it and how long it may be. A
// new key needs a case in text_field too, because take_line writes through the pointer that
// function returns.
enum class Key {
  name,
  calib,
  peak,
  log,
  formula,
  cas,
  comment,
  ri,
  rsn,
  rc,
  rf,
  rt,
  rw,
  source,
  num
};

// The readers' prefixes in the order they are tried.
struct Prefix {
  std::string_view text;
  Key key;
};
constexpr const std::string_view* kPrefixes = kRecordReaderPrefixes;
// No prefix begins another one, so a line matches at most one entry and the order does not change
// the result. The indices point into kRecordReaderPrefixes, so reordering that table means
// changing this one.
constexpr Prefix kTestOrder[] = {
    {kPrefixes[0], Key::name},    {kPrefixes[9], Key::calib},   {kPrefixes[7], Key::peak},
    {kPrefixes[8], Key::log},     {kPrefixes[2], Key::formula}, {kPrefixes[3], Key::cas},
    {kPrefixes[5], Key::comment}, {kPrefixes[4], Key::ri},      {kPrefixes[11], Key::rsn},
    {kPrefixes[12], Key::rc},     {kPrefixes[13], Key::rf},     {kPrefixes[6], Key::rt},
    {kPrefixes[10], Key::rw},     {kPrefixes[14], Key::source}, {kPrefixes[1], Key::num}};

// Short prefixes take every line that begins with them: "na" matches "NAME:" and "nu" the count
// line. Null means the line belongs to no field, and both readers skip it.
const Prefix* match_prefix(std::string_view line) {
  for (const Prefix& prefix : kTestOrder)
    if (platform::istarts_with(line, prefix.text)) return &prefix;
  return nullptr;
}

// The value behind the line's first ':' when the text from that ':' on is longer than two
// characters; nothing otherwise.
std::optional<std::string_view> colon_value(std::string_view line) {
  std::size_t colon = line.find(':');
  // The length counts the colon itself: "LOG: 1" has three characters from the colon on and gives
  // " 1", while "LOG:" with just a line feed has two and gives nothing.
  if (colon == std::string_view::npos || line.size() - colon <= 2) return std::nullopt;
  return line.substr(colon + 1);
}

// The text behind "CAS...:" when more than one character follows the colon, else behind the six
// characters of "CASNO:".
std::string cas_value(std::string_view line) {
  std::size_t colon = line.find(':');
  if (colon != std::string_view::npos && line.size() - colon - 1 > 1)
    return cut(line.substr(colon + 1), kRecordFieldLimit);
  // The minimum keeps substr in range for a line shorter than six characters, such as a bare
  // "cas", which gives an empty value.
  return cut(line.substr(std::min<std::size_t>(6, line.size())), kRecordFieldLimit);
}

// Null is returned for the count line, so callers must deal with Key::num before they use the
// pointer, as take_line does.
std::string* text_field(LibraryRecordFields& fields, Key key) {
  switch (key) {
    case Key::name:
      return &fields.name;
    case Key::calib:
      return &fields.calib;
    case Key::peak:
      return &fields.peak;
    case Key::log:
      return &fields.log;
    case Key::formula:
      return &fields.formula;
    case Key::comment:
      return &fields.comment;
    case Key::cas:
      return &fields.cas;
    case Key::ri:
      return &fields.ri;
    case Key::rsn:
      return &fields.rsn;
    case Key::rc:
      return &fields.rc;
    case Key::rf:
      return &fields.rf;
    case Key::rt:
      return &fields.rt;
    case Key::rw:
      return &fields.rw;
    case Key::source:
      return &fields.source;
    case Key::num:
      return nullptr;
  }
  return nullptr;
}

std::size_t limit_of(Key key) {
  if (key == Key::name || key == Key::comment) return kRecordNameLimit;
  if (key == Key::peak) return kRecordPeakLimit;
  return kRecordFieldLimit;
}

// Takes the value of one line into its field; the line carries its line end when read from a
// file. False for the count line, which ends the fields.
bool take_line(std::string_view line, const Prefix& prefix, LibraryRecordFields& fields,
               bool from_file) {
  switch (prefix.key) {
    case Key::num:
      return false;
    case Key::name:
    case Key::comment:
    case Key::calib:
    case Key::peak:
    case Key::log:
    case Key::formula:
      // Without a usable value the field keeps what it had; a later line with the same prefix
      // replaces an earlier value.
      if (auto value = colon_value(line))
        *text_field(fields, prefix.key) = cut(*value, limit_of(prefix.key));
      return true;
    case Key::cas: {
      std::string value = cas_value(line);
      // A file line still carries its line feed, so both ends are looked for, starting at index 1:
      // " 50;x" is cut at index 3 to " 50", and a ';' in first place does not end the value. Text
      // from memory has no line feed left, so the first ';' anywhere ends it.
      if (from_file) {
        // The first ';' or line feed behind another character ends the value.
        for (std::size_t i = 1; i < value.size(); ++i) {
          bool stop = value[i] == ';' || value[i] == '\n';
          bool after_other = value[i - 1] != ';' && value[i - 1] != '\n';
          if (stop && after_other) {
            value.resize(i);
            break;
          }
        }
      } else if (std::size_t semicolon = value.find(';'); semicolon != std::string::npos) {
        value.resize(semicolon);
      }
      fields.cas = value;
      return true;
    }
    // The prefixes that arrive here include their colon, so dropping the prefix length leaves the
    // value, with no minimum length: "RT:5" gives "5". A source line thus replaces the library
    // path the readers put there beforehand.
    default:
      *text_field(fields, prefix.key) =
          cut(line.substr(std::min(prefix.text.size(), line.size())), kRecordFieldLimit);
      return true;
  }
}

std::string format_value(double value) {
  // The format pads to eight characters on the right, and the padding is taken off again: 5.5
  // becomes "5.50".
  std::string text = platform::format_c("%-8.2f", value);
  strip_trailing_chars(text, " ");
  return text;
}

// The first token of the tagged field as a number; kNoValue when absent or not a number.
double tagged_number(std::string_view record_text, std::string_view tag) {
  std::string value;
  if (!get_tagged_field(record_text, value, tag, kRecordCommentCopy)) return kNoValue;
  constexpr std::string_view kDelimiters = " ,:;()[]{}\t\n";
  // The colon is among the delimiters, so a value such as ": 700.5; x" gives the token "700.5".
  std::size_t begin = value.find_first_not_of(kDelimiters);
  if (begin == std::string::npos) return kNoValue;
  std::size_t end = value.find_first_of(kDelimiters, begin);
  std::string token = value.substr(begin, end == std::string::npos ? end : end - begin);
  char* stop = nullptr;
  double number = platform::strtod_c(token.c_str(), &stop);
  return stop == token.c_str() ? kNoValue : number;
}

// A value read from a file may bring its own line feed, and a second one would put an empty line
// into the record. An empty value still gets one, so a label written alone ends its line.
void add_line_end(std::string& out, std::string_view value) {
  if (value.empty() || value.back() != '\n') out += '\n';
}

void write_labelled(std::string& out, std::string_view label, std::string_view value) {
  if (value.empty()) return;
  out += label;
  out += value;
  add_line_end(out, value);
}

// Expects plain line feeds: a CR already standing before one would be doubled.
std::string to_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void trim_text(std::string& text) {
  trim_line(text);
  std::size_t begin = text.find_first_not_of(" \r\n");
  text.erase(0, begin == std::string::npos ? text.size() : begin);
}

}  // namespace

void LibraryRecordFields::clear() {
  std::int32_t keep = reserved;
  *this = LibraryRecordFields();
  reserved = keep;
}

std::optional<std::string> read_record_text(std::istream& file,
                                            const std::vector<std::int64_t>& positions, int count,
                                            int index) {
  // The index is checked against both the count and the table, since the two are passed separately
  // and may differ.
  if (index < 0 || index >= count || static_cast<std::size_t>(index) >= positions.size())
    return std::nullopt;
  const std::int64_t position = positions[index];
  std::int64_t end = 0;
  if (index == count - 1 || static_cast<std::size_t>(index + 1) >= positions.size()) {
    // An earlier read to the end of the file may have left the stream in a failed state, in which
    // seeking would fail.
    file.clear();
    file.seekg(0, std::ios::end);
    end = static_cast<std::int64_t>(file.tellg());
  } else {
    end = positions[index + 1];
  }
  const std::int64_t bytes = end - position;
  file.clear();
  // The size is negative when the next position lies before this one, or when the last position
  // lies beyond the end of the file.
  if (bytes < 0 || !file.seekg(position)) return std::nullopt;
  LibraryLineReader lines(file, position);
  std::string text;
  std::string_view line;
  std::int64_t start = 0;
  bool first = true;
  while (lines.next(line, start)) {
    // The first line is exempt because it is normally the record's own name line.
    if (!first && platform::istarts_with(line, "Name")) break;
    // The bytes up to the next line start, its line end included.
    std::string_view after;
    std::int64_t next_start = 0;
    // Copied before the look-ahead, so the text does not depend on the view staying valid over the
    // next call of the reader.
    std::string current(line);
    bool more = lines.next(after, next_start);
    std::int64_t line_end = more ? next_start : end;
    if (more) lines.push_back();
    // With the record at 100 and the next at 180, a line ending at 180 is kept and one ending at
    // 181 stops the reading. The first line is taken whatever its length.
    if (!first && line_end - position > bytes) break;
    text += current;
    text += '\n';
    first = false;
  }
  file.clear();
  return text;
}

void read_record_at(std::istream& file, std::int64_t position, std::string_view library_path,
                    double first_mz, double mass_defect_offset, LibraryRecordFields& fields,
                    MzSpectrum& spectrum) {
  fields.clear();
  clear_spectrum(spectrum, first_mz);
  // Must follow the clearing, which would empty it. If the seek below fails, this path is all the
  // fields hold.
  fields.source = cut(library_path, kRecordFieldLimit);
  file.clear();
  if (!file.seekg(position)) return;
  LibraryLineReader lines(file, position);
  std::string_view line;
  std::int64_t start = 0;
  std::string with_end;
  while (lines.next(line, start)) {
    const Prefix* prefix = match_prefix(line);
    if (prefix == nullptr) continue;
    if (prefix->key == Key::num) {
      // The count line goes back to the reader so that read_peak_list can take the count from it.
      lines.push_back();
      read_peak_list(lines, first_mz, spectrum, mass_defect_offset);
      break;
    }
    // The line feed is put back because colon_value counts it: "FORM:X" passes its length test
    // only with the line feed behind it.
    with_end.assign(line);
    with_end += '\n';
    take_line(with_end, *prefix, fields, true);
  }
  file.clear();
}

int parse_library_record_text(std::string_view library_path, double first_mz,
                              double mass_defect_offset, std::string_view text,
                              LibraryRecordFields& fields, MzSpectrum& spectrum) {
  // Peaks and fields are read in two separate passes over the same text, so a text without a count
  // line still gets its fields.
  parse_peaks_from_text(text, first_mz, mass_defect_offset, spectrum);
  fields.clear();
  fields.source = cut(library_path, kRecordFieldLimit);
  std::size_t at = 0;
  while (at < text.size()) {
    // Splitting at tabs lets several fields stand on one line, but it also ends a value at the
    // first tab inside it.
    std::size_t end = text.find_first_of("\t\n", at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(at, end - at);
    at = end + 1;
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    if (piece.empty()) continue;
    const Prefix* prefix = match_prefix(piece);
    if (prefix == nullptr) continue;
    // The count line ends the fields; what follows is the peak list, already read above.
    if (!take_line(piece, *prefix, fields, false)) break;
  }
  return 0;
}

int find_num_peaks(std::string_view text, std::size_t& cursor) {
  // The search begins behind the first line feed, so a count on the very first line is not found.
  // In that case the cursor stays where it was.
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    std::string_view line = text.substr(at + 1);
    if (!platform::istarts_with(line, "NUM PEAKS")) continue;
    std::size_t end = line.find('\n');
    line = line.substr(0, end);
    // In "NAME:A\nNUM PEAKS:2\n" the line feed found is at 6 and the line is 11 characters long,
    // so the cursor becomes 6 + 1 + 11 + 1 = 19, just behind the line.
    cursor = end == std::string_view::npos ? text.size() : at + 1 + end + 1;
    return first_line_number(line);
  }
  return 0;
}

int parse_peaks_from_text(std::string_view text, double first_mz, double mass_defect_offset,
                          MzSpectrum& spectrum) {
  std::size_t cursor = 0;
  // The stated count is only an upper limit; the loop ends earlier at the first pair that cannot
  // be parsed.
  const int count = std::min(find_num_peaks(text, cursor), kMzSpectrumUsedSlots);
  clear_spectrum(spectrum, first_mz);
  const int base = static_cast<int>(first_mz);
  int stored = 0;
  bool any = false;
  for (int group = 0; group < count; ++group) {
    int mz = 0;
    double abundance = 0;
    char flag = 0;
    double flag_value = 0;
    if (parse_peak_pair(text, cursor, mass_defect_offset, mz, abundance, flag, flag_value) != 1)
      break;
    // Slots count from the truncated first mass: with first_mz 35, a peak at 77 goes to slot 42.
    const int slot = mz - base;
    // A pair outside the range is not stored but still uses up one of the counted groups.
    if (slot <= 0 || slot >= kMzSpectrumUsedSlots) continue;
    float& value = spectrum.abundance[slot];
    // Pairs with the same mass add up: 300 and 400 leave 700 in the slot, and the largest value is
    // taken from that sum, not from the single pairs.
    value += static_cast<float>(abundance);
    spectrum.total += static_cast<float>(abundance);
    spectrum.largest = std::max(spectrum.largest, value);
    spectrum.highest_slot = std::max(spectrum.highest_slot, slot);
    // The lowest m/z is that of the first peak stored, then the lowest one.
    if (!any || mz < spectrum.first_mz) spectrum.first_mz = mz;
    any = true;
    ++stored;
  }
  spectrum.highest_mz = base + spectrum.highest_slot;
  return stored;
}

std::size_t strip_trailing_chars(std::string& text, std::string_view set) {
  while (!text.empty() && set.find(text.back()) != std::string_view::npos) text.pop_back();
  return text.size();
}

// The tag must not be empty. `value` is left alone when no number follows, but the tag is removed
// all the same.
int take_comment_tag(std::string& comment, std::string_view tag, double& value) {
  int found = 0;
  for (std::size_t at = comment.find(tag); at != std::string::npos; at = comment.find(tag, at)) {
    std::size_t number = at + tag.size();
    while (number < comment.size() && comment[number] == ' ') ++number;
    const char* begin = comment.c_str() + number;
    char* stop = nullptr;
    double read = platform::strtod_c(begin, &stop);
    if (stop != begin) {
      value = read;
      found = 1;
    }
    // The tags passed here begin with '|' themselves, so the next bar is sought one character
    // further on. From "a|RI:700|MP:5" the tag "|RI:" takes characters 1 to 7 and leaves "a|MP:5";
    // the loop then searches on from the same place.
    std::size_t bar = comment.find('|', at + 1);
    comment.erase(at, bar == std::string::npos ? std::string::npos : bar - at);
  }
  trim_text(comment);
  if (!comment.empty() && comment.back() == '|') comment.pop_back();
  return found;
}

int write_record_synonyms(std::string& out, std::string_view record_text,
                          std::string_view library_path) {
  if (library_path.size() <= 4 || !platform::iends_with(library_path, ".MSP")) return 0;
  int written = 0;
  std::size_t at = record_text.find('\n');
  // The second condition ends the loop at a line feed that closes the text, with no line behind
  // it.
  while (at != std::string_view::npos && at + 1 < record_text.size()) {
    std::size_t end = record_text.find('\n', at + 1);
    std::string line(
        record_text.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
    at = end;
    if (!platform::istarts_with(line, "SYNON")) continue;
    strip_trailing_chars(line, " \r");
    out += line;
    out += '\n';
    ++written;
  }
  return written;
}

// Each value has an order of precedence: the tagged line of the record text, then the tag in the
// comment and, for RI alone, the text of the field. For the comment "x|RI:700" without a record
// text it writes "COMMENT: x|RI:700.00" and "RI:700.00".
int write_record_comment(std::string& out, std::string_view record_text,
                         const LibraryRecordFields& fields) {
  double ri = kNoValue;
  double mp = kNoValue;
  double bp = kNoValue;
  if (!record_text.empty()) {
    ri = tagged_number(record_text, "\nRI");
    mp = tagged_number(record_text, "\nMP");
    bp = tagged_number(record_text, "\nBP");
  }
  std::string comment = cut(fields.comment, kRecordCommentCopy);
  struct Tag {
    std::string_view text;
    double* value;
  };
  for (Tag tag : {Tag{"|RI:", &ri}, Tag{"|MP:", &mp}, Tag{"|BP:", &bp}}) {
    double value = 0;
    // take_comment_tag stands first so that it runs in each case: the old tag has to leave the
    // comment even when the value is already known, or it would appear twice in the new line.
    // Anything below -9998 counts as not found.
    if (take_comment_tag(comment, tag.text, value) == 1 && *tag.value < kNoValue + 1)
      *tag.value = value;
  }
  std::string ri_field = fields.ri;
  trim_text(ri_field);
  const bool has_ri = ri > kNoValue + 1;
  const bool has_mp = mp > kNoValue + 1;
  const bool has_bp = bp > kNoValue + 1;
  std::string line = "COMMENT: " + comment;
  if (has_ri)
    line += "|RI:" + format_value(ri);
  else if (!ri_field.empty())
    line += "|RI:" + ri_field;
  if (has_mp) line += "|MP:" + format_value(mp);
  if (has_bp) line += "|BP:" + format_value(bp);
  int written = 0;
  // Nothing behind the label means neither comment nor tags, and then the line is left out.
  if (line.size() > std::string_view("COMMENT: ").size()) {
    out += line + '\n';
    written = 1;
  }
  if (has_ri || !ri_field.empty()) {
    out += "RI:" + (has_ri ? format_value(ri) : ri_field) + '\n';
    written = 1;
  }
  if (has_mp) {
    out += "MP:" + format_value(mp) + '\n';
    written = 1;
  }
  if (has_bp) {
    out += "BP:" + format_value(bp) + '\n';
    written = 1;
  }
  return written;
}

int write_peak_pairs(int count, std::string& out, double first_mz, MzSpectrum& spectrum) {
  if (count <= 0) return 0;
  float largest = 0;
  // The maximum is taken from the slots themselves, so the scaling does not depend on
  // spectrum.largest being up to date.
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot)
    largest = std::max(largest, spectrum.abundance[slot]);
  if (largest <= 0) return 0;
  // With a largest value of 500 the factor is 1.998, so an abundance of 100 becomes 199.8 and is
  // written at m/z 77 as "( 77  200) ".
  const float factor = kWrittenLargest / largest;
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) spectrum.abundance[slot] *= factor;
  spectrum.total *= factor;
  spectrum.largest = kWrittenLargest;
  int written = 0;
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) {
    // The test is on the unrounded value, so a slot scaled below 0.5 is printed as 0 but still
    // counts as a pair.
    if (spectrum.abundance[slot] <= 0) continue;
    out += platform::format_c("(%3d %4.0f) ", static_cast<int>(first_mz + slot),
                              static_cast<double>(spectrum.abundance[slot]));
    ++written;
    // Tested before the five-pair line end, so a last pair that also fills its line gets one line
    // feed, not two: 10 pairs give line feeds after the 5th and the 10th, 7 pairs after the 5th
    // and the 7th.
    if (written == count) {
      out += '\n';
      return kPeakCountUsedUp;
    }
    if (written % kPairsPerLine == 0) out += '\n';
  }
  // Reached only when the peaks ran out before the count; it closes a line that is still open.
  if (written % kPairsPerLine != 0) out += '\n';
  return 0;
}

int write_library_record(std::ostream& file, MzSpectrum& spectrum, double first_mz,
                         const LibraryRecordFields& fields, std::string_view library_path,
                         std::string_view record_text) {
  int peaks = 0;
  // Counted before anything is put together, so a spectrum without peaks leaves both the file and
  // the spectrum untouched. The same number goes into the count line and to write_peak_pairs.
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) peaks += spectrum.abundance[slot] > 0;
  if (peaks == 0) return -1;
  // A copy, because calib, rw and source may be changed below and the caller's fields must stay as
  // they are.
  LibraryRecordFields work = fields;
  const std::string path(library_path);
  // For a CSL library an empty calib is filled in, with " 1" when the record has an RI and " 0"
  // when it has none, so its CALIB line is always written.
  if (library_type_from_extension(path.c_str()) == kLibraryCsl && work.calib.empty())
    work.calib = work.ri.empty() ? " 0" : " 1";
  std::string out = std::string(kRecordWriterLabels[kLabelName]) + work.name;
  add_line_end(out, work.name);
  write_record_synonyms(out, record_text, library_path);
  // Writes the RI line as well, which is why no RI label follows among the fields below.
  write_record_comment(out, record_text, work);
  write_labelled(out, kRecordWriterLabels[kLabelForm], work.formula);
  write_labelled(out, kRecordWriterLabels[kLabelCas], work.cas);
  write_labelled(out, kRecordWriterLabels[kLabelCalib], work.calib);
  write_labelled(out, kRecordWriterLabels[kLabelRt], work.rt);
  write_labelled(out, kRecordWriterLabels[kLabelRc], work.rc);
  write_labelled(out, kRecordWriterLabels[kLabelRf], work.rf);
  // A value of nothing but blanks, commas, semicolons and line ends shrinks to length 0, and its
  // line is left out.
  if (strip_trailing_chars(work.rw, " ,;\t\r\n") > 0)
    write_labelled(out, kRecordWriterLabels[kLabelRw], work.rw);
  write_labelled(out, kRecordWriterLabels[kLabelRsn], work.rsn);
  write_labelled(out, kRecordWriterLabels[kLabelPeak], work.peak);
  write_labelled(out, kRecordWriterLabels[kLabelLog], work.log);
  if (work.source.empty()) work.source = cut(library_path, kRecordFieldLimit);
  out += std::string(kRecordWriterLabels[kLabelSource]) + work.source;
  add_line_end(out, work.source);
  out += platform::format_c("%s  %d \n", kRecordWriterLabels[kLabelNumPeaks].data(), peaks);
  write_peak_pairs(peaks, out, first_mz, spectrum);
  // The empty line separates the record from the next one.
  out += '\n';
  const std::string bytes = to_crlf(out);
  // The line ends are complete at this point, so the stream should be open in binary mode; text
  // mode on Windows would add another CR to each.
  if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return -1;
  return 0;
}

int show_record_text(std::string& out, MzSpectrum& spectrum, double first_mz,
                     const LibraryRecordFields& fields, std::string_view library_path,
                     std::string_view record_text) {
  out.clear();
  // With a record text the spectrum is neither checked nor scaled; the peaks appear as they stand
  // in the text.
  if (!record_text.empty()) {
    std::size_t at = 0;
    while (at < record_text.size()) {
      std::size_t end = record_text.find('\n', at);
      if (end == std::string_view::npos) end = record_text.size();
      // The cut comes before the trim, so leading blanks count towards the limit.
      std::string line = cut(record_text.substr(at, end - at), kTextViewLine);
      at = end + 1;
      trim_text(line);
      out += line + "\r\n";
    }
    return 0;
  }
  int peaks = 0;
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) peaks += spectrum.abundance[slot] > 0;
  if (peaks == 0) return -1;
  auto append = [&out](std::string_view label, std::string_view value) {
    if (value.empty()) return;
    std::string line = std::string(label) + std::string(value);
    trim_text(line);
    out += line + "\r\n";
  };
  std::string source = fields.source.empty() ? cut(library_path, kRecordFieldLimit) : fields.source;
  append(kRecordWriterLabels[kLabelName], fields.name);
  append(kRecordWriterLabels[kLabelComments], fields.comment);
  append(kRecordWriterLabels[kLabelForm], fields.formula);
  append(kRecordWriterLabels[kLabelCas], fields.cas);
  append(kRecordWriterLabels[kLabelRi], fields.ri);
  append(kRecordWriterLabels[kLabelRsn], fields.rsn);
  append(kRecordWriterLabels[kLabelRc], fields.rc);
  append(kRecordWriterLabels[kLabelRf], fields.rf);
  append(kRecordWriterLabels[kLabelRw], fields.rw);
  append(kRecordWriterLabels[kLabelCalib], fields.calib);
  append(kRecordWriterLabels[kLabelRt], fields.rt);
  append(kRecordWriterLabels[kLabelPeak], fields.peak);
  append(kRecordWriterLabels[kLabelLog], fields.log);
  append(kRecordWriterLabels[kLabelSource], source);
  out += platform::format_c("%s%d\r\n", kRecordWriterLabels[kLabelNumPeaks].data(), peaks);
  // The pairs get their own string because `out` already holds CR LF, which to_crlf would turn
  // into CR CR LF.
  std::string pairs;
  write_peak_pairs(peaks, pairs, first_mz, spectrum);
  out += to_crlf(pairs);
  return 0;
}
