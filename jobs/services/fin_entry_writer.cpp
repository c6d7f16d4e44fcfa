// Choosing a component's hits and writing its block: component line, hits with their library
// spectra, and the component record.
#include "jobs/services/fin_entry_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/services/search_connection.h"
#include "jobs/services/search_library.h"
#include "platform/c_locale.h"

namespace brenix {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kBlockMark[] = "************************";  // opens a component block
constexpr int kMaxModelPeaks = 5;     // m/z values of a model-peak text that are read
constexpr int kPeaksPerLine = 5;      // pairs on each line of a spectrum
constexpr int kMaxScore = 99;         // FM, FR and PR are capped here
constexpr char kEpaPrefix[] = "EPA";  // marks a negative CAS number as an EPA number

using platform::format_c;

// The hits the caller reads: the stated count within both capacities, 0 when negative.
int listed_hits(const HitList& list) {
  const int capacity = std::min({list.reference_capacity, list.score_capacity, kVornHitCapacity});
  // A negative capacity is raised to 0 because clamp needs an upper bound that is not below the
  // lower one.
  return std::clamp(list.hit_count, 0, std::max(capacity, 0));
}

// Indexes into the hit list, in the order they are written. The mode decides what n means: a
// number of hits, or a bound that the match factor or the probability must exceed. An unknown mode
// chooses nothing, which makes WriteFinEntry write no block.
std::vector<int> choose_hits(const VornCommandBlock& block, int hit_mode, int n) {
  if (hit_mode != kHitModeCount && hit_mode != kHitModeMatch && hit_mode != kHitModeProbability)
    return {};
  const HitList& list = *block.hit_list;
  const int count = listed_hits(list);
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  const bool by_second = block.options != nullptr && block.options->rank_by_second != 0;
  const std::int32_t* factor = by_second ? list.second_factor : list.first_factor;
  // Just the probability mode sorts. The other two keep the list's own order, and the stable sort
  // keeps that order among equal probabilities.
  if (hit_mode == kHitModeProbability)
    std::stable_sort(order.begin(), order.end(),
                     [&list](int a, int b) { return list.probability[a] > list.probability[b]; });
  std::vector<int> taken;
  std::vector<std::int32_t> cas_taken;
  for (int hit : order) {
    if (hit_mode == kHitModeCount && static_cast<int>(taken.size()) >= n) break;
    // The walk ends at the first hit that does not exceed n, and later hits are not looked at even
    // if their factor is larger. The bound applies to the raw value, before the division by 10
    // done for printing: with n = 700, a factor of 701 passes and is written as 70, while 700 ends
    // the list.
    if (hit_mode == kHitModeMatch && factor[hit] <= n) break;
    if (hit_mode == kHitModeProbability && list.probability[hit] <= n) break;
    // Of several hits with the same CAS number the first in the order is kept. A skipped one does
    // not use up a place in the count mode, so n distinct numbers are still reached when the list
    // has them.
    if (std::find(cas_taken.begin(), cas_taken.end(), list.cas[hit]) != cas_taken.end()) continue;
    cas_taken.push_back(list.cas[hit]);
    taken.push_back(hit);
  }
  return taken;
}

// A fixed-size text field that may lack its NUL.
std::string field_text(const char* field, std::size_t size) {
  // strnlen stops at the field's end when no NUL comes, so the bytes behind the field are not
  // read.
  return std::string(field, strnlen(field, size));
}

int score(std::int32_t value, int half, int unit) {
  // Adding half a unit before the whole-number division rounds to the nearest: 874 with half 5 and
  // unit 10 gives 87, and 875 gives 88. A factor of 996 would round to 100 and is capped at 99.
  return std::min((value + half) / unit, kMaxScore);
}

void write_component_line(std::ostream& out, const EluSpectrum& s, int hits, int compared) {
  out << format_c("|SC%d|RT%.4f|MP%s|PC%s%%|MA999|CN%d", s.scan, s.retention_time,
                  ModelPeakSummary(s.model_peaks).c_str(), s.purity, s.component);
  // Index, class and model order are optional in this line and appear just when the record had
  // them, since the parser leaves missing fields at 0 or empty.
  if (s.retention_index > 0) out << format_c("|RI%.1f", s.retention_index);
  if (s.class_text[0] != '\0') out << "|CL" << s.class_text;
  out << format_c("|MN%s%%|MX%d|TO|NH%d|AM%d|SN%.0f|WD%s|TA%.1f|RA%s%%|Nh%d|IL%d|FG%.3f|XN%.0f",
                  s.mn, s.amount, hits, s.amount, s.signal_to_noise, s.width, s.tailing,
                  s.relative_amount, hits, compared, s.fg, s.xn);
  if (s.model_order > 0) out << "|MO" << s.model_order_text << '%';
  out << kLineEnd;
}

// Fetches one hit and writes it; false when the fetch fails.
bool write_hit(std::ostream& out, VornCommandBlock& block, int hit) {
  const HitList& list = *block.hit_list;
  const VornHitReference& reference = list.references[hit];
  // The request goes through the shared command block: the entry and library of the wanted hit
  // must be set before the command is sent, and each call overwrites those of the previous hit.
  block.hit_entry = reference.entry;
  std::memcpy(&block.hit_library, &reference.library_number, sizeof block.hit_library);
  block.hit_library_upper = 0;
  // Nothing has been written for this hit yet, so a failed fetch leaves no partial hit in the
  // output. The record and the spectrum are read after the fetch has succeeded.
  if (SendSearchCommand(kVornFetchHit, &block) != kVornOk) return false;
  const VornHitRecord& record = *block.hit_record;
  // The fetched record's CAS number is preferred, with the hit list's number as the fallback when
  // the record has 0. A negative number keeps its sign behind the prefix, so -123 is written as
  // "|CAEPA-123".
  const std::int32_t cas = record.cas != 0 ? record.cas : list.cas[hit];
  out << (cas < 0 ? format_c("|CA%s%d", kEpaPrefix, cas) : format_c("|CA%d", cas));
  char name[kVornNameLength];
  const std::string original = field_text(record.name, sizeof record.name);
  // NormalizeCompoundName works in place on a character buffer, so the name is copied and the
  // fetched record stays unchanged.
  std::memcpy(name, original.c_str(), original.size() + 1);
  NormalizeCompoundName(name, sizeof name);
  out << "|FO" << field_text(record.formula, sizeof record.formula) << "|NA>" << name << kLineEnd;
  out << format_c("|CO|LI%d|FM%d|FR%d|PR%d", record.entry, score(list.first_factor[hit], 5, 10),
                  score(list.second_factor[hit], 5, 10), score(list.probability[hit], 50, 100))
      << kLineEnd << kLineEnd;
  out << "LIBRARY SPECTRUM" << kLineEnd
      << format_c("NAME: Library Entry #%d <%s>", record.entry,
                  ListedLibraryName(block, reference.library_position).c_str())
      << kLineEnd;
  const VornSpectrum& spectrum = *block.hit_spectrum;
  const int peaks = std::clamp(spectrum.peak_count, 0, kVornMaxPeaks);
  out << "NUM PEAKS: " << peaks;
  for (int i = 0; i < peaks; ++i) {
    // The break comes before each group of five, including the first, because the count line above
    // was left open. With no peaks, that line stands alone.
    if (i % kPeaksPerLine == 0) out << kLineEnd;
    out << format_c("(%3d %3d) ", spectrum.mz[i], spectrum.abundance[i]);
  }
  out << kLineEnd << kLineEnd;
  return true;
}

// Writes the component in the form ReadEluSpectrum parses: the tagged NAME line, the optional "RE"
// profile, and the peak block with five pairs on a line. A change to the tags or the pair layout
// has to be made in both places.
void write_component_record(std::ostream& out, const EluSpectrum& s) {
  out << "EXTRACTED SPECTRUM" << kLineEnd;
  out << format_c(
      "NAME: |SC%d|CN%d|MP%s|AM%d|PC%s|SN%.0f|WD%s|TA%.1f|TR%.1f|FR%d-%d|RT%.4f|MN%s|RA%s", s.scan,
      s.component, s.model_peaks, s.amount, s.purity, s.signal_to_noise, s.width, s.tailing, s.tr,
      s.first_scan, s.last_scan, s.retention_time, s.mn, s.relative_amount);
  if (s.retention_index > 0) out << format_c("|RI%.1f", s.retention_index);
  if (s.class_text[0] != '\0') out << "|CL" << s.class_text;
  out << kLineEnd;
  if (s.has_profile) {
    out << "RE" << kLineEnd;
    // The scan range can be wider than the profile array, so at most kEluProfileCapacity values
    // are written: scans 1 to 250 give 100.
    const int values = std::clamp(s.last_scan - s.first_scan + 1, 0, kEluProfileCapacity);
    for (int i = 0; i < values; ++i) {
      if (i > 0 && i % kPeaksPerLine == 0) out << kLineEnd;
      out << format_c("%.0f ", s.profile[i]);
    }
    out << kLineEnd;
  }
  const int peaks = std::clamp(s.peak_count, 0, kEluPeakCapacity);
  out << "NUM PEAKS: " << peaks << kLineEnd;
  for (int i = 0; i < peaks; ++i) {
    // The count line is already closed here, unlike in write_hit, so no break comes before the
    // first pair.
    if (i > 0 && i % kPeaksPerLine == 0) out << kLineEnd;
    if (s.peak_flags[i] != '\0')
      out << format_c("(%d,%d %c%.1f)", s.mz[i], s.abundance[i], s.peak_flags[i],
                      s.peak_flag_values[i]);
    else
      out << format_c("(%d,%d )", s.mz[i], s.abundance[i]);
  }
  out << kLineEnd << kLineEnd;
}

}  // namespace

