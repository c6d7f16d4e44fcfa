// Scan rows filled by a test the way the run's scan loop fills them, with the run's parameters and
// statistics.
#pragma once

#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/noise_statistics.h"
#include "main/engine/input/scan_rows.h"

struct ScanRowsFixture {
  explicit ScanRowsFixture(int max_mz, int scans)
      : storage(kScanRingRows, std::vector<float>(max_mz)) {
    for (auto& row : storage) rows.push_back(row.data());
    params.max_mz = max_mz;
    params.low_mz = 2;
    params.scan_count = scans;
    params.width = 12;
    params.resolution_constant = 500.0;
    params.resolution_level = 1;
    params.resolution_half_window = 2;
    const double constants[5] = {3, 4, 12, 2, 3};
    std::copy(std::begin(constants), std::end(constants), params.sensitivity_constants);
    for (int s = 0; s < scans; ++s) times.push_back(1.0f + s * 0.01f);
    params.retention_times = times.data();
    noise.noise_factor = 1.0;
    noise.minimum_abundance = 1.0;
    noise.abundance_factor = 1.0;
    noise.highest_mz = max_mz - 1;
  }

  float* row(int scan) { return rows[static_cast<std::size_t>(scan % kScanRingRows)]; }
  // Clears the row of a scan; the caller fills it, then seals it with its total.
  float* fresh_row(int scan) {
    float* r = row(scan);
    std::fill(r, r + params.max_mz, 0.0f);
    return r;
  }
  void seal(int scan) { store_scan_tic(rows.data(), scan, params.low_mz, params.max_mz); }

  std::vector<std::vector<float>> storage;
  std::vector<float*> rows;
  std::vector<float> times;
  AnalysisParameters params;
  NoiseStatistics noise;
};
