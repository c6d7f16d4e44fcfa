// Component deconvolution: every ion's chromatogram in a window around a model peak's apex is
// fitted as a sum of model-peak profiles plus a straight baseline; the key model's share at the
// apex becomes the ion's abundance in the component, which is then written, searched and written
// with its hits.
#pragma once

#include <cstdint>
#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/noise_statistics.h"
#include "main/engine/deconvolution/resolved_component.h"
#include "main/engine/peaks/model_peak.h"
#include "main/engine/peaks/peak_measurements.h"
#include "main/engine/search/search_hit_list.h"
#include "main/engine/support/sparse_bytes.h"

constexpr int kModelSetRows = 5;  // key, three neighbours and a spare
constexpr int kModelProfileLength = 108;
constexpr int kMaxNeighbourCandidates = 100;
constexpr int kErrorResultFile = -10;    // a result file cannot be opened or written
constexpr int kResolveOutOfMemory = -1;  // the work records of a key cannot be allocated

struct ModelRow {
  std::int32_t model_mz = 0;
  float profile[kModelProfileLength] = {};
  std::int32_t ion_count = 0;
  std::int16_t ions[kMaxModelIons] = {};
};

struct ModelSet {
  ModelRow rows[kModelSetRows];
};

// The components that the fits of a resolution found, in the order found, each with its key
// model as it was when fitted; the records are kept for the next resolution. A component is kept
// in the room of what it holds: many resolutions' components may wait to be extracted.
struct FittedComponents {
  struct Fitted {
    SparseBytes component;
    ModelPeak key;  // the key model it was fitted for
  };
  std::vector<Fitted> components;  // the first `found` are this resolution's
  int found = 0;
  // What the resolution gives once they are extracted: the index of the next model to resolve,
  // or kResolveOutOfMemory when the fits ran out of memory after the components found.
  int answer = 0;
};

// The query and hits of the current component's search, program-wide: for the thread that
// extracts the components.
SearchHitList& engine_search_list();
// The fits of the resolution at hand, program-wide: for the thread that resolves at once.
FittedComponents& engine_fitted_components();

// Resolves the key model `key` and the models right after it whose apex lies at most one scan
// later: the index of the next model to resolve, kErrorResultFile when the .ELU or .RES file
// cannot be written, or kResolveOutOfMemory. It fits, then extracts what the fits found.
int resolve_model_peak(int count, ModelPeak* models, float* const* rows, int key,
                       const NoiseStatistics& noise, const AnalysisParameters& parameters);
// The fitting half of resolve_model_peak, into `fitted`: besides it, it writes only the widths of
// the models it fits and reads the ring rows, so resolutions from copies of the models may fit
// side by side.
void fit_model_peaks(int count, ModelPeak* models, float* const* rows, int key,
                     const NoiseStatistics& noise, const AnalysisParameters& parameters,
                     FittedComponents& fitted);
// The extracting half: extracts the fitted components in order, as extract_component, reading
// the ring rows of their scans; gives what resolve_model_peak gives. Resolutions extract one
// after the other, in the order of their keys.
int extract_fitted_components(FittedComponents& fitted, float* const* rows,
                              const NoiseStatistics& noise, const AnalysisParameters& parameters);

// The index of the first model after `key` that resolve_model_peak leaves for later: what it gives
// when it succeeds.
int keys_resolved_together(int count, const ModelPeak* models, int key);

// Fits every m/z around the apex `apex_scan` with the first `model_count` rows of `set`: the number
// of clean ions of the component left in `component` (0: no component).
int fit_component_profiles(int model_count, const ModelSet& set, int apex_scan, float* const* rows,
                           const PeakExtents& key_extents, const NoiseStatistics& noise,
                           ResolvedComponent& component, const ModelPeak& key,
                           const AnalysisParameters& parameters);

// Scales the component to 999, appends it to the .ELU file and searches it as one of the engine's
// library jobs, which append its hits to the .RES file in component order: 0, or kErrorResultFile
// when the .ELU file, or the hits of this or an earlier component, cannot be written.
int extract_component(ResolvedComponent& component, SearchHitList& hits, float* const* rows,
                      const AnalysisParameters& parameters, const ModelPeak& key,
                      const NoiseStatistics& noise);

// Fills rows 1.. of `set` with the ions that the best neighbouring ion models add to the key:
// the number of filled rows, 1 to 4.
int select_neighbour_models(int key, int apex_scan, const ModelPeak* models, int count,
                            float* const* rows, ModelSet& set, double right_half_width,
                            double left_half_width, const AnalysisParameters& parameters);

// The row's ions summed per scan over centre - half .. centre + half.
void sum_model_profile(float* const* rows, int centre, int half, int scans, ModelSet& set, int row);

// The ions of `b` that are not ions of `a`, in b's order: how many.
int ions_not_in_model(const ModelRow& a, const ModelRow& b, std::int16_t* out);

// A replacement value for a zero reading: the median of the m/z around the scan (or its smallest
// reading when more than half are missing), at most `cap`.
double background_level_at(float* const* rows, int scan, int mz, int half_window, double cap,
                           int scans);

// The ion-count noise of an abundance: 0.001 for none.
double ion_count_noise(const AnalysisParameters& parameters, double abundance, double tic);

// The relative residual of a fit, with its misfit in `misfit`.
double fit_residual(const float* const* fitted, int model_count, int n, const double* coefficients,
                    const NoiseStatistics& noise, const float* data, double* misfit,
                    bool ion_count_mode);
