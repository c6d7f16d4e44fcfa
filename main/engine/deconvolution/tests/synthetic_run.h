// A synthetic run for tests and benchmarks: compounds with given spectra eluting as Gaussians with
// counting noise, served through a fake of the data-file library, and the run's scan pass over it
// (preprocessing, model peaks, deconvolution) writing .ELU and .RES files.
#pragma once

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/deconvolution/deconvolution.h"
#include "main/engine/deconvolution/result_files.h"
#include "main/engine/input/scan_reader.h"
#include "main/engine/input/scan_rows.h"
#include "main/engine/input/tests/fake_data_library.h"
#include "main/engine/peaks/model_peak_finder.h"
#include "main/engine/preprocessing/preprocessing.h"
#include "main/engine/search/library_store.h"

struct SyntheticCompound {
  std::vector<std::pair<int, double>> spectrum;  // m/z and relative abundance (largest 999)
  double apex_scan = 0;
  double sigma = 1.5;   // scans
  double height = 1e5;  // abundance of the largest ion at the apex
};

struct SyntheticRun {
  int scans = 200;
  int low_mz = 40;
  int high_mz = 300;
  double baseline = 30;  // mean background of every m/z
  unsigned seed = 11;
  std::vector<SyntheticCompound> compounds;

  // Fills the fake library with the run's scans: every m/z of the range with its background and
  // the compounds' contributions, each drawn with counting noise.
  void fill(FakeLibrary& library) const {
    std::mt19937 generator(seed);
    library.scans.clear();
    for (int s = 0; s < scans; ++s) {
      FakeScan scan{0.5 + s * 0.005, {}, {}};
      for (int mz = low_mz; mz < high_mz; ++mz) {
        double mean = baseline;
        for (const SyntheticCompound& c : compounds)
          for (auto [peak_mz, relative] : c.spectrum)
            if (peak_mz == mz) {
              double x = (s - c.apex_scan) / c.sigma;
              mean += c.height * relative / 999.0 * std::exp(-0.5 * x * x);
            }
        std::normal_distribution<double> noise(mean, std::sqrt(mean));
        double value = std::max(0.0, std::round(noise(generator)));
        if (value <= 0) continue;
        scan.masses.push_back(mz);
        scan.abundances.push_back(value);
      }
      library.scans.push_back(scan);
    }
  }
};

struct SyntheticPassResult {
  int code = 0;
  int models = 0;
};

// The scan pass of a run over the fake library's file, with the results beside `base_path`
// (base_path.ELU, base_path.RES) and the target library at `library_path` (empty: none).
inline SyntheticPassResult run_synthetic_pass(const SyntheticRun& run, const std::string& base_path,
                                              const std::string& library_path, int declevel = 1) {
  SyntheticPassResult result;
  engine_mass_defect_offset() = 0.0;
  AnalysisParameters& p = engine_parameters();
  p = AnalysisParameters{};
  p.width = 12;
  p.width_copy = 12;
  p.scan_count = run.scans;
  p.low_mz = run.low_mz;
  p.max_mz = run.high_mz;
  p.mz_span = run.high_mz;
  p.min_match_factor = 60;
  p.min_net_match_factor = 35;
  p.sensitivity = 10;
  p.resolution_constant = 500;
  p.resolution_level = 1;
  p.resolution_half_window = 2;
  p.peak_shape = 1;
  p.deconvolution_level = declevel;
  p.auto_mz_range = 1;
  p.scan_direction_code = -1;
  const double constants[5] = {3, 4, 12, 2, 3};
  std::copy(std::begin(constants), std::end(constants), p.sensitivity_constants);
  std::snprintf(p.elu_path, sizeof p.elu_path, "%s.ELU", base_path.c_str());
  std::snprintf(p.res_path, sizeof p.res_path, "%s.RES", base_path.c_str());
  std::FILE* elu = std::fopen(p.elu_path, "wb");
  if (elu != nullptr) std::fclose(elu);
  std::FILE* res = std::fopen(p.res_path, "wb");
  if (res != nullptr) std::fclose(res);
  if (!library_path.empty()) {
    std::int32_t ri_column = 0;
    if (library_request(kLibraryLoad, &ri_column, 0, 0, 0, library_path.c_str()) <= 0) {
      result.code = -1;
      return result;
    }
    static std::string loaded;
    loaded = library_path;
    p.target_library_path = loaded.c_str();
  }

  DataFileContext data;
  data.type = 2;
  data.scan_count = run.scans;
  data.low_mz = p.low_mz;
  data.high_mz = p.max_mz;
  data.mz_span = p.max_mz;
  std::vector<std::vector<float>> storage(kScanRingRows,
                                          std::vector<float>(static_cast<std::size_t>(p.max_mz)));
  std::vector<float*> rows;
  for (auto& row : storage) rows.push_back(row.data());
  AnalysisContext& context = engine_context();
  NoiseStatistics& noise = context.noise;
  noise = NoiseStatistics{};
  result.code = preprocess_scans(&data, rows.data(), &noise, &p, &context);
  if (result.code != 0) return result;
  p.noise = &noise;

  std::vector<ModelPeak> models(kMaxModelPeaks);
  int count = 0, key = 0;
  const int width = p.width;
  for (int i = 0; i < run.scans + 2 * width + 2; ++i) {
    if (i < run.scans) {
      data.mz_row = rows[static_cast<std::size_t>(i % kScanRingRows)];
      data.scan = i;
      if (read_scan(&data, i == 0) < 0) {
        result.code = -16;
        return result;
      }
      store_scan_tic(rows.data(), i, p.low_mz, p.max_mz);
    }
    int k = i - width - 2;
    if (k < 0) continue;
    int before = count;
    count = find_model_peak(rows.data(), k, count, models.data(), noise, p, k == 0);
    result.models += count - before;
    int r = k - width;
    if (r < 0) continue;
    if (count > 0 && key < count && models[static_cast<std::size_t>(key)].apex_scan == r) {
      key = resolve_model_peak(count, models.data(), rows.data(), key, noise, p);
      if (key < 0) {
        result.code = key;
        return result;
      }
    }
    count = prune_model_peaks(i, count, models.data(), &key, width);
  }
  return result;
}
