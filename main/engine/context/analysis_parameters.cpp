// Deriving the run parameters: m/z range, widths, sensitivity and resolution constants, scan sets,
// retention-index fields, calibration entries and the result base name.
#include "main/engine/context/analysis_parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "jobs/services/result_base_name.h"
#include "main/engine/context/shell_services.h"
#include "main/engine/support/ini_access.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Turns loaded settings and the run's context into the parameter record for one engine run, and
// finds the scan set for a retention time. setup_analysis_parameters drives the derivation: it
// applies the scan-set text to the settings, copies and converts them, overrides some for certain
// analysis types, loads calibration entries where the type needs them, and derives the result base
// name near the end. The settings must be loaded beforehand. The context is changed too: the text
// writes into its settings, and a local calibration replaces its calibration path. SIM mode and
// the mass-defect offset are also written to program-wide values.
constexpr int kScanSetTextItems = 10;         // items of a scan-set text that count
constexpr int kCalibrationLineLength = 1040;  // characters of a calibration line that count

double resolution_constant(int resolution) {
  if (resolution == 0) return 50.0;
  if (resolution == 1) return 500.0;
  return 5000.0;
}

// Higher sensitivity gives smaller constants, falling with the square root: 10 gives level 1 and
// 3, 4, 12, 2, 3; 40 gives level 2 and 1.5, 2, 6, 1, 1.5. Values above 60 act as 60. Zero and
// below take the fixed set, which also keeps the division away from a zero level.
void set_sensitivity_constants(int sensitivity, double (&constants)[5]) {
  if (sensitivity <= 0) {
    const double fixed[5] = {12, 30, 20, 6, 10};
    std::copy(std::begin(fixed), std::end(fixed), constants);
    return;
  }
  double level = std::sqrt(std::min(sensitivity, 60) / 10.0);
  const double numerators[5] = {3, 4, 12, 2, 3};
  for (int i = 0; i < 5; ++i) constants[i] = numerators[i] / level;
}

// The tokens are views into the caller's text, which must stay in place while they are used. Empty
// items vanish instead of holding a position, so "S1,,5,40,300" reads like "S1,5,40,300".
std::vector<std::string_view> split_items(std::string_view text) {
  std::vector<std::string_view> tokens;
  while (!text.empty()) {
    std::size_t comma = text.find(',');
    std::string_view token = platform::trim_blanks(text.substr(0, comma));
    if (!token.empty()) tokens.push_back(token);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return tokens;
}

// The copy into a string supplies the terminating NUL that a view into the middle of a text lacks.
double to_double(std::string_view token) {
  return platform::atof_c(std::string(token).c_str());
}
// A number beyond the int range reads as -1, which no count or m/z takes.
int to_int(std::string_view token) {
  return integer_of_text(std::string(token).c_str(), -1);
}

// "S" n and n triples of end time, low and high m/z: the scan sets of the acquisition. Returns the
// number of tokens used after the "S" token.
std::size_t apply_scan_set_item(std::string_view item, const std::vector<std::string_view>& tokens,
                                std::size_t next, AnalysisSettings& settings) {
  // The clamp turns the -1 of an unreadable count into 0 sets and keeps the index inside the
  // record's array.
  int requested = std::clamp(to_int(item.substr(1)), 0, kMaxScanSets);
  int sets = 0;
  double start = 0.0;
  std::size_t used = 0;
  // Stops at the first incomplete triple, so "S2,5,40,300,10,50" yields one set and leaves 10 and
  // 50 to the caller as separate items.
  for (; sets < requested && next + used + 3 <= tokens.size(); ++sets) {
    ScanSet& set = settings.scan_sets.sets[sets];
    set.start_time = start;
    set.end_time = scan_set_time(to_double(tokens[next + used]));
    set.low_mz = scan_set_mz(to_int(tokens[next + used + 1]));
    set.high_mz = scan_set_mz(to_int(tokens[next + used + 2]));
    // Windows are chained: a set starts where the one before it ended, and the first starts at 0.
    start = set.end_time;
    used += 3;
  }
  // The last set runs to the end of the acquisition whatever end time was given.
  // "S2,5,40,300,10,50,400" gives 40-300 from 0 to 5 minutes and 50-400 from 5 minutes on.
  if (sets > 0) settings.scan_sets.sets[sets - 1].end_time = kOpenEndTime;
  // Written even when no set was read, so an "S0" item discards the sets that came from the INI
  // section.
  settings.scan_sets.count = sets;
  settings.scan_set_count = sets;
  settings.auto_mz_range = 0;
  return used;
}

// Cuts text that does not fit and still terminates it: capacity 4 keeps three characters of
// "abcdef". A capacity of 0 or less writes nothing, not even the NUL.
void copy_text(char* target, int capacity, std::string_view text) {
  if (capacity <= 0) return;
  std::size_t length = std::min<std::size_t>(text.size(), static_cast<std::size_t>(capacity - 1));
  std::memcpy(target, text.data(), length);
  target[length] = '\0';
}

}  // namespace

