// A model peak: a sharp chromatographic maximum of single ions (or of the TIC, a saturated ion, a
// summed profile or a targeted model) that becomes the shape model of one component.
#pragma once

#include <cstdint>

constexpr int kMaxModelPeaks = 200;  // model peaks a run's table holds
constexpr int kMaxModelIons = 20;    // ions of one model

enum ModelKind : std::int32_t {
  kModelIons = 0,
  kModelTic = 1,
  kModelSaturation = 2,
  kModelSummed = 3,
  kModelTargeted = 4,
};

struct ModelPeak {
  std::int32_t model_mz = 0;  // the first ion; 1 for a TIC model
  std::int32_t apex_scan = 0;
  std::int32_t apex_bin = 0;    // the apex lies at apex scan + (bin - 5) / 10
  std::int32_t width_flag = 0;  // set by the deconvolution
  std::int32_t kind = kModelIons;
  double sharpness = 0;
  double retention_time = 0;  // minutes, at the apex bin
  double retention_index = 0;
  double height = 0;  // in noise units
  double width = 0;   // set by the deconvolution, in scans
  std::int32_t ion_count = 0;
  std::int16_t ions[kMaxModelIons] = {};  // best first
};

// Keeps, in order, the models whose apex scan is at least scan - 3 x width and moves them to the
// front; `key` follows the model it named (0 when that one was dropped, the new count when it was
// the old count). Returns how many remain.
int prune_model_peaks(int scan, int count, ModelPeak* models, int* key, int width);
