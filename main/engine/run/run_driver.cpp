// The run driver: one analysis from parameters to ranked results.
#include "main/engine/run/run_driver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <future>
#include <new>
#include <string>
#include <vector>

#include "jobs/services/format_from_type.h"
#include "jobs/services/message_boxes.h"
#include "main/engine/deconvolution/deconvolution.h"
#include "main/engine/deconvolution/library_jobs.h"
#include "main/engine/deconvolution/result_files.h"
#include "main/engine/index/data_view.h"
#include "main/engine/index/mass_index_builder.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/input/data_file_types.h"
#include "main/engine/input/scan_reader.h"
#include "main/engine/peaks/model_peak_finder.h"
#include "main/engine/peaks/scan_ring.h"
#include "main/engine/preprocessing/preprocessing.h"
#include "main/engine/results/elu_ranking.h"
#include "main/engine/results/final_results.h"
#include "main/engine/results/pending_results.h"
#include "main/engine/run/deconvolution_jobs.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/ion_peak_jobs.h"
#include "main/engine/run/targeted_analysis.h"
#include "main/engine/search/library_store.h"
#include "main/engine/support/host_policy.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/message_sinks.h"
#include "platform/c_locale.h"
#include "platform/paths.h"
#include "platform/thread_pool.h"

namespace {

constexpr int kBaseNameCapacity = 256;
constexpr int kDescriptionCapacity = 1040;
constexpr int kMzMismatchTolerance = 9;  // a detected maximum this far below the setting is fine
constexpr int kMzSetSlack = 11;          // scan sets may reach 10 above the maximum m/z
constexpr int kMaxRestarts = 2;          // passes started again after a maximum m/z reset

const char* program_ini() {
  return engine_context().ini_file;
}

bool set_path(char* field, std::size_t size, const std::string& path) {
  if (path.size() + 1 > size) return false;
  std::memcpy(field, path.c_str(), path.size() + 1);
  return true;
}

// The scan range from RANGE_LOW and RANGE_HI of the program's INI when the settings hold none.
void default_scan_range(AnalysisSettings& s) {
  if (s.scan_range_on || !host_policy().ini_scan_range) return;
  const int low = read_scan_number_setting(program_ini(), kMainSection, "RANGE_LOW");
  if (low > 0) s.range_start = low;
  const int high = read_scan_number_setting(program_ini(), kMainSection, "RANGE_HI");
  if (high > 0 && high > s.range_start) {
    s.range_end = high;
    s.scan_range_on = 1;
  }
  if (low <= 0) s.scan_range_on = 0;
}

// What the maximum m/z check decides: nothing, or a new maximum.
int checked_max_mz(AnalysisContext& context, const AnalysisParameters& p,
                   const NoiseStatistics& noise) {
  const AnalysisSettings& s = context.settings;
  const int highest = noise.highest_mz;
  const int current = p.max_mz;
  const int d = highest - current;
  if (d >= -kMzMismatchTolerance && d <= 0) return 0;
  std::string text = platform::format_c("Highest DETECTED m/z = %d is ", highest);
  bool offer = false;
  if (highest >= kMaxRunMz) {
    text += platform::format_c(
        "above highest ALLOWABLE m/z = %d, Current maximum setting = %d, Reset to %d?", kMaxRunMz,
        kMaxRunMz, current);
    offer = current != kMaxRunMz;
  } else if (d > 0) {
    text += platform::format_c("above maximum SETTING m/z = %d by %d units. Reset?", current, d);
    offer = true;
  }
  bool reset = s.high_mz_auto == 1;
  if (!reset && d > 0 && offer && (context.run_flags & kRunFlagBatch) == 0 &&
      host_policy().shows_messages)
    reset = AutoFix(context.parent_window, "Maximum m/z Mismatch", text.c_str()) == 1;
  if (!reset) return 0;
  int new_max = std::min((highest + 9) / 10 * 10, kMaxRunMz);
  return new_max != current ? new_max : 0;
}

// Gives a pass library jobs of its own and keeps its component file open; the pass waits for the
// jobs and closes the file when it ends.
class PassResources {
 public:
  PassResources(EngineState& state, bool threaded) : state_(state) {
    state_.library_jobs.restart(threaded);
    state_.component_records.keep_open();
  }
  ~PassResources() {
    state_.library_jobs.restart(false);
    state_.component_records.finish();
  }
  PassResources(const PassResources&) = delete;
  PassResources& operator=(const PassResources&) = delete;

