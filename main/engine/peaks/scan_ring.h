// The run's working store: the most recent scans as rows by integer m/z, the model-peak table and
// the run's data-file context.
#pragma once

#include <cstddef>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/context/noise_statistics.h"
#include "main/engine/input/scan_cache.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/peaks/model_peak.h"
#include "outside/gateway/data_file_context.h"

struct ScanRing {
  NoiseStatistics* noise = nullptr;
  std::vector<std::vector<float>> storage;  // kScanRingRows rows of row_length slots
  std::vector<float*> rows;
  int row_length = 0;  // 0: not allocated
  std::vector<ModelPeak> models;
  DataFileContext data;
  ScanCache scans;  // the decoded scans of the first pass, for the passes after it
  std::size_t scan_cache_budget = kScanCacheBudget;  // memory the kept scans may take
};

constexpr int kRingAllocate = 0;
constexpr int kRingFree = -1;

// The run's program-wide scan ring.
ScanRing& engine_scan_ring();

// Mode kRingAllocate allocates what is missing (or clears the rows when allocated) and binds the
// context's tables, sized to the scan count when the settings ask for preprocessing, when the
// run's first pass also starts keeping its decoded scans; kRingFree frees everything. 0, or -5 when
// memory runs out.
int manage_scan_ring(ScanRing& ring, int row_length, int mode, NoiseStatistics* noise,
                     AnalysisContext& context, const DataFileContext& data);
