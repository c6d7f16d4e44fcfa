// The peak-list readers of result and library texts.
#include "main/results/reading/peak_list_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/c_locale.h"

namespace {

// The rest of a longer number stays in the text and is what the next read finds.
constexpr std::size_t kNumberTokenLimit = 80;  // characters handed to strtod
// Casting a double of this size to int would be undefined behaviour, hence the test before the
// cast.
constexpr double kMzLimit = 2147483648.0;      // 2^31: an m/z at or above it is beyond int

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_closing(char c) {
  return c == '}' || c == ']' || c == '>' || c == ')' || c == ';';
}

std::size_t next_digit(std::string_view text, std::size_t pos) {
  while (pos < text.size() && !is_digit(text[pos])) ++pos;
  return pos;
}

// The number strtod reads at `pos` in the C locale; `pos` moves behind it (unchanged when none).
bool read_number(std::string_view text, std::size_t& pos, double& value) {
  // A string_view has no terminating NUL, which strtod needs, so the characters are copied and
  // closed here.
  char token[kNumberTokenLimit + 1];
  std::size_t length = std::min(kNumberTokenLimit, text.size() - pos);
  std::memcpy(token, text.data() + pos, length);
  token[length] = '\0';
  char* end = nullptr;
  value = platform::strtod_c(token, &end);
  if (end == token) return false;
  pos += static_cast<std::size_t>(end - token);
  return true;
}

}  // namespace

int parse_peak_pair(std::string_view text, std::size_t& pos, double mass_defect_offset, int& mz,
                    double& abundance, char& flag, double& flag_value) {
  std::size_t at = next_digit(text, pos);
  double mass = 0;
  if (at == text.size() || !read_number(text, at, mass)) return -1;
  // The search starts behind the m/z, fraction included, so in "41.5 999" the 5 is not taken for
  // the abundance.
  at = next_digit(text, at);
  if (at == text.size()) return -1;
  double amount = 0;
  if (!read_number(text, at, amount)) at = text.size();
  flag = 0;
  flag_value = 0;
  // Traced on "43 999 U2.5; 44 10": 43 and 999 are read, U becomes the flag and 2.5 its value, ";"
  // ends the pair, and `pos` is left in front of " 44 10". With several letters the last one is
  // the flag.
  while (at < text.size()) {
    char c = text[at];
    if (is_letter(c)) {
      flag = c;
      ++at;
      double value = 0;
      std::size_t number = at;
      // strtod skips leading blanks, so without this look at the next character the A in "43 999 A
      // 44 10" would take the m/z of the next pair as its value.
      if (number < text.size() &&
          (is_digit(text[number]) || text[number] == '-' || text[number] == '+' ||
           text[number] == '.') &&
          read_number(text, number, value)) {
        flag_value = value;
        at = number;
      }
      continue;
    }
    if (is_closing(c)) {
      ++at;
      break;
    }
    // This digit starts the next pair and must stay unread.
    if (is_digit(c)) break;
    ++at;
  }
  // Numbers beyond what a peak holds: the m/z as an int, the abundance as a float.
  const double shifted = mass + mass_defect_offset;
  const bool held = shifted < kMzLimit && amount <= std::numeric_limits<float>::max();
  // The cast drops the fraction after the offset is added: 41.75 with an offset of 0.25 gives 42,
  // without it 41. A pair that is not held still moves `pos`, so the caller drops it and goes on
  // with the next.
  mz = held ? static_cast<int>(shifted) : 0;
  abundance = amount;
  pos = at;
  return 1;
}

int first_line_number(std::string_view line) {
  std::size_t at = next_digit(line, 0);
  if (at == line.size()) return 0;
  bool negative = at > 0 && line[at - 1] == '-';
  long long value = 0;
  // The limit is tested before the digit is added, so the value ends at 999999999 or below and
  // fits an int: "1234567890123" gives 123456789.
  while (at < line.size() && is_digit(line[at]) && value < 100000000) {
    value = value * 10 + (line[at] - '0');
    ++at;
  }
  return static_cast<int>(negative ? -value : value);
}

