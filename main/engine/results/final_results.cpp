// Turning the hits file into the final results file, and its LAST line.
#include "main/engine/results/final_results.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "main/engine/results/calibration.h"
#include "main/engine/results/fin_listing.h"
#include "main/engine/results/performance_log.h"
#include "main/engine/results/standards.h"
#include "main/engine/search/best_hits.h"
#include "main/engine/support/message_sinks.h"
#include "main/engine/support/result_text.h"
#include "main/engine/support/tagged_lines.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Writes the final results whole in place of the file at the run's path, flushed to the disk;
// false when it could not, and then the file is as it was. The run's temporary file is written
// over instead, flushed when put in place: a run that cannot write it fails.
bool store_final_results(const AnalysisParameters& p, std::string_view bytes) {
  return p.results_pending ? platform::rewrite_file(p.fin_path, bytes)
                           : platform::replace_file_contents(p.fin_path, bytes);
}

constexpr int kHeadLines = 4;  // STATE, header, NOISE and the placeholder line

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool open_results(const AnalysisParameters& p, FilePtr& res) {
  res.reset(platform::open_regular_file(p.res_path));
  if (res) return true;
  report_error_message(platform::format_c("Cannot reopen results file %s", p.res_path).c_str());
  return false;
}

void copy_head_lines(std::FILE* res, ResultText& fin) {
  std::string line;
  for (int n = 0; n < kHeadLines && read_text_line(res, line); ++n) {
    fin.put(line);
    fin.put("\n");
  }
}

bool is_set(const char* path) {
  return path != nullptr && path[0] != '\0';
}

// The standards pass of the internal-standard types: amounts, then (type 2) RIs from the
// standards, each followed by reading the rewritten file's standards again.
int read_standards(const AnalysisParameters& p, FilePtr& res, std::vector<BestHit>& hits) {
  read_best_hits(res.get(), hits, kStandardsSlot, 0);
  if (compute_amounts(p, hits)) {
    if (!open_results(p, res)) return kErrorResultsNotReopened;
    hits.clear();
    read_best_hits(res.get(), hits, kStandardsSlot, 0);
  }
  if (p.analysis_type == kAnalysisInternalStandards) {
    apply_internal_standard_ri(p, hits);
    if (!open_results(p, res)) return kErrorResultsNotReopened;
    hits.clear();
    read_best_hits(res.get(), hits, kStandardsSlot, 0);
  }
  return 0;
}

int finish(AnalysisParameters& p, IdentifiedComponents& identified, AnalysisContext& context) {
  FilePtr res;
  if (!open_results(p, res)) return kErrorResultsNotReopened;
  // Collected in memory: the previous final results stay until the new ones are whole.
  ResultText fin;
  copy_head_lines(res.get(), fin);

  const int type = p.analysis_type;
  const bool with_standards =
      type == kAnalysisInternalStandards || type == kAnalysisRiAndInternalStandards;
  const int multiple = type == kAnalysisRiCalibration ? 0 : p.multiple_identifications;
  std::vector<BestHit> hits;
  hits.reserve(kMaxBestHits + kMaxStandards);
  if (with_standards) {
    int code = read_standards(p, res, hits);
    if (code != 0) return code;
  }
  std::rewind(res.get());
  read_best_hits(res.get(), hits, 0, multiple);
  if (hits.size() > 1) {
    sort_best_hits(hits);
    merge_near_duplicates(hits, p.scan_interval);
  }

  const int counted = static_cast<int>(hits.size());
  int result = 0, missed = 0, standards_read = 0;
  if (type == kAnalysisRiCalibration) {
    if (counted == 0) {
      report_error_message("No RI Calibration Compounds identified.");
      fin.put("0 Identified Compounds\n\n");
      result = kErrorNoCalibrationCompounds;
    } else if (int code = write_calibration_file(p.calibration_path, hits); code < 0) {
      report_error_message("Error. No RI Calib. File found.");
      result = code;
    } else {
      missed = add_missed_standards(hits, p, p.extern_ri_path, &standards_read);
    }
  } else if (with_standards) {
    missed = add_missed_standards(hits, p, p.intern_ri_path, &standards_read);
  }
  if (result == 0) {
    if (type == kAnalysisRiCalibration) apply_new_calibration(p, hits, counted);
    result = write_final_results(fin, res.get(), hits, counted, p, missed, standards_read,
                                 identified, context);
  }

  res.reset();
  // A calibration run that found no calibration compound still states so in its final results.
  const bool fin_whole = result == 0 || result == kErrorNoCalibrationCompounds;
  if (fin_whole && !store_final_results(p, fin.text())) {
    report_error_message("Cannot open final results file");
    result = kErrorFinalResultsFile;
  }
  // The hits file holds the run's work until the final results are whole.
  if (result == 0) std::remove(p.res_path);
  if ((type == kAnalysisRiCalibration || type == kAnalysisPerformanceCheck) &&
      is_set(p.intern_ri_path))
    append_performance_log(hits, p);
  return result;
}

}  // namespace

int finish_results(AnalysisParameters& parameters, IdentifiedComponents& identified,
                   AnalysisContext& context) {
  try {
    return finish(parameters, identified, context);
  } catch (const std::bad_alloc&) {
    return kErrorFinalResultsMemory;
  }
}

int write_last_line(const AnalysisParameters& p, int kept_components, int retention_time_changes) {
  try {
    std::string bytes;
    if (!platform::read_whole_file(p.fin_path, bytes)) return kErrorResultsNotReopened;
    std::size_t start = 0;
    for (int n = 0; n < kHeadLines - 1; ++n) {
      std::size_t end = bytes.find('\n', start);
      if (end == std::string::npos) return kErrorResultsNotReopened;
      start = end + 1;
    }
    std::size_t line_end = bytes.find_first_of("\r\n", start);
    if (line_end == std::string::npos) line_end = bytes.size();
    const double end_time = p.scan_count * p.scan_interval + p.first_retention_time;
    std::string text = platform::format_c("LAST: |EL%d|NC%d  \tTotTM=%.1f", kept_components,
                                          retention_time_changes, end_time);
    // Never past the line: the lines after it stay as they are.
    text.resize(std::min(text.size(), line_end - start));
    bytes.replace(start, text.size(), text);
    return store_final_results(p, bytes) ? 0 : kErrorResultsNotReopened;
  } catch (const std::bad_alloc&) {
    return kErrorResultsNotReopened;
  }
}