 private:
  EngineState& state_;
};

// The run code of a resolution's answer that is no next key.
int resolve_failure_code(int answer) {
  if (answer == kErrorResultFile) return kErrorResultFile;
  return answer < 0 ? kErrorResolve : kErrorImpossibleKey;
}

// Closes the data file as the route opened it (the own readers' file is the caller's).
void close_pass_data(DataFileContext& data, int opened_by_library, int reader_code) {
  if (reader_code == 8 || reader_code == 12 || reader_code == 19)
    close_data_context(&data);
  else if (opened_by_library)
    close_data_context(&data);
}

}  // namespace

int check_scan_count(AnalysisParameters* p, DataFileContext* data) {
  p->scan_count = data->scan_count;
  p->first_retention_time = data->first_time;
  p->scan_interval =
      data->scan_count > 1 ? (data->last_time - data->first_time) / (data->scan_count - 1) : 0;
  data->scan_direction = p->scan_direction_code;
  data->mz_span = p->mz_span;
  data->high_mz = std::min(p->max_mz, kMaxRunMz);
  data->low_mz = p->low_mz;
  if (data->scan_count <= 0) return kErrorEmptyDataFile;
  if (data->scan_count <= p->width) return kErrorTooFewScans;
  return 0;
}

void post_run_libraries(const AnalysisParameters& p) {
  const bool calibration = p.analysis_type == 4 || p.analysis_type == 5;
  const bool standards = p.analysis_type == 2 || p.analysis_type == 3;
  engine_library_jobs().post_load(calibration ? p.extern_ri_path : p.target_library_path,
                                  standards ? p.intern_ri_path : nullptr, p.ri_number,
                                  p.only_reverse);
}

int load_run_libraries(AnalysisParameters* p) {
  LibraryJobs& jobs = engine_library_jobs();
  if (!jobs.load_posted()) post_run_libraries(*p);
  const bool calibration = p->analysis_type == 4 || p->analysis_type == 5;
  if (calibration) p->show_best = 0;
  const int code = jobs.loaded();
  if (code < 0) return code;
  if (calibration) p->target_library_path = p->extern_ri_path;
  return 0;
}

