// Parsing a component record of the .ELU file for the ranking.
#include "main/engine/results/ranked_component.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "main/engine/support/tagged_lines.h"

namespace {

// Turns the text of one component into a RankedComponent in three stages. The tagged line supplies
// the scalar fields and the model ions, the peak text adds the spectrum, and a final step sorts
// the peaks, removes repeats and finds the largest model ion abundance. That last step needs both
// the ions and the peaks, so it must run after the other two. Ions and peaks are appended, never
// cleared, so parsing has to start from a fresh component.
void parse_scan_range(std::string_view line, RankedComponent& c) {
  std::optional<std::string_view> field = tag_value(line, "FR");
  if (!field) return;
  const std::string value(*field);
  char* end = nullptr;
  c.first_scan = static_cast<std::int32_t>(std::strtol(value.c_str(), &end, 10));
  // "120-135" gives 120 and 135; without the dash last_scan keeps the value it had.
  if (*end == '-') c.last_scan = static_cast<std::int32_t>(std::strtol(end + 1, nullptr, 10));
}

// "|MP2-MODN:91(%80.0)-105": the digit before "-MOD" counts the models; "|MPTIC..." is a TIC model.
void parse_model_text(std::string_view line, RankedComponent& c) {
  std::optional<std::string_view> value = tag_value(line, "MP");
  if (!value) return;
  c.tic_model = value->starts_with("TIC");
  std::size_t mod = value->find("-MOD");
  // The test for mod > 0 protects the look at the character before "-MOD"; without a digit there
  // model_count is left as it was.
  if (mod != std::string_view::npos && mod > 0 &&
      std::isdigit(static_cast<unsigned char>((*value)[mod - 1])))
    c.model_count = (*value)[mod - 1] - '0';
}

// "|MO2: 91 65": the ion count, a colon and the ions.
void parse_model_ions(std::string_view line, RankedComponent& c) {
  std::optional<std::string_view> field = tag_value(line, "MO");
  if (!field) return;
  const std::string value(*field);
  char* next = nullptr;
  long count = std::strtol(value.c_str(), &next, 10);
  // A negative count reads no ions and a large one stops at the limit.
  count = std::clamp(count, 0L, static_cast<long>(kMaxRankedModelIons));
  if (*next == ':') ++next;
  for (long i = 0; i < count; ++i) {
    char* end = nullptr;
    long ion = std::strtol(next, &end, 10);
    // strtol leaves `end` at its start when no number follows, so a list shorter than its count
    // ends here.
    if (end == next) break;
    c.model_ions.push_back(static_cast<std::int32_t>(ion));
    next = end;
  }
}

}  // namespace

void parse_component_line(std::string_view line, RankedComponent& c) {
  c.number = tag_int(line, "CN");
  c.noise_percent = tag_number(line, "MN");
  parse_scan_range(line, c);
  c.signal_to_noise = tag_number(line, "SN");
  c.clean_fraction = tag_number(line, "FG");
  c.clean_share = tag_number(line, "TN");
  c.scaled_area = tag_number(line, "XN");
  c.profile_area = tag_number(line, "IS");
  parse_model_ions(line, c);
  parse_model_text(line, c);
  c.retention_time = tag_number(line, "RT");
}

// A result below `wanted` means that the text ran out of peaks. On -1 the peaks stored before the
// unreadable one stay in the component.
int parse_peak_text(std::string_view text, int wanted, int mz_limit, RankedComponent& c) {
  int read = 0;
  std::size_t at = 0;
  while (read < wanted) {
    std::size_t open = text.find('(', at);
    if (open == std::string_view::npos) break;
    std::size_t close = text.find(')', open);
    if (close == std::string_view::npos) return -1;
    // The copy gives strtoll a terminated string and leaves out the closing parenthesis, so a peak
    // without a note ends in NUL.
    const std::string peak(text.substr(open + 1, close - open - 1));  // "91,999 " or "92,80 N0.2"
    char* end = nullptr;
    long long mz = std::strtoll(peak.c_str(), &end, 10);
    if (end == peak.c_str() || *end != ',') return -1;
    const char* abundance_text = end + 1;
    long long abundance = std::strtoll(abundance_text, &end, 10);
    if (end == abundance_text || mz < 1 || abundance < 0 || abundance > INT_MAX) return -1;
    while (*end == ' ' || std::isdigit(static_cast<unsigned char>(*end))) ++end;
    // For "92,80 N0.2" the scan skips the space and stops at N, so the peak is flagged; for
    // "91,999 " it reaches NUL.
    const char note = *end;  // NUL for a clean peak: its closing parenthesis was cut off
    // Counted before the filter below, so peaks that are left out still count toward `wanted`.
    ++read;
    at = close + 1;
    // Since mz_limit is an int, this test also keeps the m/z within 32 bits for the cast below.
    if (note == 'U' || mz >= mz_limit) continue;
    c.peaks.push_back(
        {static_cast<std::int32_t>(mz), static_cast<std::int32_t>(abundance), note != '\0'});
  }
  return read;
}

void finish_peak_list(RankedComponent& c) {
  // Stability matters: equal m/z stay in reading order, so the overwrite below keeps the last one.
  // Peaks (91,500) and then (91,700) leave 700.
  std::stable_sort(c.peaks.begin(), c.peaks.end(),
                   [](const RankedPeak& a, const RankedPeak& b) { return a.mz < b.mz; });
  std::vector<RankedPeak> unique;
  unique.reserve(c.peaks.size());
  for (const RankedPeak& peak : c.peaks) {
    if (!unique.empty() && unique.back().mz == peak.mz)
      unique.back() = peak;
    else
      unique.push_back(peak);
  }
  c.peaks = std::move(unique);
  c.largest_model_abundance = 0;
  // Flagged peaks count here too, while a model ion without a stored peak adds nothing; with none
  // stored the value stays 0.
  for (const RankedPeak& peak : c.peaks) {
    bool model_ion =
        std::find(c.model_ions.begin(), c.model_ions.end(), peak.mz) != c.model_ions.end();
    if (model_ion)
      c.largest_model_abundance = std::max<double>(c.largest_model_abundance, peak.abundance);
  }
}
