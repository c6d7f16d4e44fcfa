// The model-finding part of the run's scan pass over a real data file, for tests and benchmarks:
// the file opened through the route of its type and preprocessed, every scan read once and kept,
// then the scan loop that puts each scan into the ring and finds the models of the scan width + 2
// behind it, pruning the table as the run prunes it.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/engine/context/analysis_context.h"
#include "main/engine/input/data_file_access.h"
#include "main/engine/input/data_file_types.h"
#include "main/engine/input/scan_reader.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/peaks/model_peak_finder.h"
#include "main/engine/preprocessing/preprocessing.h"

// A preprocessed run with every scan's row (its total in slot 1) kept in memory.
struct RecordedRun {
  int code = 0;  // 0, or the first failing code
  std::unique_ptr<AnalysisContext> context = std::make_unique<AnalysisContext>();
  AnalysisParameters params;
  std::unique_ptr<NoiseStatistics> noise = std::make_unique<NoiseStatistics>();
  std::vector<std::vector<float>> scans;
};

struct ModelPassResult {
  int code = 0;  // 0, or the first failing code
  int scans = 0;
  int models = 0;  // models formed over the run
  int ion_models = 0;
  double noise_factor = 0;
};

inline RecordedRun record_run(const std::string& path, int max_mz, int type = kTypeAgilent) {
  RecordedRun run;
  reset_engine_state();
  AnalysisContext& context = *run.context;
  DataFileContext data;
  data.type = type;
  set_context_path(context.data_path, path.c_str());
  if (data_file_route(type) == DataRoute::OwnMs) data.file = open_own_data_file(path.c_str());
  if (open_data_for_analysis(&context, nullptr, 0, nullptr, nullptr, &data) != 0) {
    close_data_context(&data);
    run.code = -3;
    return run;
  }
  std::vector<std::vector<float>> storage(kScanRingRows,
                                          std::vector<float>(static_cast<std::size_t>(max_mz)));
  std::vector<float*> rows;
  for (auto& row : storage) rows.push_back(row.data());
  data.low_mz = 2;
  data.high_mz = max_mz;
  data.mz_span = max_mz;
  AnalysisParameters& params = run.params;
  char base[256];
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
  params.low_mz = 2;
  run.code = preprocess_scans(&data, rows.data(), run.noise.get(), &params, &context);
  params.low_mz = run.noise->lowest_mz;
  for (int s = 0; run.code == 0 && s < data.scan_count; ++s) {
    data.mz_row = rows[static_cast<std::size_t>(s % kScanRingRows)];
    data.scan = s;
    int points = read_scan(&data, s == 0);
    if (points < 0) {
      run.code = points;
      break;
    }
    store_scan_tic(rows.data(), s, params.low_mz, params.max_mz);
    run.scans.emplace_back(data.mz_row, data.mz_row + max_mz);
  }
  close_data_context(&data);
  return run;
}

// The scan loop's model finding over a recorded run.
inline ModelPassResult find_run_models(const RecordedRun& run) {
  ModelPassResult result;
  result.code = run.code;
  result.noise_factor = run.noise->noise_factor;
  if (run.code != 0) return result;
  const auto row_length = run.scans.empty() ? 0 : run.scans.front().size();
  std::vector<std::vector<float>> storage(kScanRingRows, std::vector<float>(row_length));
  std::vector<float*> rows;
  for (auto& row : storage) rows.push_back(row.data());
  std::vector<ModelPeak> models(kMaxModelPeaks);
  int count = 0;
  const int width = run.params.width;
  const int scans = static_cast<int>(run.scans.size());
  for (int i = 0; i < scans + 2 * width + 2; ++i) {
    if (i < scans)
      std::memcpy(rows[static_cast<std::size_t>(i % kScanRingRows)], run.scans[i].data(),
                  row_length * sizeof(float));
    int k = i - width - 2;
    if (k < 0) continue;
    int before = count;
    count = find_model_peak(rows.data(), k, count, models.data(), *run.noise, run.params, k == 0);
    for (int m = before; m < count; ++m) {
      ++result.models;
      if (models[static_cast<std::size_t>(m)].kind == kModelIons) ++result.ion_models;
    }
    if (k - width >= 0) count = prune_model_peaks(i, count, models.data(), nullptr, width);
  }
  result.scans = scans;
  return result;
}

inline ModelPassResult run_model_pass(const std::string& path, int max_mz,
                                      int type = kTypeAgilent) {
  return find_run_models(record_run(path, max_mz, type));
}