int scan_direction_code(int scan_direction, int instrument_type) {
  if (scan_direction == 0) return 0;
  // Type 1 keeps the setting's own magnitude; the other types keep only its sign. Direction -1
  // with type 3 becomes -3, and direction 3 with type 0 becomes 1.
  if (instrument_type == 1) return scan_direction;
  int magnitude = instrument_type == 2 ? 2 : instrument_type == 3 ? 3 : 1;
  return scan_direction > 0 ? magnitude : -magnitude;
}

int parse_scan_set_text(AnalysisContext* context) {
  if (context == nullptr) return 0;
  AnalysisSettings& settings = context->settings;
  std::vector<std::string_view> tokens = split_items(settings.scan_set_text);
  int items = 0;
  // An "S" item and its numbers count as one of the ten items, because i skips the numbers while
  // the item counter rises by one. front() below relies on split_items never returning an empty
  // token.
  for (std::size_t i = 0; i < tokens.size() && items < kScanSetTextItems; ++i, ++items) {
    std::string_view item = tokens[i];
    switch (platform::to_upper_ascii(item.front())) {
      case 'S':
        i += apply_scan_set_item(item, tokens, i + 1, settings);
        break;
      case 'T': {
        // The mode switches before the window is checked, so a "T" item with an unusable window
        // still turns retention time on and keeps the loaded window.
        settings.rt_mode = 1;
        double window = to_double(item.substr(1));
        if (is_retention_time_window(window)) settings.rt_window = window;
        break;
      }
      case 'M': {
        double offset = to_double(item.substr(1));
        if (!is_mass_defect_offset(offset)) break;  // the loaded offset stays
        settings.mass_defect_offset = offset;
        // The program-wide copy was set when the settings were loaded, so it has to follow the new
        // offset here.
        engine_mass_defect_offset() = offset;
        break;
      }
      default:
        break;
    }
  }
  // Without an "S" item this is still the count loaded from the INI section.
  return settings.scan_set_count;
}

void local_calibration_path(AnalysisParameters* parameters, AnalysisContext* context) {
  if (context == nullptr) return;
  int local = 0;
  read_int_setting(engine_context().ini_file, kMainSection, "LOCALCALLIB", &local, 0);
  if (local <= 0) return;
  // Before the first run there is no results path; the results will lie where the base name says.
  char beside[kContextPathLength];
  if (context->results_path[0] != '\0')
    copy_text(beside, sizeof beside, context->results_path);
  else
    result_base_name(context->data_path, context->data_file_type, beside, sizeof beside);
  std::string path = platform::join_path(
      platform::parent_folder(platform::to_native_separators(beside)), "Local.cal");
  // The path is stored in the context, so it stays in force after this call, and the parameters
  // only point at that buffer.
  set_context_path(context->calib_lib_path, path.c_str());
  if (parameters != nullptr) parameters->calibration_path = context->calib_lib_path;
}

