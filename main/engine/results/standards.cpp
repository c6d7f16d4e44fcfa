// Amounts, missed standards and the standards sections of the final results file.
#include "main/engine/results/standards.h"

#include <algorithm>
#include <fstream>

#include "main/engine/search/library_store.h"
#include "main/engine/search/search_hit_list.h"
#include "main/engine/support/message_sinks.h"
#include "main/engine/support/tagged_lines.h"
#include "main/engine/support/text_rewrite.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Finishes a run with standards: it turns hit signals into amounts, finds the library standards
// that no hit matched and prints the closing text sections. Data passes between the steps as
// tagged text in the BestHit lines and the .RES file, so the amounts depend on CT, RF and XN tags
// already being there. add_missed_standards has to run before the summary, because
// write_standards_summary expects the run's hits first and the missed ones behind them. The two
// section writers copy from their own input files and use no hits.
constexpr std::size_t kMissedNameLength = 259;  // characters of a missed standard's name line

// Entries are numbered through both libraries, while a hit counts within its own slot. With
// first_count 1000, entry 1003 of a later library is entry 3 of the standards slot.
bool identifies(const BestHit& hit, const SearchHit& entry, int first_count) {
  if (entry.library == 0) return hit.slot == 0 && hit.library_entry == entry.library_index;
  return hit.slot == kStandardsSlot && hit.library_entry == entry.library_index - first_count;
}

BestHit missed_standard(const SearchHit& entry, int position) {
  BestHit missed;
  missed.library_entry = position;
  missed.library_ri = entry.library_retention_index;
  missed.calibration_compound = entry.calib;
  missed.component_line = platform::format_c("RI = %.2f", entry.library_retention_index);
  if (entry.library_retention_time != 0)
    missed.component_line +=
        platform::format_c(", RT(expected) = %.2f min.", entry.library_retention_time);
  missed.name_line = entry.name;
  if (entry.cas_number[0] != '\0') missed.name_line += std::string(" ID=") + entry.cas_number;
  if (entry.formula[0] != '\0') missed.name_line += std::string(" ") + entry.formula;
  // The cut comes after the ID and formula are added, so a long name loses those first.
  if (missed.name_line.size() > kMissedNameLength) missed.name_line.resize(kMissedNameLength);
  if (entry.log) missed.score_line = "|LO1";
  return missed;
}

// `value` changes only on a match, so a failed test leaves the previous text in it.
bool starts_with_key(std::string_view line, std::string_view key, std::string& value) {
  if (!platform::istarts_with(line, key)) return false;
  value = std::string(platform::trim_blanks(line.substr(key.size())));
  return true;
}

struct StandardRecord {
  std::string name, ri, concentration, response_factor, retention_time;
};

void write_record(ResultText& out, const StandardRecord& record) {
  // Also drops the blank record that exists before the first NAME line.
  if (record.name.empty()) return;
  write_internal_standard_line(out, record.name, record.ri, record.concentration,
                               record.response_factor, record.retention_time);
}

const char* standards_word(int analysis_type) {
  switch (analysis_type) {
    case 2:
      return "Internal";
    case 3:
      return "R.I./Internal";
    default:
      return "";
  }
}

}  // namespace

bool compute_amounts(const AnalysisParameters& p, const std::vector<BestHit>& hits) {
  // The first hit with a CT tag is the reference; if its values are unusable, later ones are not
  // tried.
  auto reference = std::find_if(hits.begin(), hits.end(),
                                [](const BestHit& hit) { return has_tag(hit.score_line, "CT"); });
  if (reference == hits.end()) return false;
  double concentration = tag_number(reference->score_line, "CT");
  double response_factor = tag_number(reference->score_line, "RF");
  double reference_signal = tag_number(reference->component_line, "XN");
  if (concentration == 0 || response_factor == 0 || reference_signal == 0) return false;
  double current_signal = 0;
  RewriteResult result =
      rewrite_text_lines(p.res_path, [&](std::string_view line) -> std::optional<std::string> {
        // An |SC line sets the signal for the |CO lines below it, so the order of lines in the
        // file matters.
        if (starts_with_text(line, "|SC")) current_signal = tag_number(line, "XN");
        double r = starts_with_text(line, "|CO") ? tag_number(line, "RF") : 0;
        if (r == 0) return std::string(line);
        // With concentration 10, reference factor 2, hit factor 4 and signals 3000 against 1000,
        // the amount is 10 x 2 / 4 x 3 = 15. Lines with a factor of 0 have already been returned
        // unchanged, so r is not 0 here.
        double amount = concentration * response_factor / r * current_signal / reference_signal;
        return std::string(line) + platform::format_c("|AC%5.3g", amount);
      });
  // A failed replacement is reported but does not change the result: once the file could be read
  // it is still true.
  if (result == RewriteResult::kNotRead) return false;
  if (result != RewriteResult::kReplaced)
    report_error_message("Cannot rewrite results file with amounts");
  return true;
}

