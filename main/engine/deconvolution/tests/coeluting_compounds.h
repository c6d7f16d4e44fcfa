// Three compounds of their own ions at scans 28, 30 and 32 (and, for a longer run, again and
// again later), without noise, for tests that resolve co-eluting components.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "main/engine/peaks/model_peak.h"
#include "main/engine/peaks/tests/scan_rows_fixture.h"

// Writes the compounds into the first `scans` scans of `rows`, from m/z 35 up, again every
// `spacing` scans `groups` times, and gives the ion models the model-peak finder would give for
// them, in the order of their apexes: in each group the earlier neighbour, the key, the later one.
inline std::vector<ModelPeak> write_coeluting_groups(ScanRowsFixture& rows, int scans, int groups,
                                                     int spacing) {
  struct Compound {
    int apex;
    std::vector<std::pair<int, double>> spectrum;
  };
  const Compound compounds[3] = {
      {28, {{105, 999}, {77, 400}, {106, 300}, {51, 200}}},
      {30, {{91, 999}, {92, 600}, {65, 300}, {63, 120}, {39, 80}, {89, 60}}},
      {32, {{120, 999}, {119, 500}, {43, 300}, {57, 200}}},
  };
  for (int s = 0; s < scans; ++s) {
    float* row = rows.fresh_row(s);
    for (int g = 0; g < groups; ++g)
      for (const Compound& c : compounds) {
        double x = (s - c.apex - g * spacing) / 1.5;
        // A background of 5 on every ion, once.
        const double background = g == 0 ? 5 : 0;
        for (auto [mz, relative] : c.spectrum)
          row[mz] += static_cast<float>(
              std::round(background + 1e4 * relative / 999 * std::exp(-x * x / 2)));
      }
    rows.seal(s);
  }
  std::vector<ModelPeak> models;
  for (int g = 0; g < groups; ++g)
    for (const Compound& c : compounds) {
      ModelPeak& model = models.emplace_back();
      model.kind = kModelIons;
      model.apex_scan = c.apex + g * spacing;
      model.apex_bin = 5;
      model.retention_time = rows.times[static_cast<std::size_t>(model.apex_scan)];
      model.ion_count = 2;
      model.ions[0] = static_cast<std::int16_t>(c.spectrum[0].first);
      model.ions[1] = static_cast<std::int16_t>(c.spectrum[1].first);
      model.model_mz = model.ions[0];
    }
  rows.params.low_mz = 35;
  rows.params.auto_mz_range = 1;
  return models;
}

// The compounds once, at scans 28, 30 and 32.
inline void write_coeluting_compounds(ScanRowsFixture& rows, int scans, ModelPeak (&models)[3]) {
  const std::vector<ModelPeak> made = write_coeluting_groups(rows, scans, 1, 0);
  std::copy(made.begin(), made.end(), models);
}
