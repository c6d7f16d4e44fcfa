// One full analysis of a data file: run parameters, the data file opened by its type, the scan
// pass (preprocessing, model peaks, deconvolution, search), the final results, the ranking of the
// components and the LAST line.
#pragma once

#include <cstdio>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_parameters.h"
#include "outside/gateway/data_file_context.h"

// Run codes of the driver.
constexpr int kErrorCannotOpenData = -2;
constexpr int kErrorModelPeakFinding = -8;
constexpr int kErrorResolve = -9;
constexpr int kErrorImpossibleKey = -7;
constexpr int kErrorEmptyDataFile = -12;
constexpr int kErrorTooFewScans = -13;
constexpr int kErrorStoppedByUser = -14;
constexpr int kErrorResultsUnreadable =
    -58;  // the component file the run wrote cannot be read back
constexpr int kTargetedRunFinished = -1;

// Runs one analysis of the context's data file and writes .ELU, .RES and .FIN beside it: 0, or a
// negative run code. The new .ELU and .FIN replace the previous ones only when the run is complete;
// a failed run leaves the previous ones as they were and its hits, if any, in the .RES file.
int analyze_data_file(AnalysisContext* context);

// The scan pass over the open data file `data`; with three null arguments it frees the ring.
int run_deconvolution_pass(std::FILE* data, AnalysisParameters* parameters,
                           AnalysisContext* context);

// Copies the scan count, first time and scan interval into the parameters and the m/z range and
// scan direction into the data context: 0, kErrorEmptyDataFile or kErrorTooFewScans.
int check_scan_count(AnalysisParameters* parameters, DataFileContext* data);

// Posts the loads of the run's libraries to the engine's library jobs: the target library (the
// external RI library of a calibration run) and, for types 2 and 3, the internal standards.
void post_run_libraries(const AnalysisParameters& parameters);

// Loads the run's libraries, or waits for the loads posted: 0 or a negative code.
int load_run_libraries(AnalysisParameters* parameters);
