// Component records parsed from their NAME line's tags, the profile and the peak block.
#include "jobs/services/elu_record_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "jobs/services/library_line_reader.h"
#include "platform/c_locale.h"

namespace brenix {

namespace {

constexpr int kPeaksPerLine = 5;          // pairs on each line of the peak block
constexpr int kProfilePerLine = 5;        // values on each line of the profile
constexpr std::size_t kPeakCountAt = 11;  // where the number of "NUM PEAKS: n" starts

// The buffer must hold length + 1 bytes, since the NUL goes behind the copied characters. Longer
// text is cut without notice.
void copy_text(char* out, std::size_t length, std::string_view value) {
  const std::size_t n = std::min(length, value.size());
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
}

// The view is copied to get the terminated text strtol needs. Text without a leading number gives
// 0, the same value as a missing field.
std::int32_t to_int(std::string_view text) {
  return static_cast<std::int32_t>(std::strtol(std::string(text).c_str(), nullptr, 10));
}

double to_real(std::string_view text) {
  return platform::atof_c(std::string(text).c_str());
}

// Sets the field of one piece of the NAME line ("SC12", "MP3:57-71"); other pieces are ignored.
void read_tag(std::string_view piece, EluSpectrum& s) {
  // A piece shorter than its two-letter tag, such as the empty one between two bars, is passed
  // over.
  if (piece.size() < 2) return;
  const std::string_view tag = piece.substr(0, 2);
  const std::string_view value = piece.substr(2);
  if (tag == "AM")
    s.amount = to_int(value);
  else if (tag == "CN")
    s.component = to_int(value);
  else if (tag == "CL")
    copy_text(s.class_text, kEluFieldTextLength, value);
  else if (tag == "FG")
    s.fg = to_real(value);
  else if (tag == "FR") {
    const std::string text(value);
    char* behind = nullptr;
    s.first_scan = static_cast<std::int32_t>(std::strtol(text.c_str(), &behind, 10));
    // Without a hyphen behind the first number, last_scan keeps its zero. For "FR100-112" strtol
    // stops at the hyphen, giving 100 and then 112.
    if (*behind == '-')
      s.last_scan = static_cast<std::int32_t>(std::strtol(behind + 1, nullptr, 10));
  } else if (tag == "MN")
    copy_text(s.mn, kEluFieldTextLength, value);
  else if (tag == "MO") {
    copy_text(s.model_order_text, kEluModelOrderTextLength, value);
    // The number is read from the stored text, after the cut to four characters, so the two fields
    // agree: "12345" is kept as "1234" and gives 1234.
    s.model_order = to_int(s.model_order_text);
  } else if (tag == "MP")
    copy_text(s.model_peaks, kEluModelPeakTextLength, value);
  else if (tag == "PC")
    copy_text(s.purity, kEluFieldTextLength, value);
  else if (tag == "RA")
    copy_text(s.relative_amount, kEluFieldTextLength, value);
  else if (tag == "RI")
    s.retention_index = to_real(value);
  else if (tag == "RT")
    s.retention_time = to_real(value);
  else if (tag == "SC")
    s.scan = to_int(value);
  else if (tag == "SN")
    s.signal_to_noise = to_real(value);
  else if (tag == "TA")
    s.tailing = to_real(value);
  else if (tag == "TR")
    s.tr = to_real(value);
  else if (tag == "WD")
    copy_text(s.width, kEluFieldTextLength, value);
  else if (tag == "XN")
    s.xn = to_real(value);
}

void read_name_line(std::string_view line, EluSpectrum& s) {
  while (!line.empty()) {
    // Line ends split pieces as well as bars do, so a trailing carriage return does not end up in
    // the last field's text. The leading "NAME: " becomes a piece with the unknown tag "NA" and is
    // ignored.
    const std::size_t end = line.find_first_of("|\r\n");
    read_tag(line.substr(0, end), s);
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
}

// Up to five whole numbers of a profile line, while the record has room and values are expected.
void read_profile_line(const std::string& line, int expected, int& count, EluSpectrum& s) {
  const char* at = line.c_str();
  for (int n = 0; n < kProfilePerLine && count < expected; ++n) {
    char* end = nullptr;
    const long value = std::strtol(at, &end, 10);
    // strtol leaves the end at the start when it finds no number, which ends a short or blank line
    // without counting a value.
    if (end == at) break;
    // Values beyond the capacity are counted but not stored, so the count still follows the file
    // and reaches the expected number.
    if (count < kEluProfileCapacity) s.profile[count] = static_cast<double>(value);
    ++count;
    at = end;
  }
}

// One pair "(m,a )" or "(m,a Xv)" from `at`, which moves behind it; false when malformed.
bool read_peak(const char*& at, std::int32_t& mz, std::int32_t& abundance, char& flag,
               double& flag_value) {
  while (*at == ' ' || *at == '\t') ++at;
  // The pointer is moved on success and on some failures, so after false it must not be used to go
  // on reading the line.
  if (*at != '(') return false;
  char* end = nullptr;
  mz = static_cast<std::int32_t>(std::strtol(at + 1, &end, 10));
  if (end == at + 1 || *end != ',') return false;
  const char* number = end + 1;
  abundance = static_cast<std::int32_t>(std::strtol(number, &end, 10));
  // The blank behind the abundance is required even without a note, as in "(57,999 )".
  if (end == number || *end != ' ') return false;
  at = end;
  while (*at == ' ') ++at;
  flag = '\0';
  flag_value = 0;
  // Anything but the closing bracket here is a one-character note followed by its number: "(57,999
  // R1.5)" gives flag R and value 1.5. A note without a number makes the pair malformed.
  if (*at != ')') {
    if (*at == '\0') return false;
    flag = *at++;
    flag_value = platform::strtod_c(at, &end);
    if (end == at) return false;
    at = end;
  }
  if (*at != ')') return false;
  ++at;
  return true;
}

// The (count + 4) / 5 lines of the peak block; the first kEluPeakCapacity pairs are kept.
bool read_peaks(LibraryLineReader& reader, int count, EluSpectrum& s) {
  std::string_view line;
  std::int64_t start = 0;
  int read = 0;
  while (read < count) {
    if (!reader.next(line, start)) return false;
    const std::string text(line);
    const char* at = text.c_str();
    for (int n = 0; n < kPeaksPerLine && read < count; ++n, ++read) {
      std::int32_t mz = 0, abundance = 0;
      char flag = '\0';
      double flag_value = 0;
      if (!read_peak(at, mz, abundance, flag, flag_value)) return false;
      // A pair beyond the capacity is still parsed, so a malformed one fails the record and the
      // following lines stay in step. With 803 peaks, 161 lines are read and the last three pairs
      // are dropped.
      if (read >= kEluPeakCapacity) continue;
      s.mz[read] = mz;
      s.abundance[read] = abundance;
      s.peak_flags[read] = flag;
      s.peak_flag_values[read] = flag_value;
    }
  }
  // The stated count may exceed the capacity or be negative. It is limited here so that later
  // loops over the arrays stay inside them; a negative count reads no lines and becomes 0.
  s.peak_count = std::clamp(count, 0, kEluPeakCapacity);
  return true;
}

}  // namespace

bool ReadEluSpectrum(std::istream& in, EluSpectrum* spectrum) {
  if (spectrum == nullptr) return false;
  EluSpectrum& s = *spectrum;
  s = EluSpectrum{};
  LibraryLineReader reader(in);
  std::string_view line;
  std::int64_t start = 0;
  bool named = false;
  while (!named && reader.next(line, start)) named = line.starts_with("NA");
  if (!named) return false;
  read_name_line(line, s);
  int expected = 0;
  int profile_count = 0;
  while (reader.next(line, start)) {
    // A second NAME line means this record had no peak block. That line has already been taken
    // from the reader, and the fields parsed so far stay in the spectrum.
    if (line.starts_with("NA")) return false;
    if (line.starts_with("RE")) {
      s.has_profile = 1;
      // The profile has one value per scan, both ends included: scans 100 to 112 give 13 values on
      // lines of 5, 5 and 3. This depends on the NAME line having been parsed first.
      expected = s.last_scan - s.first_scan + 1;
    } else if (line.starts_with("NU")) {
      // A line too short to hold a count is skipped, and the search for the peak block goes on.
      if (line.size() <= kPeakCountAt) continue;
      // The same reader is handed over, so the peak lines are taken from directly behind this one.
      return read_peaks(reader, to_int(line.substr(kPeakCountAt)), s);
    } else if (s.has_profile) {
      // Other lines count as profile values once an "RE" line has come; before that they are
      // ignored.
      read_profile_line(std::string(line), expected, profile_count, s);
    }
  }
  return false;
}

}  // namespace brenix
