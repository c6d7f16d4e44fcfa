// Libraries that a run will need, loaded while the rest of start-up goes on.
#include "main/shell/startup/early_library_loads.h"

#include "datafiles/core/netcdf/netcdf_library.h"
#include "jobs/services/data_file_probes.h"
#include "main/engine/input/data_file_types.h"
#include "main/shell/startup/command_line.h"
#include "main/shell/startup/startup.h"
#include "platform/modules.h"
#include "platform/thread_pool.h"

void begin_loading_run_libraries(const std::vector<std::string>& words) {
  const CommandLine line = parse_command_line(words);
  // A run kept on one thread loads the library where it first needs it.
  if (line.data_path.empty() || platform::configured_thread_count() < 2) return;
  // The probe by name that start-up's own type detection runs for the netCDF type.
  const std::string path = data_file_of(line.data_path);
  if (IsFileGood(path.c_str(), kTypeNetCdf, 1) == kTypeNetCdf)
    platform::begin_loading_shared_object(dorax::kNetCdfLibraryFile);
}
