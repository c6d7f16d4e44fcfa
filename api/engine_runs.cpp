// Runs of the engine for the interface library.
#include "api/engine_runs.h"

#include <algorithm>
#include <cstring>

#include "jobs/services/data_file_probes.h"
#include "jobs/services/result_names.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/run_driver.h"
#include "platform/files.h"

namespace kelvo2 {

int run_engine(InterfaceContext& context, int run_flags) {
  static std::uint64_t last_serial = 0;
  if (context.serial != last_serial) {
    reset_engine_state();
    last_serial = context.serial;
    context.settings.preprocessing_needed = 1;
  }
  // The engine's own INI reads of a run go to the context's file.
  set_context_path(engine_context().ini_file, context.ini_file);
  context.run_flags = run_flags;
  return analyze_data_file(&context);
}

int set_data_file(InterfaceContext& context, const char* path) {
  if (!platform::file_status(path)) return 0;
  copy_path(context.results_path, path);
  IsPerkinElmer(context.results_path);
  // A new path needs preprocessing; the same one keeps what the flag says, since only a run that
  // preprocessed the data clears it.
  if (std::strcmp(context.results_path, context.data_path) != 0)
    context.settings.preprocessing_needed = 1;
  std::memcpy(context.previous_data_path, context.data_path, sizeof context.data_path);
  std::memcpy(context.data_path, context.results_path, sizeof context.results_path);
  context.data_file_type = BuildOutputFileName(context.results_path);
  return 1;
}

void set_scan_range(InterfaceContext& context, bool on, int first, int last) {
  AnalysisSettings& s = context.settings;
  s.scan_range_on = on ? 1 : 0;
  // No run holds more scans; beyond, the margins of the range would overflow.
  s.range_start = on ? std::min(first, kMaxScanNumber) : 0;
  s.range_end = on ? std::min(last, kMaxScanNumber) : 0;
}

}  // namespace kelvo2