std::string ModelPeakSummary(const char* model_peaks) {
  const std::string_view text(model_peaks);
  // A text that starts with "TIC" has no list of m/z values to summarise, so it is answered before
  // the count is read.
  if (text.starts_with("TIC")) return "TIC";
  const long count = std::strtol(model_peaks, nullptr, 10);
  const std::size_t colon = text.find(':');
  if (count <= 0 || colon == std::string_view::npos) return {};
  // The m/z values follow the colon, each further one behind a "-".
  std::vector<long> mz;
  const char* at = model_peaks + colon + 1;
  // The loop ends at the stated count, at five values, or when no further hyphen follows,
  // whichever comes first. A text that states more values than it lists therefore gives those it
  // has.
  while (at != nullptr && static_cast<long>(mz.size()) < std::min<long>(count, kMaxModelPeaks)) {
    char* end = nullptr;
    const long value = std::strtol(at, &end, 10);
    if (end == at) break;
    mz.push_back(value);
    at = std::strchr(end, '-');
    if (at != nullptr) ++at;
  }
  if (mz.empty()) return {};
  // The first value stands before the unit and the others in brackets: "3:57-71-85" becomes "57
  // m/z (71 85)", and "1:57" becomes "57 m/z".
  std::string summary = format_c("%ld m/z", mz[0]);
  for (std::size_t i = 1; i < mz.size(); ++i) summary += format_c(i == 1 ? " (%ld" : " %ld", mz[i]);
  if (mz.size() > 1) summary += ')';
  return summary;
}

int WriteFinEntry(std::ostream& out, const EluSpectrum& spectrum, VornCommandBlock* block,
                  int hit_mode, int n) {
  if (block == nullptr || block->hit_list == nullptr) return 0;
  const std::vector<int> hits = choose_hits(*block, hit_mode, n);
  // The hits are chosen before anything is written, so a component without hits leaves the stream
  // untouched and returns 0.
  if (hits.empty()) return 0;
  out << kBlockMark << kLineEnd;
  write_component_line(out, spectrum, static_cast<int>(hits.size()), block->hit_list->compared);
  // The first failed fetch ends the hit list, but the component record still follows, so the block
  // is closed in its usual form and 1 is returned.
  for (int hit : hits)
    if (!write_hit(out, *block, hit)) break;
  write_component_record(out, spectrum);
  return 1;
}

}  // namespace brenix