int run_deconvolution_pass(std::FILE* file, AnalysisParameters* parameters,
                           AnalysisContext* context) {
  EngineState& state = engine_state();
  ScanRing& ring = state.scan_ring;
  if (file == nullptr && parameters == nullptr && context == nullptr) {
    DataFileContext none;
    return manage_scan_ring(ring, 0, kRingFree, nullptr, state.context, none);
  }
  AnalysisParameters& p = *parameters;
  AnalysisSettings& s = context->settings;
  NoiseStatistics& noise = context->noise;
  const bool targeted = context->targeted_run == 1;
  char description[kDescriptionCapacity] = {};
  int opened_by_library = 0, reader_code = 0;
  bool preprocessed = false;
  const bool deconvolution_only = (context->run_flags & kRunFlagDeconvolutionOnly) != 0;

  // The library work runs beside the pass when a second thread may be used: the libraries load
  // while the scans are preprocessed, and each component's search while the scans after it are.
  // The component file stays open from the pass's first record to its end.
  const bool searching = !targeted && !deconvolution_only;  // the pass searches its components
  PassResources resources(state, searching && platform::configured_thread_count() > 1);
  if (state.library_jobs.threaded()) post_run_libraries(p);
  // When a second thread may be used, the keys are resolved beside the pass, their fits side by
  // side when more may, and the examinations' measures are taken ahead of it: the pass reads on
  // while the scans a resolution reads stay in the ring. The rows the resolutions keep are made
  // while the scans are preprocessed.
  const bool beside = !targeted && platform::configured_thread_count() > 1;
  std::future<std::vector<float>> kept_rows;

  for (int restart = 0;; ++restart) {
    DataFileContext fresh;
    fresh.type = context->data_file_type;
    fresh.file = file;
    int code = open_data_for_analysis(context, description, sizeof description, &opened_by_library,
                                      &reader_code, &fresh);
    if (code != 0) return code;
    if (manage_scan_ring(ring, p.max_mz + kMzSetSlack, kRingAllocate, &noise, *context, fresh) !=
        0) {
      close_pass_data(fresh, opened_by_library, reader_code);
      return kErrorOutOfMemory;
    }
    if (beside) kept_rows = make_kept_rows(ring.row_length);
    DataFileContext& data = ring.data;
    p.noise = &noise;
    if (s.preprocessing_needed) noise = NoiseStatistics{};
    code = check_scan_count(&p, &data);
    if (code != 0) {
      close_pass_data(data, opened_by_library, reader_code);
      return code;
    }
    p.retention_times =
        context->retention_times.empty() ? nullptr : context->retention_times.data();
    p.ion_count_factor = s.instrument_type == 1 ? 10 : 0;
    p.ion_count = s.instrument_type == 1 ? s.ion_count : 0;

    if (s.preprocessing_needed) {
      code = preprocess_scans(&data, ring.rows.data(), &noise, &p, context);
      if (code != 0) {
        close_pass_data(data, opened_by_library, reader_code);
        return code;
      }
      preprocessed = true;
      p.retention_times = context->retention_times.data();
      if (p.auto_mz_range) {
        ScanSet& first = p.scan_sets.sets[0];
        first.low_mz = noise.lowest_mz;
        first.high_mz = noise.highest_mz;
        first.width = noise.highest_mz - noise.lowest_mz;
        if (p.mz_span < 0 || p.mz_span > noise.highest_mz) p.mz_span = noise.highest_mz;
        s.scan_sets = p.scan_sets;
      }
      int new_max =
          p.auto_mz_range && restart < kMaxRestarts ? checked_max_mz(*context, p, noise) : 0;
      if (new_max != 0) {
        s.max_mz = new_max;
        p.max_mz = new_max;
        data.high_mz = new_max;
        p.mz_span = new_max - noise.lowest_mz;
        if (host_policy().stores_run_findings)
          write_int_setting(program_ini(), kMainSection, "MXMASS", new_max);
        char index_name[kContextPathLength];
        if (context->run_flags == 0 && register_index_file(context, index_name) != nullptr) {
          int ignored = 0;
          build_mass_index(&data, index_name, data.scan_count, context, &ignored);
        }
        close_pass_data(data, opened_by_library, reader_code);
        // The next allocation sizes the rows anew and clears the rest; the decoded scans stay,
        // since they do not depend on the m/z range.
        continue;
      }
    }
    break;
  }
  DataFileContext& data = ring.data;
  if (preprocessed) {
    s.preprocessing_needed = 0;
    p.ri_calibration_count = 0;
  }
  if (p.low_mz == 0) p.low_mz = noise.lowest_mz;
  data.low_mz = p.low_mz;
  data.threshold =
      s.threshold > 1 ? s.threshold * noise.minimum_abundance * noise.abundance_factor : 0;

  std::string progress_text = "Analyzing";
  if (searching) {
    if (write_run_header(p, description, *context) == 0) {
      close_pass_data(data, opened_by_library, reader_code);
      return kErrorResultFile;
    }
    if (write_noise_line(p.res_path, noise, context->data_file_type) != 0) {
      close_pass_data(data, opened_by_library, reader_code);
      return kErrorResultFile;
    }
    int code = load_run_libraries(&p);
    if (code < 0) {
      close_pass_data(data, opened_by_library, reader_code);
      return code;
    }
    // The base name of the results: the .RES file the run writes has a temporary name.
    char base[kBaseNameCapacity] = {};
    result_base_name(context->data_path, context->data_file_type, base, sizeof base);
    progress_text = base;
  }

  const int width = p.width;
  const int scans = data.scan_count;
  int start = 0, end = scans + 2 * width + 2;
  if (!s.scan_range_on) {
    p.ri_calibration_count = 0;
  } else if (targeted) {
    start = s.range_start;
    end = s.range_end;
  } else {
    start = std::max(s.range_start - 2 * width - 2, 0);
    // Past the last scan and its margin there is nothing left to find.
    end = std::min(s.range_end + 2 * width + 2, end);
  }

  DeconvolutionJobs deconvolution(beside, resolution_fitting_threads());
  // Rows not made yet are made by the pass as it keeps its first row rather than waited for.
  if (platform::ready_now(kept_rows)) {
    try {
      deconvolution.take_kept_rows(kept_rows.get(), ring.row_length);
    } catch (const std::bad_alloc&) {
      // The pass makes the room itself as it keeps its first row, or fails as it then would.
    }
  }
  // The measures take up to kIonPeakThreads threads of their own, one fewer than may be used.
  const int measure_threads =
      beside ? std::clamp(platform::configured_thread_count() - 1, 1, kIonPeakThreads) : 0;
  IonPeakJobs ion_peaks(measure_threads, ring.rows.data(), ring.row_length, start, noise, p);
  int code = 0, count = 0, key = 0, last_percent = -1;
  bool first_read = true, first_call = true;
  double previous_time = 0;
  // Reads scan `scan` into its ring row: the points read, or the negative code of a scan that
  // cannot be read.
  auto read_into_ring = [&](int scan) {
    deconvolution.free_row_for(scan);
    ion_peaks.before_read(scan);
    data.mz_row = ring.rows[static_cast<std::size_t>(scan % kScanRingRows)];
    data.scan = scan;
    if (!p.auto_mz_range && p.scan_set_count > 0) {
      const ScanSet& set = p.scan_sets.sets[select_scan_set(p, previous_time)];
      data.mz_span = static_cast<int>(set.width);
      data.high_mz = std::min(static_cast<int>(set.high_mz), p.max_mz + kMzSetSlack - 1);
    } else {
      data.mz_span = p.max_mz - p.low_mz;
      data.high_mz = p.max_mz;
    }
    const int points = read_scan(&data, first_read ? 1 : 0);
    first_read = false;
    if (points < 0) return points;
    previous_time = data.scan_time;
    store_scan_tic(ring.rows.data(), scan, p.low_mz, p.max_mz);
    deconvolution.keep_row(scan, ring.rows[static_cast<std::size_t>(scan % kScanRingRows)],
                           ring.row_length);
    return points;
  };
  const int read_end = std::min(scans, end);
  int read_to = start, read_code = 0;  // the first scan not read, and why it was not
  for (int i = start; i < end; ++i) {
    int percent =
        end > start ? static_cast<int>(static_cast<long long>(i - start) * 100 / (end - start)) : 0;
    if (percent != last_percent && context->progress_callback != nullptr) {
      last_percent = percent;
      if (context->progress_callback(context->progress_user_value, percent,
                                     progress_text.c_str()) == 0) {
        code = kErrorStoppedByUser;
        break;
      }
    }
    // The scans are read up to the lead of the measures ahead; a scan that cannot be read fails
    // the run when the pass reaches it.
    while (read_code >= 0 && read_to < read_end && read_to <= i + ion_peaks.lead()) {
      read_code = read_into_ring(read_to);
      if (read_code >= 0) ++read_to;
    }
    if (i == read_to && read_code < 0) {
      code = read_code;
      break;
    }
    if (targeted) continue;
    int k = i - width - 2;
    if (k < start) continue;
    const ScanIonPeaks* measured = nullptr;  // none past the run
    if (k < scans && (measured = ion_peaks.measured(k)) == nullptr) {
      code = kErrorModelPeakFinding;  // the measures ran out of memory
      break;
    }
    count = find_model_peak(ring.rows.data(), k, count, ring.models.data(), noise, p,
                            first_call ? 1 : 0, measured);
    first_call = false;
    if (count < 0) {
      code = kErrorModelPeakFinding;
      break;
    }
    if (s.scan_range_on && k < s.range_start) count = key = 0;
    // The key whose apex is r is resolved now, with scans r - width - 1 .. i still in the ring.
    static_assert(kScanRingRows >= 3 * kMaxPeakWidth + 3);
    int r = k - width;
    if (r < 0) continue;
    if (count > 0 && key < count && ring.models[static_cast<std::size_t>(key)].apex_scan == r) {
      key = deconvolution.resolve(count, ring.models.data(), ring.rows.data(), key, i, noise, p);
      if (key < 0 || key > count) {
        code = resolve_failure_code(key);
        break;
      }
    }
    count = prune_model_peaks(i, count, ring.models.data(), &key, width);
  }
  // A resolution that failed, and after it a search's hits that cannot be written, would have
  // ended the pass at that component, before anything that ended it later.
  if (const int failed = deconvolution.finish(); failed != 0) code = resolve_failure_code(failed);
  if (state.library_jobs.write_all() != 0) code = kErrorResultFile;
  if (!state.component_records.finish() && code == 0) code = kErrorResultFile;
  report_status_message(platform::format_c("\nProcessed %d scans\n", scans).c_str());
  if (targeted && code == 0) {
    run_targeted_fit(ring.rows.data(), ring.row_length, &p, start, end);
    code = kTargetedRunFinished;
  }
  close_pass_data(data, opened_by_library, reader_code);
  return code;
}

