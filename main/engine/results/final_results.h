// The final-results step of a run with identification: the hits file (.RES) becomes the final
// results file (.FIN), and the run driver later writes the LAST line into it.
#pragma once

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/analysis_parameters.h"
#include "main/engine/results/identified_components.h"

// Codes of the final-results step.
constexpr int kErrorIdentifiedComponents = -1;  // the listed compounds cannot be kept
constexpr int kErrorFinalResultsMemory = -5;
constexpr int kErrorFinalResultsFile = -10;    // the .FIN cannot be created or written
constexpr int kErrorResultsNotReopened = -11;  // the .RES cannot be (re)opened; no LAST line
constexpr int kErrorNoCalibrationCompounds = -28;

// Writes the .FIN file from the .RES file of the run: its head lines, the best hit of every
// component block with the standards, calibration and QA/QC sections the analysis type asks for.
// The .RES file is deleted once the .FIN file is complete and kept after any failure. 0, or a
// negative code.
int finish_results(AnalysisParameters& parameters, IdentifiedComponents& identified,
                   AnalysisContext& context);

// Writes "LAST: |EL%d|NC%d  \tTotTM=%.1f" over the start of the .FIN file's fourth line, keeping
// the line's length and line end: 0, or kErrorResultsNotReopened.
int write_last_line(const AnalysisParameters& parameters, int kept_components,
                    int retention_time_changes);
