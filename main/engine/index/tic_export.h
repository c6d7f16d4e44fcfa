// The ".TIC" text export of a data file's mass index: scan, time, total and one column per m/z.
#pragma once

#include "main/engine/context/analysis_context.h"

constexpr int kTicPathCapacity = 1040;  // bytes of the caller's path buffer, with the NUL
constexpr int kErrorTicNotWritten = -10;

// Writes the results path's base name + ".TIC" from the mass index of the context's active view
// (register_index_file) and leaves the path in `tic_path`: the header "Scan Time TIC" and the
// columns of m/z L .. U - 1 (lowest and highest m/z seen), then one line per scan, tab-separated.
// 1 when written; else nothing is left behind and the answer is -10 (no results path, the path
// does not fit, the file cannot be written), -1412 (no index or it cannot be opened), -3 (no
// complete index) or -5 (no memory).
int export_tic(char* tic_path, AnalysisContext* context);