int analyze_data_file(AnalysisContext* context) {
  if (context == nullptr) return kErrorOutOfMemory;
  EngineState& state = engine_state();
  AnalysisParameters& p = state.parameters;
  AnalysisSettings& s = context->settings;
  state.mass_defect_offset = s.mass_defect_offset;
  state.identified.clear();

  char base[kBaseNameCapacity] = {};
  int code = setup_analysis_parameters(base, sizeof base, &p, context);
  if (code < 0) return code;
  const std::string base_name = base;
  const std::string fin_path = base_name + ".FIN";
  const bool deconvolution_only = (context->run_flags & kRunFlagDeconvolutionOnly) != 0;

  // The run writes its files under temporary names; they replace the previous results together
  // when the run is complete, so that a run that fails or dies leaves the previous ones whole.
  PendingResults pending;
  p.results_pending = !context->targeted_run;
  if (!context->targeted_run) {
    if (context->progress_callback != nullptr &&
        context->progress_callback(context->progress_user_value, 0, "Reading Library") == 0) {
      library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr);
      return kErrorStoppedByUser;
    }
    if (!pending.create(base_name) || !set_path(p.elu_path, sizeof p.elu_path, pending.elu()) ||
        !set_path(p.res_path, sizeof p.res_path, pending.res()) ||
        !set_path(p.fin_path, sizeof p.fin_path, pending.fin()))
      return kErrorResultFile;
  } else if (!set_path(p.elu_path, sizeof p.elu_path, base_name + ".ELU") ||
             !set_path(p.res_path, sizeof p.res_path, base_name + ".RES") ||
             !set_path(p.fin_path, sizeof p.fin_path, fin_path)) {
    return kErrorResultFile;
  }

  std::FILE* data = open_own_data_file(context->data_path);
  if (data == nullptr) {
    code = kErrorCannotOpenData;
  } else {
    p.data_path = context->data_path;
    default_scan_range(s);
    code = run_deconvolution_pass(data, &p, context);
    std::fclose(data);
    if (code == 0 && !deconvolution_only) {
      code = finish_results(p, state.identified, *context);
      set_context_path(context->results_path, fin_path.c_str());
    }
  }
  run_deconvolution_pass(nullptr, nullptr, nullptr);

  if (code == 0) {
    int rt_changes = 0;
    int kept = rank_elu_components(p.elu_path, p.max_mz, p.scan_interval, state.identified,
                                   &rt_changes, s);
    if (kept < 0)
      code = kept == kRankingFailed ? kErrorResultsUnreadable : kErrorResultFile;
    else if (!deconvolution_only)
      code = write_last_line(p, kept, rt_changes);
  }
  state.identified.clear();
  library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr);
  if (context->targeted_run) return code;
  // A calibration run without calibration compounds has written its final results, which say so.
  if ((code == 0 || code == kErrorNoCalibrationCompounds) &&
      !pending.put_in_place(!deconvolution_only)) {
    report_error_message(
        platform::format_c("Cannot put the new results in place of %s", base).c_str());
    code = kErrorResultFile;
  }
  if (code != 0) pending.keep_hits();
  return code;
}
