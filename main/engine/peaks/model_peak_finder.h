// Model-peak finding: single-ion peaks of the newest ring scan, grouped over five scans by their
// sub-scan apex position into ion models, plus TIC and saturation models of the examined scan.
#pragma once

#include <cstdint>
#include <vector>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/context/noise_statistics.h"
#include "main/engine/peaks/model_peak.h"

constexpr int kCodeBlocks = 5;  // scan blocks a - 2 .. a + 2
constexpr int kCodeCount = 51;  // codes 0..50: 10 x block + apex bin
constexpr int kWorkspaceMz = 2000;
constexpr int kMaxCandidates = 8;

// The TIC peak of an examined scan that may form a model (code 0: none).
struct TicCandidate {
  int code = 0;
  double height = 0;
  double sharpness = 0;
  double apex_tic = 0;
};

// What the examination of a scan measures before it groups anything into models: the TIC
// candidate of the examined scan and the ion peaks of its newest scan (examined + 2), each with its
// apex bin and what its height and sharpness exceed their thresholds by. The measures read only the
// scan rows, so they may be taken ahead of the grouping.
struct ScanIonPeaks {
  struct Peak {
    int mz;
    int bin;
    double abundance;
    double height_excess;
    double sharpness_excess;
  };
  TicCandidate tic;
  std::vector<Peak> peaks;  // ascending m/z
};

// The ion peaks of the last five scans and their accumulated measures by code. The code of an ion
// peak is 10 x its block (0 the oldest scan, 4 the newest) + its apex bin; code 0 stands for no
// peak. The blocks form a ring, so that a new scan moves no block.
struct ModelPeakWorkspace {
  struct Block {
    std::int8_t bin_mark[kWorkspaceMz];  // apex bin + 1; 0 = no ion peak
    float height_excess[kWorkspaceMz];   // valid where marked
    float sharpness_excess[kWorkspaceMz];
  };
  Block blocks[kCodeBlocks] = {};
  int oldest = 0;  // the ring index of block 0
  Block& block(int k) { return blocks[(oldest + k) % kCodeBlocks]; }
  const Block& block(int k) const { return blocks[(oldest + k) % kCodeBlocks]; }
  double abundance_sum[kCodeCount] = {};
  double ion_count[kCodeCount] = {};
  double sharpness_sum[kCodeCount] = {};
  double height_sum[kCodeCount] = {};
  TicCandidate tic;
  ScanIonPeaks measured;  // the measures of the scan examined last when they were taken here
};

// The program-wide workspace of find_model_peak.
ModelPeakWorkspace& engine_model_workspace();

// Examines scan `scan` (the newest ring scan is scan + 2) and appends its models to `models`, which
// holds `count`: the new count. The first call of a run sets `first_call`. `measured`, when given,
// holds the measures of the scan taken by measure_scan_ion_peaks; else they are taken here.
int find_model_peak(float* const* rows, int scan, int count, ModelPeak* models,
                    const NoiseStatistics& noise, const AnalysisParameters& parameters,
                    int first_call, const ScanIonPeaks* measured = nullptr);

// Takes the measures of the examination of scan `scan` into `out`, from the rows as
// find_model_peak would read them.
void measure_scan_ion_peaks(float* const* rows, int scan, const NoiseStatistics& noise,
                            const AnalysisParameters& parameters, ScanIonPeaks& out);

// How many codes around `code` belong to one model, or 0 when it is no model position.
int model_code_span(const ModelPeakWorkspace& workspace, int code,
                    const AnalysisParameters& parameters);

// The apex scan of an ion of a model formed at `scan`: the next scan when the ion reads more
// there, the previous one when that reads more (which wins over the next), else `scan`.
int ion_apex_scan(float* const* rows, int scan, int mz, int scan_count);