int read_calibration_file(AnalysisParameters* parameters) {
  if (parameters == nullptr) return kErrorCalibrationFileMissing;
  CalibrationEntries& entries = parameters->calibration;
  // Cleared before any failure can return, so entries from an earlier run never remain counted.
  entries.count = 0;
  if (parameters->calibration_path == nullptr) return kErrorCalibrationFileMissing;
  std::ifstream file;
  platform::open_regular_file(parameters->calibration_path, file);
  if (!file) return kErrorCalibrationFileMissing;
  std::string line;
  // The count is tested before reading, which keeps the index below inside the arrays; lines after
  // the fiftieth entry are ignored.
  while (entries.count < kMaxCalibrationEntries && std::getline(file, line)) {
    if (line.size() >= kCalibrationLineLength) line.resize(kCalibrationLineLength - 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    double retention_time = platform::atof_c(line.c_str());
    // A negative time ends the list, as does a line without a blank below, such as an empty one.
    // Entries read up to then are kept.
    if (retention_time < 0) break;
    std::size_t blank = line.find(' ');
    if (blank == std::string::npos) break;
    entries.retention_times[entries.count] = retention_time;
    // The text after the first blank supplies the index: "5.25 1200" gives time 5.25 and index
    // 1200.
    entries.retention_indices[entries.count] = platform::atof_c(line.c_str() + blank + 1);
    ++entries.count;
  }
  // A readable file with no usable line also returns 0; setup_analysis_parameters tests the count
  // to tell that case apart.
  return 0;
}

int select_scan_set(const AnalysisParameters& parameters, double retention_time) {
  // Goes through every slot rather than the set count; a slot still at its zero defaults spans 0
  // to 0 and cannot match. With sets meeting at 5 minutes, time 5 belongs to the later one.
  for (int n = 0; n < kMaxScanSets; ++n) {
    const ScanSet& set = parameters.scan_sets.sets[n];
    if (set.start_time <= retention_time && retention_time < set.end_time) return n;
  }
  return 0;
}

void result_base_name(const char* data_path, int data_file_type, char* base_name, int capacity) {
  copy_text(base_name, capacity,
            brenix::result_base_name_of(data_path != nullptr ? data_path : "", data_file_type));
}

int setup_analysis_parameters(char* base_name, int capacity, AnalysisParameters* parameters,
                              AnalysisContext* context) {
  if (parameters == nullptr || context == nullptr) return kErrorNoDataPath;
  AnalysisParameters& p = *parameters;
  AnalysisSettings& s = context->settings;

  // The scan-set text comes first: its "T" item switches the retention fields of this very run.
  parse_scan_set_text(context);

  p.analysis_type = context->analysis_type;
  // A maximum of 0 or more from the results replaces the setting; a negative one falls back to it.
  // Either way the cap holds: a setting of 2500 runs to 2000.
  int previous_max = read_result_max_mz(context);
  p.max_mz = std::min(previous_max >= 0 ? previous_max : s.max_mz, kMaxRunMz);
  p.mz_span = p.max_mz;
  p.low_mz_setting = s.low_mz_auto ? 0 : std::max(s.low_mz, 2);
  p.low_mz = p.low_mz_setting;
  p.width = std::min(s.peak_width, kMaxPeakWidth);
  p.width_copy = p.width;
  p.threshold = s.threshold;
  p.sensitivity = s.sensitivity;
  p.instrument_type = s.instrument_type;
  p.multiple_identifications = s.multiple_identifications;
  p.show_best = s.show_best;
  p.deconvolution_level = s.deconvolution_level;
  p.show_standards = s.show_standards;

  p.raw_scan_direction = s.scan_direction;
  p.scan_direction_code = scan_direction_code(s.scan_direction, s.instrument_type);
  // Assigned on both outcomes, so the flag of an earlier SIM run does not carry over.
  engine_sim_mode() = p.scan_direction_code == 3 || p.scan_direction_code == -3 ? 1 : 0;

  p.resolution_constant = resolution_constant(s.resolution);
  // The level runs opposite to the setting: 0 gives 2, 1 gives 1, and 2 or more gives 0.
  p.resolution_level = 2 - std::clamp(s.resolution, 0, 2);
  p.resolution_half_window = 2;
  p.peak_shape = s.peak_shape;
  p.retention_window = s.retention_window;
  p.ri_number = s.ri_number;
  p.ri_min_abs = s.ri_min_abs;
  p.ri_min_pct = s.ri_min_pct;
  p.rt_mode = s.rt_mode;
  // In retention-time mode the three ri_ fields carry the RT values, so later steps need not look
  // up which mode supplied them.
  p.ri_max = s.rt_mode ? s.rt_max : s.ri_max;
  p.ri_penalty = s.rt_mode ? s.rt_no_lib : s.ri_no_lib;
  p.ri_level = s.rt_mode ? s.rt_level : s.ri_level;
  p.rt_window = s.rt_window;

  p.auto_mz_range = s.auto_mz_range;
  p.scan_set_count = s.scan_set_count;
  // Copied by value: the widths filled in and the sets dropped below leave the settings untouched.
  p.scan_sets = s.scan_sets;
  p.scan_sets_dropped = 0;
  int result = 0;
  for (int n = 0; n < std::min(p.scan_set_count, kMaxScanSets); ++n) {
    ScanSet& set = p.scan_sets.sets[n];
    set.width = set.high_mz - set.low_mz;
    // Ten m/z units of excess are tolerated: with a maximum of 400, a set up to 410 stays. One set
    // beyond that drops them all.
    if (set.high_mz > p.max_mz + 10) p.scan_sets_dropped = 1;
  }
  if (p.scan_sets_dropped) {
    p.auto_mz_range = 1;
    p.scan_set_count = 0;
    p.scan_sets.count = 0;
    // Kept until the end because the run can still go ahead; a calibration or data path error
    // returns its own code instead.
    result = kSetupScanSetsDropped;
  }

  p.omitted_mz_count = s.omitted_mz_count;
  std::copy(std::begin(s.omitted_mz), std::end(s.omitted_mz), p.omitted_mz);
  bool deconvolution_only = (context->run_flags & kRunFlagDeconvolutionOnly) != 0;
  p.target_library_path = deconvolution_only ? nullptr : context->lib_path;
  // The path fields borrow the context's strings without copying them, so the context must outlive
  // their use.
  p.calibration_path = context->calib_lib_path;
  p.extern_ri_path = context->extern_ri_path;
  p.intern_ri_path = context->intern_ri_path;
  p.program_folder = context->program_folder;
  p.min_match_factor = s.min_match_factor;
  p.min_net_match_factor = s.min_net_match_factor;
  p.solvent_tailing_mz = s.use_solvent_tailing ? s.solvent_tailing_mz : 0;
  p.column_bleed_mz = s.use_column_bleed ? s.column_bleed_mz : 0;
  p.data_file_type = context->data_file_type;

  // These overrides have to follow the plain copies above, which would otherwise put the user's
  // values back.
  if (p.analysis_type == kAnalysisRiCalibration || p.analysis_type == kAnalysisPerformanceCheck) {
    p.multiple_identifications = 0;
    p.show_best = 0;
    p.retention_window = 0;
    p.min_match_factor = 80.0;
    p.peak_shape = 0;
  } else if (p.analysis_type == kAnalysisSimple) {
    p.retention_window = 0;
  }
  p.only_reverse = s.only_reverse;

  if (p.analysis_type == kAnalysisRetentionIndex ||
      p.analysis_type == kAnalysisRiAndInternalStandards ||
      p.analysis_type == kAnalysisPerformanceCheck) {
    // Must precede the read, since it may redirect the calibration path to the local file.
    local_calibration_path(&p, context);
    int code = read_calibration_file(&p);
    if (code != 0) return code;
    if (p.calibration.count == 0) return kErrorCalibrationFileEmpty;
  }

  // Tested after the calibration, whose error codes therefore take precedence. On any error return
  // the base name has not been written.
  if (context->data_path[0] == '\0') return kErrorNoDataPath;
  if (base_name != nullptr)
    result_base_name(context->data_path, context->data_file_type, base_name, capacity);

  set_sensitivity_constants(s.sensitivity, p.sensitivity_constants);
  return result;
}
