// The record of one analysis job: paths, types, flags, progress hooks, its settings and the run's
// statistics and tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/engine/context/analysis_settings.h"
#include "main/engine/context/noise_statistics.h"
#include "main/engine/context/progress_callback.h"

constexpr int kContextPathLength = 261;       // characters of a path field, with its NUL
constexpr int kRunFlagBatch = 1;              // a batch job runs: no questions
constexpr int kRunFlagDeconvolutionOnly = 4;  // no libraries, no .RES header, no .FIN, no LAST line

// The analysis types of ANALMODE.
enum AnalysisType : std::int32_t {
  kAnalysisSimple = 0,
  kAnalysisRetentionIndex = 1,
  kAnalysisInternalStandards = 2,
  kAnalysisRiAndInternalStandards = 3,
  kAnalysisRiCalibration = 4,
  kAnalysisPerformanceCheck = 5,
  kAnalysisRetentionTime = 6,
};
constexpr int kAnalysisTypeCount = 7;

// The name each analysis type is shown with.
const char* analysis_type_name(int analysis_type);

struct AnalysisContext {
  char results_path[kContextPathLength] = {};  // the .FIN file, written after a successful run
  char data_path[kContextPathLength] = {};     // for folder formats the file inside the folder
  char previous_data_path[kContextPathLength] = {};  // kept by the run dialog, restored on Cancel
  char program_folder[kContextPathLength] = {};
  char class_file_folder[kContextPathLength] = {};
  char lib_path[kContextPathLength] = {};  // LIB: target library
  char ini_file[kContextPathLength] = {};
  char calib_lib_path[kContextPathLength] = {};  // CALIBLIB, or the local calibration file
  char extern_ri_path[kContextPathLength] = {};  // EXTERNRI: calibration-and-standards library
  char intern_ri_path[kContextPathLength] = {};  // INTERNRI: internal-standard library
  std::int32_t run_mode = 0;
  std::int32_t automatic_analysis = 0;
  std::int32_t data_file_type = 0;
  std::int32_t library_type = 0;
  std::int32_t analysis_type = 0;
  std::int32_t data_file_changed = 0;  // 1 once a new data file's instrument settings were applied
  std::int32_t keep_results = 1;       // KEEPRESULT: 0 never, 1 ask the user, 2 always
  // 1: the data-file dialog offers opening the file in a new data window; its answer comes back.
  std::int32_t new_window_choice = 0;
  std::int32_t display_name_offset = -1;  // where the data path's last two components begin
  ProgressUserValue progress_user_value = 0;
  AnalysisSettings settings;      // the context's own settings; a copy of a context has its own
  void* parent_window = nullptr;  // window over which the engine asks its questions
  NoiseStatistics noise;
  std::int32_t targeted_run = 0;
  std::vector<std::int32_t>
      scan_positions;                  // file position of every scan record; 0 = not yet known
  std::vector<float> retention_times;  // minutes, one per scan
  std::int32_t run_flags = 0;
  ProgressCallback progress_callback = nullptr;
  // The hit shown last in the results dialog, for the spectrum pane's caption.
  std::string hit_library_name;  // short name of the target library, at most 8 characters
  std::string hit_compound_name;
  std::string hit_match_factor;        // also of the hit a data window read with its component
  std::int32_t targets_not_found = 0;  // targets the retention-time list showed as "Not Found"
  // The result line and hit a data window opens on; -1 until the results dialog was left with a
  // selection or a data file was opened.
  std::int32_t selected_component = -1;
  std::int32_t selected_hit = 0;
};

// Copies `text` into a path field, cut to fit.
void set_context_path(char (&field)[kContextPathLength], const char* text);

// A newly opened data file starts at its first result line and that line's compound.
void clear_selection(AnalysisContext& context);

// The program-wide context. It and the other stages' program-wide pieces are held together, so that
// reset_engine_state() puts all of them back to their start values at once.
AnalysisContext& engine_context();
void reset_engine_state();
