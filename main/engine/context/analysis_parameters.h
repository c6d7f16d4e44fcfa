// The per-run parameters that the engine derives from the settings and the context before every
// run.
#pragma once

#include <cstdint>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_settings.h"
#include "main/engine/context/noise_statistics.h"

constexpr int kMaxRunMz = 2000;             // highest m/z a run analyses
constexpr int kMaxPeakWidth = 36;           // widest peak, in scans
constexpr int kMaxCalibrationEntries = 50;  // lines of a calibration file
constexpr int kResultPathLength = 256;      // .RES and .ELU paths
constexpr int kFinPathLength = 512;         // .FIN path

// Run codes of the parameter derivation.
constexpr int kSetupScanSetsDropped = 2;
constexpr int kErrorNoDataPath = -15;
constexpr int kErrorCalibrationFileMissing = -26;
constexpr int kErrorCalibrationFileEmpty = -27;

struct CalibrationEntries {
  std::int32_t count = 0;
  double retention_times[kMaxCalibrationEntries] = {};
  double retention_indices[kMaxCalibrationEntries] = {};
};

struct AnalysisParameters {
  std::int32_t width = 0;
  std::int32_t scan_direction_code = 0;
  std::int32_t mz_span = 0;
  std::int32_t max_mz = 0;
  std::int32_t low_mz_setting = 0;  // 0: the lowest detected m/z
  std::int32_t low_mz = 0;          // in use
  std::int32_t width_copy = 0;
  std::int32_t threshold = 0;
  double min_match_factor = 0;
  double min_net_match_factor = 0;
  std::int32_t sensitivity = 0;
  double resolution_constant = 0;
  std::int32_t resolution_level = 0;
  std::int32_t resolution_half_window = 0;
  std::int32_t peak_shape = 0;
  std::int32_t ion_count_factor = 0;
  std::int32_t ion_count = 0;
  std::int32_t instrument_type = 0;
  double sensitivity_constants[5] = {12, 30, 20, 6, 10};
  std::int32_t scan_count = 0;
  double scan_interval = 0;  // minutes per scan
  double first_retention_time = 0;
  std::int32_t multiple_identifications = 0;
  std::int32_t show_best = 0;
  std::int32_t deconvolution_level = 0;
  std::int32_t show_standards = 0;
  std::int32_t analysis_type = 0;
  std::int32_t solvent_tailing_mz = 0;
  std::int32_t column_bleed_mz = 0;
  std::int32_t auto_mz_range = 0;
  std::int32_t scan_set_count = 0;
  ScanSetRecord scan_sets;
  CalibrationEntries calibration;
  std::int32_t ri_calibration_count = 0;
  std::int32_t retention_window = 0;
  std::int32_t ri_number = 0;
  std::int32_t ri_min_abs = 0;
  std::int32_t ri_min_pct = 0;
  std::int32_t ri_max = 0;
  std::int32_t ri_penalty = 0;
  std::int32_t ri_level = 0;
  std::int32_t rt_mode = 0;
  double rt_window = 0;
  const char* program_folder = nullptr;
  NoiseStatistics* noise = nullptr;
  float* retention_times = nullptr;
  char res_path[kResultPathLength] = {};
  char fin_path[kFinPathLength] = {};
  char elu_path[kResultPathLength] = {};
  // The three paths are the run's temporary files, which are put in place, flushed to the disk,
  // once the run is complete: written, they need no flush of their own.
  bool results_pending = false;
  const char* target_library_path = nullptr;  // null for a deconvolution-only run
  const char* calibration_path = nullptr;
  const char* extern_ri_path = nullptr;
  const char* intern_ri_path = nullptr;
  const char* data_path = nullptr;
  std::int32_t omitted_mz_count = 0;
  std::int32_t omitted_mz[kMaxOmittedMz] = {};
  std::int32_t only_reverse = 0;
  std::int32_t data_file_type = 0;
  std::int32_t raw_scan_direction = 0;
  std::int32_t scan_sets_dropped = 0;
};

// Derives the parameters and the result base name (at most `capacity` characters) for a run of the
// context: 0, kSetupScanSetsDropped, or a negative run code.
int setup_analysis_parameters(char* base_name, int capacity, AnalysisParameters* parameters,
                              AnalysisContext* context);

// The program-wide run parameters.
AnalysisParameters& engine_parameters();
// 1 while a SIM scan direction is in use, else 0; program-wide.
int& engine_sim_mode();

// The scan-direction code from SCANDIR and INSTYPE.
int scan_direction_code(int scan_direction, int instrument_type);

// Applies the "S", "T" and "M" items of the settings' scan-set text; returns the scan-set count.
int parse_scan_set_text(AnalysisContext* context);

// With LOCALCALLIB above 0, points the context's calibration path at "Local.cal" beside the
// results.
void local_calibration_path(AnalysisParameters* parameters, AnalysisContext* context);

// Reads the calibration file into the parameters: 0, or kErrorCalibrationFileMissing.
int read_calibration_file(AnalysisParameters* parameters);

// The scan set whose time window holds `retention_time`: the first with start <= t < end, else 0.
int select_scan_set(const AnalysisParameters& parameters, double retention_time);

// The result base name of a data path: the path without ".D/DATA.MS" or ".D/MSD1.MS" (type 0),
// without ".RAW/..." (type 8) or without its extension, in the data path's own case.
void result_base_name(const char* data_path, int data_file_type, char* base_name, int capacity);
