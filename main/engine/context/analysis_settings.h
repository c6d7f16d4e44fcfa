// Every analysis setting in memory, with the loader of the INI section that holds them.
#pragma once

#include <cstdint>

#include "outside/gateway/data_file_context.h"

constexpr int kMaxScanSets = 4;           // scan sets a record holds
constexpr int kMaxOmittedMz = 8;          // m/z values that can be left out
constexpr int kSettingsPathLength = 261;  // characters of a path field, with its NUL
// Highest scan number a scan range may name: more scans than any run holds, and far enough below
// the int limit that the range's margins of a few peak widths stay inside it.
constexpr int kMaxScanNumber = 10'000'000;
constexpr double kMaxScanSetMz = 65535.0;  // highest m/z a scan set may name (a 16-bit m/z slot)
constexpr double kDefaultMassDefectOffset = 0.351;  // added to a measured mass before truncation

// One m/z window of the acquisition, used from its start time to its end time (minutes).
struct ScanSet {
  double low_mz = 0;
  double high_mz = 0;
  double width = 0;  // high - low, filled by the run
  double start_time = 0;
  double end_time = 0;
  double spare[2] = {};
};

struct ScanSetRecord {
  std::int32_t count = 0;
  ScanSet sets[kMaxScanSets];
};

// Fields in record order. Keys are named in analysis_settings.cpp, the one place that reads them.
struct AnalysisSettings {
  std::int32_t mwid = 0;
  std::int32_t dwid = 0;
  std::int32_t max_mz = 0;
  std::int32_t scan_direction =
      0;  // -3..3: sign high-to-low/low-to-high, 1 quadrupole, 2 sector, 3 SIM
  std::int32_t scan_width = 0;
  std::int32_t low_mz = 0;
  std::int32_t low_mz_auto = 0;
  std::int32_t high_mz_auto = 0;
  std::int32_t rate = 0;
  std::int32_t bin_window = 0;
  std::int32_t reject_bin = 0;
  std::int32_t min_d = 0;
  std::int32_t min_d_total = 0;
  std::int32_t min_d_tic = 0;
  std::int32_t min_r = 0;
  std::int32_t min_r_total = 0;
  std::int32_t min_r_tic = 0;
  std::int32_t peak_width = 0;
  std::int32_t min_match_factor = 0;
  std::int32_t min_net_match_factor = 0;
  std::int32_t sensitivity = 0;
  std::int32_t staleness_code = 0;  // the settings dialog's: 1 reload, 2 reanalyze, 3 both
  std::int32_t preprocessing_needed = 0;
  std::int32_t scan_range_on = 0;
  std::int32_t range_start = 0;
  std::int32_t range_end = 0;
  std::int32_t icaion = 0;
  std::int32_t multiple_identifications = 0;
  std::int32_t show_best = 0;
  std::int32_t show_standards = 0;
  std::int32_t only_reverse = 0;
  std::int32_t deconvolution_level = 0;
  std::int32_t resolution = 0;
  std::int32_t spare = 0;
  std::int32_t retention_window = 0;
  std::int32_t build_index = 0;
  std::int32_t classify = 0;
  std::int32_t ri_min_abs = 0;
  std::int32_t ri_min_pct = 0;
  std::int32_t ri_max = 0;
  std::int32_t ri_no_lib = 0;
  std::int32_t ri_level = 0;
  std::int32_t rt_mode = 0;
  double rt_window = 0;
  std::int32_t rt_level = 0;
  std::int32_t rt_max = 0;
  std::int32_t rt_no_lib = 0;
  std::int32_t use_solvent_tailing = 0;
  std::int32_t use_column_bleed = 0;
  std::int32_t solvent_tailing_mz = 0;
  std::int32_t column_bleed_mz = 0;
  std::int32_t threshold = 0;
  std::int32_t lowest_mz_seen = 0;   // written by the mass index
  std::int32_t highest_mz_seen = 0;  // written by the mass index
  double smallest_abundance_seen = 0;
  std::int32_t peak_shape = 0;
  std::int32_t ri_number = 0;
  std::int32_t ion_count = 0;
  std::int32_t instrument_type = 0;  // 1 ion-count factor; 3 SIM
  std::int32_t omitted_mz_count = 0;
  std::int32_t omitted_mz[kMaxOmittedMz] = {};  // 0 stands for the TIC
  std::int32_t filters_on = 0;
  std::int32_t always_one = 0;
  std::int32_t min_model_peaks = 0;
  double weight_model_peaks = 0;
  std::int32_t kill_model_peaks = 0;
  double sn = 0;
  double weight_sn = 0;
  std::int32_t kill_sn = 0;
  double fraction_signal = 0;
  double weight_fraction_signal = 0;
  std::int32_t kill_fraction_signal = 0;
  double total_signal = 0;
  double weight_total_signal = 0;
  std::int32_t kill_total_signal = 0;
  double total_signal2 = 0;
  double weight_total_signal2 = 0;
  std::int32_t kill_total_signal2 = 0;
  double threshold_ex = 0;
  std::int32_t auto_mz_range = 0;  // stored inverted under DONOTUSEAUTORANGE
  std::int32_t scan_set_count = 0;
  ScanSetRecord scan_sets;
  double mass_defect_offset = 0;
  char scan_set_text[kSettingsPathLength] = {};  // the command line's "/V" value
};

// Loads the settings of the program-wide context from its INI file and `section` (null: defaults
// only); the path keys and the type keys go to the context. Returns the value of ENABLEFILTERS_EX.
int load_analysis_settings(const char* section);

// The run's copy of MASSDEFECTOFFSET, program-wide.
double& engine_mass_defect_offset();
// USELOCAL as last loaded, kept for the shell.
int& engine_use_local();

// The settings that load_analysis_settings gives without an INI file: every key at its default.
AnalysisSettings default_analysis_settings();

// The OMITEDMZ list into `values`: its count. The list ends before the first value that is not an
// m/z from 0 (the TIC) to kMaxRunMz.
int read_omitted_mz_list(const char* ini_file, const char* section,
                         std::int32_t (&values)[kMaxOmittedMz]);

// NIONS, an integer stored as text: 50000 when missing or outside 0..INT_MAX.
int read_ion_count_setting(const char* ini_file, const char* section);

// A scan number key (RANGE_LOW, RANGE_HI): 0 when missing or outside 0..kMaxScanNumber.
int read_scan_number_setting(const char* ini_file, const char* section, const char* key);

// Reads NSCANSET and the LOWMASSn/HIGHMASSn/TIMEENDn keys into `record`; returns the set count.
int read_scan_sets(const char* ini_file, const char* section, ScanSetRecord* record);

// The ranges of the values that reach the run from a text, the INI or the command line's "/V" value
// alike. A mass-defect offset is a fraction of one m/z unit, 0 up to (not including) 1, and a
// retention-time window is 0 minutes or more; both finite.
bool is_mass_defect_offset(double offset);
bool is_retention_time_window(double minutes);
// A scan set's m/z outside 0..kMaxScanSetMz (or not finite) reads as -1.0, as a missing key does,
// and an end time that is not finite as kOpenEndTime.
double scan_set_mz(double mz);
double scan_set_time(double minutes);
// The integer at the start of `text` as the INI values are read (platform::profile_int_of_text:
// blanks, a sign, digits; no digits give 0), or `out_of_range` when it lies outside the int range.
int integer_of_text(const char* text, int out_of_range);
