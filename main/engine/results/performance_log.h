// The performance log of calibration and performance-check runs: "perform.txt" in the program's
// work folder with one entry per run, and "perform.idx" with the byte offset of each entry.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/search/best_hits.h"

// The path of "perform.txt" in the work folder of the program folder `program_folder` (the
// folder itself when it is writable, else the per-user folder); empty when there is none.
std::string performance_log_path(const char* program_folder);

// Appends the run's entry to the log of the parameters' program folder: the logged best hits
// (score line |LO not 0) in library-RI order. 1 when written, 0 when a file cannot be opened or
// written or there is no work folder.
int append_performance_log(const std::vector<BestHit>& hits, const AnalysisParameters& parameters);

// Library RI ascending, by the whole number of tenths of the difference: < 0, 0 or > 0.
int compare_by_library_ri(const BestHit& a, const BestHit& b);

// "%d:" and the local time as "Thu Jan 01 00:00:00 1970".
std::string performance_time_text(std::time_t seconds);
