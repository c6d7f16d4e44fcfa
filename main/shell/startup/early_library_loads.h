// Libraries that a run will need, loaded while the rest of start-up goes on.
#pragma once

#include <string>
#include <vector>

// Begins loading the netCDF library when the data file that the command line `words` names is
// of the netCDF type: the run reads it through that library, whose load (it brings some thirty
// libraries of its own) takes about as long as the rest of start-up. The first open of a netCDF
// file waits for it and fails, if the load failed, as it would have failed loading it itself.
void begin_loading_run_libraries(const std::vector<std::string>& words);
