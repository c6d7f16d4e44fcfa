// The component ranking after a run: removes repeated and weaker components from the .ELU file,
// aligns TIC models with their neighbours and marks each kept record with its rank and its
// identification, rewriting the file through a copy beside it.
#pragma once

#include "main/engine/context/analysis_settings.h"
#include "main/engine/results/identified_components.h"

constexpr int kRankingFailed = -1;       // no memory, or a record whose peak list cannot be read
constexpr int kRankingCannotOpen = -2;   // the .ELU file cannot be opened
constexpr int kRankingNoExtension = -3;  // the .ELU path has no extension to form the copy's name
constexpr int kRankingCannotWrite = -4;  // the copy cannot be created, written or put in place

// Ranks the components of `elu_path` (peaks at `high_mz` and above are ignored) with the scan
// interval in minutes, the run's identified compounds and the filter settings. Returns the number
// of components kept, with the number of retention-time changes among them in `rt_changes`, or one
// of the negative codes above; on failure the .ELU file stays as it was.
int rank_elu_components(const char* elu_path, int high_mz, double scan_interval,
                        const IdentifiedComponents& identified, int* rt_changes,
                        const AnalysisSettings& settings);
