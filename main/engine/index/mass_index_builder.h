// Building the mass index of an open data file, block by block, or reusing the one that matches.
#pragma once

#include "main/engine/context/analysis_context.h"
#include "outside/gateway/data_file_context.h"

constexpr const char* kBuildingIndexText = "Building Index ...";

// Builds the index of `scan_count` scans into `index_path` with H = the context's high m/z (at
// most 2000), unless the file there matches (index_matches), which gives 0 at once. Every m/z of
// the data is read, so that the m/z, abundance and highest m/z seen in the settings cover the
// whole file; rows exist for the m/z from the low m/z to H - 1. When the highest m/z seen is above
// H, the data context's high m/z and `new_high` take it (else `new_high` is 0). Reports
// "Building Index ..." through the context's progress callback.
// 0, or kErrorIndexCreate, kErrorIndexNoMemory, kErrorIndexScanRead (the scans read so far are
// written), kErrorIndexCancelled (nothing more is written; no trailer), kErrorIndexSeek,
// kErrorIndexIo.
int build_mass_index(DataFileContext* data, const char* index_path, int scan_count,
                     AnalysisContext* context, int* new_high);
