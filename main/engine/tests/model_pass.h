// The model-finding part of the run's scan pass over a real ChemStation file, for tests and
// benchmarks: preprocessing, then every scan into the ring with the models of the scan
// width + 2 behind it, and the table pruned as the run prunes it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "main/engine/data_file_access.h"
#include "main/engine/engine_state.h"
#include "main/engine/model_peak_finder.h"
#include "main/engine/ms_reader.h"
#include "main/engine/preprocessing.h"
#include "main/engine/scan_reader.h"
#include "main/engine/scan_rows.h"

// Runs a data file through setup, preprocessing and the search for model peaks, and returns counts
// and the noise factor. Scans go into a ring of rows while the search trails behind them, so that
// the rows on both sides of the scan it works on are already filled. Preprocessing must come
// first, since its noise figures and lowest m/z feed the search. The engine state is reset at the
// start, so whatever a caller had set there is lost.
struct ModelPassResult {
  int code = 0;  // 0, or the first failing code
  int scans = 0;
  int models = 0;  // models formed over the run
  int ion_models = 0;
  double noise_factor = 0;
};

inline ModelPassResult run_model_pass(const std::string& path, int max_mz) {
  ModelPassResult result;
  reset_engine_state();
  DataFileContext data;
  data.file = open_own_data_file(path.c_str());
  if (data.file == nullptr || read_ms_header(&data, nullptr, 0) != 1) {
    result.code = -3;
    return result;
  }
  // Owns the ring's memory for the whole pass; rows holds plain pointers into it, so it must not
  // be resized afterwards.
  std::vector<std::vector<float>> storage(kScanRingRows,
                                          std::vector<float>(static_cast<std::size_t>(max_mz)));
  std::vector<float*> rows;
  for (auto& row : storage) rows.push_back(row.data());
  data.low_mz = 2;
  data.high_mz = max_mz;
  data.mz_span = max_mz;
  AnalysisParameters params;
  char base[256];
  AnalysisContext context;
  set_context_path(context.data_path, path.c_str());
  context.settings.scan_direction = 0;
  context.settings.low_mz = 40;
  context.settings.max_mz = max_mz;
  context.settings.peak_width = 12;
  context.settings.sensitivity = 10;
  context.settings.resolution = 1;
  context.settings.use_solvent_tailing = 1;
  context.settings.solvent_tailing_mz = 84;
  context.settings.use_column_bleed = 1;
  context.settings.column_bleed_mz = 207;
  setup_analysis_parameters(base, sizeof base, &params, &context);
  // Preprocessing is to see the m/z from 2 up, although the settings above say 40; its own result
  // replaces this value afterwards.
  params.low_mz = 2;
  auto noise = std::make_unique<NoiseStatistics>();
  result.code = preprocess_scans(&data, rows.data(), noise.get(), &params, &context);
  result.noise_factor = noise->noise_factor;
  if (result.code != 0) {
    std::fclose(data.file);
    return result;
  }
  params.low_mz = noise->lowest_mz;
  std::vector<ModelPeak> models(kMaxModelPeaks);
  int count = 0;
  const int width = params.width;
  const int scans = data.scan_count;
  // Runs past the last scan so that the search behind can finish: with 100 scans and a width of
  // 12, i ends at 125 and k at 111.
  for (int i = 0; i < scans + 2 * width + 2; ++i) {
    if (i < scans) {
      // Scan i takes over the row of scan i - kScanRingRows, which must no longer be needed by
      // then.
      data.mz_row = rows[static_cast<std::size_t>(i % kScanRingRows)];
      data.scan = i;
      if (read_scan(&data, i == 0) < 0) {
        // Leaves the loop rather than the function, so the file is still closed and the counts so
        // far are returned.
        result.code = -16;
        break;
      }
      store_scan_tic(rows.data(), i, params.low_mz, params.max_mz);
    }
    int k = i - width - 2;
    // Nothing to search until the ring has a lead of width + 2 scans; with a width of 12 the first
    // search, of scan 0, comes at i = 14.
    if (k < 0) continue;
    int before = count;
    count = find_model_peak(rows.data(), k, count, models.data(), *noise, params, k == 0);
    // New models stand at the end of the table, from the old count on. They are counted before the
    // pruning below, which may shorten the table, so the totals include models dropped later.
    for (int m = before; m < count; ++m) {
      ++result.models;
      if (models[static_cast<std::size_t>(m)].kind == kModelIons) ++result.ion_models;
    }
    // Pruning waits a further width of scans: with a width of 12 it starts at i = 26.
    if (k - width >= 0) count = prune_model_peaks(i, count, models.data(), nullptr, width);
  }
  result.scans = scans;
  std::fclose(data.file);
  return result;
}
