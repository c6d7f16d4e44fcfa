// Reading and writing the MSP text of a search library.
#include "outside/search/spectra_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ascii_text.h"
#include "platform/c_locale.h"

namespace vornms {
namespace {

// Turns MSP or library-line text into spectra and spectra back into MSP text. parse_spectra_text
// walks the lines with two flags, one for an open record and one for its peak block, and gathers
// the peak numbers of a record in one flat list. When the record closes, finish_peaks pairs,
// rounds, sorts and merges that list, so a pair split over two lines still comes together.
// spectra_text writes keys the parser knows, so its output reads back.
constexpr double kLargestAbundance = std::numeric_limits<std::int32_t>::max();

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == ';' || c == ',' || c == '(' || c == ')' || c == '\r';
}

// The CAS number with its hyphens left out; 0 when the text holds no digits or overflows.
std::int32_t cas_number(std::string_view text) {
  std::int64_t value = 0;
  for (char c : text) {
    if (is_digit(c)) {
      value = value * 10 + (c - '0');
      // Tested after each digit, so the 64-bit value cannot overflow however long the digit run
      // is.
      if (value > std::numeric_limits<std::int32_t>::max()) return 0;
    } else if (c != '-') {
      // Other text ends the number: "50-00-0 x" gives 50000.
      break;
    }
  }
  return static_cast<std::int32_t>(value);
}

// Adds the numbers of one peak line to `numbers`.
void read_numbers(std::string_view line, std::vector<double>& numbers) {
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && is_separator(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !is_separator(line[end])) ++end;
    // The test is on the first character, so ".5" and "-3" are skipped as words, while "2.5e+06"
    // is read whole.
    if (end > at && is_digit(line[at])) {
      std::string word(line.substr(at, end - at));
      numbers.push_back(platform::strtod_c(word.c_str(), nullptr));
    }
    at = end;
  }
}

void finish_peaks(const std::vector<double>& numbers, LibrarySpectrum& spectrum) {
  // Even places hold masses and odd ones abundances; a last number without a partner is dropped.
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
    double mass = std::round(numbers[i]);
    double abundance = std::round(std::min(numbers[i + 1], kLargestAbundance));
    // Both values are checked after rounding and before the casts: an abundance of 0.5 rounds to 1
    // and stays, and a mass of 3000000000 is dropped before it could overflow the integer.
    if (!(mass >= 1) || mass > kLargestLibraryMz || !(abundance >= 1)) continue;
    spectrum.peaks.push_back(
        {static_cast<std::int32_t>(mass), static_cast<std::int32_t>(abundance)});
  }
  // Brings equal m/z side by side, which the merge below needs, as it compares with the last
  // merged peak alone.
  std::stable_sort(spectrum.peaks.begin(), spectrum.peaks.end(),
                   [](const LibraryPeak& a, const LibraryPeak& b) { return a.mz < b.mz; });
  std::vector<LibraryPeak> merged;
  for (const LibraryPeak& peak : spectrum.peaks) {
    if (!merged.empty() && merged.back().mz == peak.mz)
      merged.back().abundance = static_cast<std::int32_t>(
          std::min<std::int64_t>(std::int64_t(merged.back().abundance) + peak.abundance,
                                 std::numeric_limits<std::int32_t>::max()));
    else
      merged.push_back(peak);
  }
  spectrum.peaks = std::move(merged);
}

}  // namespace

std::vector<LibrarySpectrum> parse_spectra_text(std::string_view text) {
  std::vector<LibrarySpectrum> spectra;
  LibrarySpectrum spectrum;
  std::vector<double> numbers;
  bool open = false;
  bool in_peaks = false;
  auto finish = [&] {
    if (open) {
      finish_peaks(numbers, spectrum);
      spectra.push_back(std::move(spectrum));
    }
    spectrum = LibrarySpectrum();
    numbers.clear();
    open = in_peaks = false;
  };
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) {
      // A blank line ends the peaks but not the record, which stays open for keys until the next
      // name or the end of the text.
      in_peaks = false;
      continue;
    }
    std::size_t colon = line.find(':');
    std::string_view key = colon == std::string_view::npos ? line : trim(line.substr(0, colon));
    std::string_view value = colon == std::string_view::npos ? "" : trim(line.substr(colon + 1));
    // Looked for ahead of the peak lines, so a new record starts even without a blank line before
    // it.
    if (colon != std::string_view::npos && platform::iequals(key, "name")) {
      finish();
      spectrum.name = value;
      open = true;
    } else if (!open) {
      continue;
    } else if (in_peaks) {
      read_numbers(line, numbers);
    } else if (colon == std::string_view::npos) {
      continue;
    } else if (platform::iequals(key, "cas#") || platform::iequals(key, "casno")) {
      spectrum.cas = cas_number(value);
    } else if (platform::iequals(key, "formula") || platform::iequals(key, "form")) {
      spectrum.formula = value;
    } else if (platform::iequals(key, "num peaks")) {
      // The stated count is not used; the lines that follow decide how many peaks there are.
      in_peaks = true;
    }
  }
  finish();
  return spectra;
}

std::string spectra_text(const std::vector<LibrarySpectrum>& spectra) {
  std::string text;
  for (const LibrarySpectrum& spectrum : spectra) {
    text += "Name: " + spectrum.name + "\r\n";
    if (spectrum.cas > 0) {
      std::string digits = std::to_string(spectrum.cas);
      // 50000 becomes "50", "00" and "0", joined as 50-00-0; three digits or fewer go out without
      // hyphens.
      if (digits.size() > 3)
        digits = digits.substr(0, digits.size() - 3) + "-" + digits.substr(digits.size() - 3, 2) +
                 "-" + digits.substr(digits.size() - 1);
      text += "CAS#: " + digits + "\r\n";
    }
    if (!spectrum.formula.empty()) text += "Formula: " + spectrum.formula + "\r\n";
    text += "Num Peaks: " + std::to_string(spectrum.peaks.size()) + "\r\n";
    for (const LibraryPeak& peak : spectrum.peaks)
      text += std::to_string(peak.mz) + " " + std::to_string(peak.abundance) + "\r\n";
    text += "\r\n";
  }
  return text;
}

}  // namespace vornms
