// The peak block of library record texts.
#include "jobs/services/lib_record_peaks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "jobs/services/peak_numbers.h"
#include "platform/c_locale.h"

namespace brenix {

namespace {

constexpr int kPairsPerLine = 5;
constexpr std::size_t kMaxNoteNumber = 63;  // characters of a note value taken for reading
constexpr std::int64_t kLargestWhole32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLargestMz = std::numeric_limits<std::uint16_t>::max();  // the m/z field
constexpr std::int64_t kLargestWhole64 = std::numeric_limits<std::int64_t>::max();

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_closing_bracket(char c) {
  return c == '}' || c == ']' || c == '>' || c == ')';
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The digit run at `pos` as a whole number, held at `largest` so that a long run cannot overflow;
// `pos` moves behind the run.
std::int64_t read_digit_run(std::string_view text, std::size_t& pos, std::int64_t largest) {
  std::int64_t value = 0;
  for (; pos < text.size() && is_digit(text[pos]); ++pos) {
    int digit = text[pos] - '0';
    value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
  }
  return value;
}

std::size_t next_digit(std::string_view text, std::size_t pos) {
  while (pos < text.size() && !is_digit(text[pos])) ++pos;
  return pos;
}

// Whether a number starts at `pos`: a digit, or a sign or point with a digit behind it.
bool number_starts(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return false;
  if (is_digit(text[pos])) return true;
  char c = text[pos];
  if (c != '-' && c != '+' && c != '.') return false;
  std::size_t next = pos + 1;
  if (c != '.' && next < text.size() && text[next] == '.') ++next;
  return next < text.size() && is_digit(text[next]);
}

// The note number at `pos`, read from a bounded copy (the view need not end in a zero byte);
// `pos` moves behind it.
double read_note_number(std::string_view text, std::size_t& pos) {
  std::string number(text.substr(pos, kMaxNoteNumber));
  char* end = nullptr;
  double value = platform::strtod_c(number.c_str(), &end);
  std::size_t used = static_cast<std::size_t>(end - number.c_str());
  pos += used > 0 ? used : 1;
  return value;
}

// A whole abundance as the pairs print it; beyond 32 bits it is written whole rather than cut.
long long whole_abundance(double abundance) {
  if (std::isnan(abundance)) return 0;
  constexpr double kLow = -9.2e18;  // inside the 64-bit range
  constexpr double kHigh = 9.2e18;
  return static_cast<long long>(std::clamp(abundance, kLow, kHigh));
}

void close_pair_line(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  text += '\n';
}

}  // namespace

std::ptrdiff_t FindPeakBlock(std::string_view text) {
  for (std::size_t feed = text.find('\n'); feed != std::string_view::npos;) {
    std::size_t start = feed + 1;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) break;
    std::string_view line = text.substr(start, end + 1 - start);
    if (line.size() >= kPeakBlockKeyword.size() &&
        std::equal(kPeakBlockKeyword.begin(), kPeakBlockKeyword.end(), line.begin(),
                   [](char a, char b) { return a == upper(b); }))
      return static_cast<std::ptrdiff_t>(start);
    feed = end;
  }
  return -1;
}

int ReadPeakCount(std::string_view text, std::size_t& pos) {
  pos = std::min(pos, text.size());
  std::size_t end = std::min(text.find('\n', pos), text.size());
  std::string_view line = text.substr(pos, end - pos);
  pos = end < text.size() ? end + 1 : end;
  std::size_t digit = next_digit(line, 0);
  if (digit == line.size()) return -1;
  return static_cast<int>(read_digit_run(line, digit, kLargestWhole32));
}

bool ParsePeak(std::string_view text, std::size_t& pos, std::uint16_t& mz, double& abundance,
               char& note, double& note_value, bool& is_peak) {
  std::int64_t mass = 0;
  std::int64_t amount = 0;
  if (!next_peak_number(text, pos, kLargestMz, mass) ||
      !next_peak_number(text, pos, kLargestWhole64, amount))
    return false;
  char letter = 0;
  double value = 0;
  while (pos < text.size()) {
    char c = text[pos];
    if (is_letter(c)) {
      letter = c;
      ++pos;
      if (number_starts(text, pos)) value = read_note_number(text, pos);
      break;
    }
    if (is_closing_bracket(c)) {
      ++pos;
      break;
    }
    if (is_digit(c)) break;
    ++pos;
  }
  is_peak = is_peak_pair(mass, amount);
  mz = static_cast<std::uint16_t>(std::max<std::int64_t>(mass, 0));
  abundance = static_cast<double>(amount);
  note = letter;
  note_value = value;
  return true;
}

int ReadPeakList(std::string_view text, PeakList* list) {
  if (list == nullptr) return 0;
  list->count = 0;
  std::ptrdiff_t block = FindPeakBlock(text);
  if (block < 0) return 0;
  std::size_t pos = static_cast<std::size_t>(block);
  int count = std::min(ReadPeakCount(text, pos), kMaxRecordPeaks);
  int read = 0;
  int kept = 0;
  bool is_peak = false;
  // A pair that is no peak counts as read; the next pair takes its place in the list.
  for (; read < count && ParsePeak(text, pos, list->mz[kept], list->abundance[kept],
                                   list->note[kept], list->note_value[kept], is_peak);
       ++read)
    if (is_peak) ++kept;
  list->count = kept;
  return kept;
}

std::string FormatPeakNote(char letter, double value) {
  if (letter == 0) return {};
  if (value == 0) return platform::format_c("%c0", letter);
  if (value < 1) return platform::format_c("%c%.1f", letter, value);
  return platform::format_c("%c%f", letter, value);
}

int WritePeakBlock(std::string& text, PeakList* list, bool write_notes, bool keep_annotated) {
  std::ptrdiff_t block = FindPeakBlock(text);
  if (block >= 0) text.resize(static_cast<std::size_t>(block));
  if (!text.empty() && text.back() != '\n') text += '\n';
  int given = list == nullptr ? 0 : std::clamp<int>(list->count, 0, kMaxRecordPeaks);
  std::string pairs;
  int written = 0;
  for (int i = 0; i < given; ++i) {
    std::string note = FormatPeakNote(list->note[i], list->note_value[i]);
    if (!note.empty() && !keep_annotated) continue;
    if (written > 0 && written % kPairsPerLine == 0) close_pair_line(pairs);
    int mz = list->mz[i];
    long long amount = whole_abundance(list->abundance[i]);
    if (!note.empty() && write_notes)
      pairs += platform::format_c("(%d, %lld %s) ", mz, amount, note.c_str());
    else
      pairs += platform::format_c("(%d %lld) ", mz, amount);
    // The list keeps the pairs written, in their order.
    list->mz[written] = list->mz[i];
    list->abundance[written] = list->abundance[i];
    list->note[written] = list->note[i];
    list->note_value[written] = list->note_value[i];
    ++written;
  }
  if (written > 0) close_pair_line(pairs);
  text += platform::format_c("%.*s:%d\n", static_cast<int>(kPeakBlockKeyword.size()),
                             kPeakBlockKeyword.data(), written);
  text += pairs;
  if (list != nullptr) list->count = written;
  return written;
}

}  // namespace brenix