void clear_spectrum(MzSpectrum& spectrum, double first_mz) {
  std::memset(&spectrum, 0, sizeof spectrum);
  // The offset keeps the fraction of `first_mz`, while the header field takes its whole part.
  spectrum.mz_offset = first_mz;
  spectrum.first_mz = static_cast<std::int32_t>(first_mz);
}

int peak_list_count(std::string_view line) {
  // A negative count becomes 0 and is then read as an empty list; one that is too large becomes
  // the highest allowed.
  const int count = first_line_number(line);
  if (count >= 0 && count < kMzSpectrumUsedSlots) return count;
  component_read_state().note(kReadBadCount);
  return count < 0 ? 0 : kMzSpectrumUsedSlots - 1;
}

int read_peak_list(LibraryLineReader& lines, double first_mz, MzSpectrum& spectrum,
                   double mass_defect_offset) {
  ComponentReadState& state = component_read_state();
  // Cleared before the first read, so a text that ends at once still leaves an empty spectrum
  // behind.
  clear_spectrum(spectrum, first_mz);
  std::string_view line;
  std::int64_t start = 0;
  if (!lines.next(line, start)) {
    state.note(kReadEndedEarly);
    return 1;
  }
  int count = peak_list_count(line);
  // An empty list takes two more lines from the reader. A line with text among them is noted, but
  // the answer stays 2.
  if (count == 0) {
    for (int i = 0; i < 2; ++i)
      if (lines.next(line, start) && !line.empty()) state.note(kReadEmptyListNotEnded);
    return 2;
  }
  const int base = static_cast<int>(first_mz);
  int accepted = 0;
  // The count is compared between lines, so the pairs of a line are taken together even when they
  // go past it. Pairs that reach no slot do not count.
  while (accepted < count) {
    if (!lines.next(line, start)) {
      state.note(kReadEndedEarly);
      break;
    }
    std::size_t pos = 0;
    int mz = 0;
    double abundance = 0;
    char flag = 0;
    double flag_value = 0;
    while (parse_peak_pair(line, pos, mass_defect_offset, mz, abundance, flag, flag_value) == 1) {
      // With `first_mz` 35, m/z 43 goes to slot 8.
      const int slot = mz - base;
      if (mz <= 0 || abundance < 0 || slot < 0 || slot >= kMzSpectrumUsedSlots) continue;
      float& value = spectrum.abundance[slot];
      // Pairs of the same whole m/z add up: 41.2 with 100 and 41.4 with 50 leave 150 in one slot.
      // The largest abundance is therefore taken from the slot's sum, not from the pair.
      value += static_cast<float>(abundance);
      spectrum.total += static_cast<float>(abundance);
      spectrum.largest = std::max(spectrum.largest, value);
      // A pair of abundance 0 raises this too, whereas update_spectrum_range looks only at slots
      // that are not 0.
      spectrum.highest_slot = std::max(spectrum.highest_slot, slot);
      ++accepted;
    }
  }
  // The search stops at the highest slot, so a spectrum without abundances cannot run past the
  // array.
  int first_slot = 0;
  while (first_slot < spectrum.highest_slot && spectrum.abundance[first_slot] == 0) ++first_slot;
  spectrum.first_mz = base + first_slot;
  spectrum.highest_mz = base + spectrum.highest_slot;
  if (accepted < count) return 1;
  if (!lines.next(line, start)) {
    state.note(kReadEndedEarly);
    return 1;
  }
  if (line.empty()) return 2;
  state.note(kReadNoEmptyLine);
  return 1;
}

void update_spectrum_range(double first_mz, MzSpectrum& spectrum) {
  const int base = static_cast<int>(first_mz);
  int first = -1;
  int last = -1;
  float largest = 0;
  for (int slot = 0; slot < kMzSpectrumUsedSlots; ++slot) {
    if (spectrum.abundance[slot] == 0) continue;
    if (first < 0) first = slot;
    last = slot;
    largest = std::max(largest, spectrum.abundance[slot]);
  }
  // A spectrum without abundances gets `base` as both first and last m/z. With base 35 and slots 8
  // to 20 in use the range is 43 to 55. The total is not recomputed.
  spectrum.first_mz = base + std::max(first, 0);
  spectrum.highest_mz = base + std::max(last, 0);
  spectrum.largest = largest;
  spectrum.highest_slot = std::max(last, 0);
  spectrum.mz_offset = first_mz;
}
