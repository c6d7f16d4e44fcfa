// Writing the identified compounds and the closing sections of the final results file.
#include "main/engine/results/fin_listing.h"

#include <algorithm>
#include <new>

#include "main/engine/results/qa_findings.h"
#include "main/engine/results/standards.h"
#include "main/engine/search/library_store.h"
#include "main/engine/search/search_hit_list.h"
#include "main/engine/support/message_sinks.h"
#include "main/engine/support/tagged_lines.h"
#include "platform/ascii_text.h"

namespace {

// Builds the body of the final results from the run's best hits. For each listed hit it returns to
// that hit's block in the hits file through the stored file positions, gathers the distinct hits
// there and writes them in order, with library spectra where the score line names an entry, then
// the component's own spectra. All reading goes through one shared FILE, so each reader seeks
// first instead of relying on where the last one stopped. The same pass fills the identified
// components in listing order, and the closing sections follow by analysis type.
constexpr int kFinSeparatorLength = 24;
constexpr std::size_t kMaxHitKeyLength = 19;  // characters of the CAS key that tell hits apart
constexpr int kLibrarySpectrumScale = 1000;
constexpr int kPeaksPerLine = 5;

// The cut comes before the dashes are stripped, so dashes count towards the 19 characters.
std::string hit_key(std::string_view name_line) {
  std::string_view value = tag_value(name_line, "CA").value_or("");
  return strip_dashes(value.substr(0, kMaxHitKeyLength));
}

bool has_type(int type, std::initializer_list<int> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

bool is_set(const char* path) {
  return path != nullptr && path[0] != '\0';
}

// Copies the component's spectra, from the "EXTRACTED" line up to the next separator.
void copy_component_spectra(ResultText& fin, std::FILE* res, const BestHit& entry) {
  if (std::fseek(res, entry.after_name_position, SEEK_SET) != 0) {
    report_error_message("Problem reading library file");
    return;
  }
  std::string line;
  bool copying = false;
  while (read_text_line(res, line)) {
    if (!copying && !starts_with_text(line, "EXTRACTED")) continue;
    if (copying && starts_with_text(line, "*")) break;
    // Set before the line is written, so the "EXTRACTED" line itself is copied too.
    copying = true;
    fin.put(line);
    fin.put("\n");
  }
}

void write_compound(ResultText& fin, std::FILE* res, const BestHit& entry,
                    const AnalysisParameters& p) {
  std::vector<ComponentHit> gathered = collect_component_hits(res, entry);
  fin.put(std::string(kFinSeparatorLength, '*') + "\n");
  for (std::size_t i = 0; i < gathered.size(); ++i) {
    // The first place shows the best hit's own lines, not those of gathered[0]. With three
    // gathered hits the component line ends in "|Nh3", then come the entry and gathered[1] and
    // [2].
    const std::string& score = i == 0 ? entry.score_line : gathered[i].score_line;
    const std::string& name = i == 0 ? entry.name_line : gathered[i].name_line;
    if (i == 0) {
      fin.put(entry.component_line);
      fin.print("|Nh%d\n", static_cast<int>(gathered.size()));
    }
    fin.put(mark_hit_quality(name, score));
    fin.put("\n");
    fin.put(score);
    fin.put("\n\n");
    if (has_tag(score, "LI"))
      write_library_spectrum(fin, tag_int(score, "LI"), tag_int(score, "LT"), p);
  }
  // With nothing gathered, the compound consists of its separator line alone.
  if (!gathered.empty()) copy_component_spectra(fin, res, entry);
}

}  // namespace

bool compare_hits(const ComponentHit& a, const ComponentHit& b) {
  if (a.match_factor != b.match_factor) return a.match_factor > b.match_factor;
  return a.position < b.position;
}

std::vector<ComponentHit> collect_component_hits(std::FILE* res, const BestHit& entry) {
  std::vector<ComponentHit> hits;
  std::vector<std::string> keys;
  if (std::fseek(res, entry.component_position, SEEK_SET) != 0) return hits;
  std::string line;
  read_text_line(res, line);  // the component line
  std::string score_line;
  long score_position = 0;
  bool have_score = false;
  long position = std::ftell(res);
  while (read_text_line(res, line)) {
    // ftell already points past the line just read, so the offset saved on the previous turn is
    // this line's start.
    const long line_position = position;
    position = std::ftell(res);
    if (starts_with_text(line, "*") ||
        (line.size() >= 4 && platform::iequals(line.substr(0, 4), "name")))
      break;
    // A score line precedes the name lines it belongs to, so it is held until they arrive.
    if (starts_with_text(line, "|CO")) {
      score_line = line;
      score_position = line_position;
      have_score = true;
      continue;
    }
    if (!have_score || !has_tag(line, "CA")) continue;
    // A score line without an LT tag is accepted for any slot.
    if (has_tag(score_line, "LT") && tag_number(score_line, "LT") != entry.slot) continue;
    ComponentHit hit{tag_number(score_line, "FN"), score_position, score_line, line};
    std::string key = hit_key(line);
    auto seen = std::find(keys.begin(), keys.end(), key);
    if (seen != keys.end()) {
      ComponentHit& held = hits[static_cast<std::size_t>(seen - keys.begin())];
      // keys and hits run in parallel, so a stronger repeat is replaced at its own index. With
      // factors 72, 85 and 85 under one key, the first 85 stays.
      if (hit.match_factor > held.match_factor) held = std::move(hit);
      continue;
    }
    // Tested after the repeat check, so repeats still count at 500 keys; the next new key ends the
    // reading.
    if (static_cast<int>(keys.size()) == kMaxComponentHits) break;
    keys.push_back(std::move(key));
    hits.push_back(std::move(hit));
  }
  // Name lines under the same score line share its position and can compare equal; the stable sort
  // keeps them in file order.
  std::stable_sort(hits.begin(), hits.end(), compare_hits);
  return hits;
}

std::string mark_hit_quality(const std::string& name_line, const std::string& score_line) {
  if (!has_tag(score_line, "FN")) return name_line;
  const double factor = tag_number(score_line, "FN");
  const char* mark = factor < 60 ? "??? " : factor < 70 ? "?? " : factor < 80 ? "? " : "";
  const std::size_t at = name_line.find("|NA");
  const std::size_t mark_length = std::char_traits<char>::length(mark);
  if (mark_length == 0 || at == std::string::npos ||
      name_line.size() + mark_length > static_cast<std::size_t>(kMaxFinLineLength))
    return name_line;
  std::string marked = name_line;
  marked.insert(at + 3, mark);
  return marked;
}

void write_library_spectrum(ResultText& fin, int entry, int slot, const AnalysisParameters& p) {
  std::vector<std::int16_t> spectrum(kSearchSpectrumLength);
  const char* library = slot == kStandardsSlot ? p.intern_ri_path : nullptr;
  if (library_request(kLibraryEntrySpectrum, spectrum.data(), entry, 0, kSearchSpectrumLength,
                      library) < 0) {
    report_error_message("Cannot retrieve library spectrum");
    return;
  }
  // Keeps both loops inside the spectrum buffer, whatever the run's upper mass is.
  const int high = std::clamp(p.max_mz, 0, kSearchSpectrumLength);
  int peaks = 0;
  int largest = 0;
  for (int mz = 0; mz < high; ++mz) {
    if (spectrum[mz] <= 0) continue;
    ++peaks;
    largest = std::max<int>(largest, spectrum[mz]);
  }
  fin.put("LIBRARY SPECTRUM\n");
  fin.print("NAME: Library Entry #%d\n", entry);
  fin.print("NUM PEAKS: %d", peaks);
  int written = 0;
  for (int mz = 0; mz < high; ++mz) {
    if (spectrum[mz] <= 0) continue;
    // Breaks before peaks 0, 5, 10 and so on, which also ends the "NUM PEAKS" line; 7 peaks give
    // lines of 5 and 2.
    if (written % kPeaksPerLine == 0) fin.put("\n");
    // The largest peak becomes 1000 and the rest are rounded: 200 against 800 gives 250. The
    // division is safe from zero because any peak reaching it made largest positive.
    int scaled =
        static_cast<int>(spectrum[mz] * static_cast<double>(kLibrarySpectrumScale) / largest + 0.5);
    fin.print("(%3d %3d) ", mz, scaled);
    ++written;
  }
  fin.put("\n\n");
}

int write_final_results(ResultText& fin, std::FILE* res, const std::vector<BestHit>& hits,
                        int counted, const AnalysisParameters& p, int missed, int standards_read,
                        IdentifiedComponents& identified, const AnalysisContext& context) {
  int standards_begin = 0;
  // Counts the hits ahead of the first one from the standards slot, so hits must arrive with the
  // standards last. With 8 counted and the first standard at index 5, 5 are listed, or 8 when
  // standards are shown.
  while (standards_begin < counted && hits[standards_begin].slot != kStandardsSlot)
    ++standards_begin;
  const int listed = p.show_standards ? counted : standards_begin;
  fin.print("%d Identified Compounds\n\n", listed);
  if (listed != 0) {
    try {
      identified.component_numbers.resize(listed);
      identified.retention_times.resize(listed);
    } catch (const std::bad_alloc&) {
      return -1;
    }
    // Set only once both arrays have their size, so count never announces entries that could not
    // be allocated.
    identified.count = listed;
  }
  for (int i = 0; i < listed; ++i) {
    const BestHit& entry = hits[i];
    identified.component_numbers[i] = tag_int(entry.component_line, "CN");
    identified.retention_times[i] = entry.retention_time;
    write_compound(fin, res, entry, p);
  }
  const int type = p.analysis_type;
  if (has_type(type, {1, 3, 4, 5}) && is_set(p.calibration_path))
    write_calibration_section(fin, p.calibration_path);
  if (has_type(type, {2, 3}) && is_set(p.intern_ri_path))
    write_internal_standards_section(fin, p.intern_ri_path);
  write_qaqc_report(fin, p, context);
  if (has_type(type, {2, 3, 4}) && standards_read > 0)
    write_standards_summary(fin, type, hits, counted, missed, standards_read);
  return 0;
}