int add_missed_standards(std::vector<BestHit>& hits, const AnalysisParameters& p,
                         const char* library_path, int* standards_read) {
  const int first_count = library_request(kLibraryFirstCount, nullptr, 0, 0, 0, nullptr);
  // Fixed before the loop so that appended standards are not taken for hits of the run and do not
  // hide a later entry.
  const std::size_t counted = hits.size();
  int read = 0;
  for (; read < kMaxStandards; ++read) {
    SearchHit entry;
    if (get_entry_details(read, library_path, p.ri_number, &entry) < 0) break;
    bool found =
        std::any_of(hits.begin(), hits.begin() + static_cast<long>(counted),
                    [&](const BestHit& hit) { return identifies(hit, entry, first_count); });
    if (!found) hits.push_back(missed_standard(entry, read));
  }
  if (standards_read != nullptr) *standards_read = read;
  return static_cast<int>(hits.size() - counted);
}

void write_calibration_section(ResultText& out, const char* calibration_path) {
  out.put("\nCALIB:\n");
  std::ifstream file;
  // If the file does not open, getline fails at once and the section is its heading alone.
  platform::open_regular_file(calibration_path != nullptr ? calibration_path : "", file);
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.put(line);
    out.put("\n");
  }
}

void write_internal_standard_line(ResultText& out, const std::string& name, const std::string& ri,
                                  const std::string& concentration,
                                  const std::string& response_factor,
                                  const std::string& retention_time) {
  if (!ri.empty()) out.print("|RI%s", ri.c_str());
  out.print("|NA%s", name.c_str());
  if (!retention_time.empty()) out.print("  RT=%s", retention_time.c_str());
  if (!response_factor.empty()) out.print("  RF=%s", response_factor.c_str());
  if (!concentration.empty()) out.print("  Conc=%s", concentration.c_str());
  out.put("\n");
}

void write_internal_standards_section(ResultText& out, const char* library_path) {
  out.put("\nINTSTD:\n");
  std::ifstream file;
  platform::open_regular_file(library_path != nullptr ? library_path : "", file);
  StandardRecord record;
  std::string line, value;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A NAME line closes the record before it. Fields ahead of the first NAME land in a nameless
    // record, which write_record drops; a repeated key overwrites the earlier value.
    if (starts_with_key(line, "NAME:", value)) {
      write_record(out, record);
      record = StandardRecord{};
      record.name = value;
    } else if (starts_with_key(line, "RI:", value)) {
      record.ri = value;
    } else if (starts_with_key(line, "RC:", value)) {
      record.concentration = value;
    } else if (starts_with_key(line, "RF:", value)) {
      record.response_factor = value;
    } else if (starts_with_key(line, "RT:", value)) {
      record.retention_time = value;
    }
  }
  // No NAME line follows the last record, so it is written here.
  write_record(out, record);
}

void write_standards_summary(ResultText& out, int analysis_type, const std::vector<BestHit>& hits,
                             int counted, int missed, int standards_read) {
  const char* word = standards_word(analysis_type);
  out.print("Identified %d of %d %s Standards\n", standards_read - missed, standards_read, word);
  int number = 0;
  for (int i = 0; i < counted; ++i) {
    const BestHit& hit = hits[i];
    // For type 4 the hits of any slot can be listed; for other types just those of the standards
    // slot.
    if (analysis_type != 4 && hit.slot != kStandardsSlot) continue;
    ++number;
    if (!has_tag(hit.component_line, "RT") || !has_tag(hit.score_line, "FN")) continue;
    out.print("%d) ", number);
    out.put(hit_name(hit.name_line));
    out.print(" Defined RI = %.1f, RT(observed) = %.3f min.", hit.library_ri, hit.retention_time);
    if (hit.library_rt != 0) out.print(", RT(expected) = %.2f", hit.library_rt);
    out.print(", MF = %.0f\n", tag_number(hit.score_line, "FN"));
  }
  if (missed == 0) return;
  out.print("Missed %d of %d %s Standards:\n", missed, standards_read, word);
  for (int m = 0; m < missed; ++m) {
    // Missed standards start right behind the counted hits, so `hits` must hold at least counted +
    // missed entries.
    const BestHit& hit = hits[counted + m];
    out.print("%d) ", m + 1);
    out.put(hit.name_line);
    out.put("\n ");
    out.put(hit.component_line);
    out.put("\n");
  }
  out.put("\n");
}
