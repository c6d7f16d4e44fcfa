// Simulated runs: a flat background with counting noise at every m/z plus the simulated components
// of simul.dat, taken from a library, written as DATA.MS or .MSF bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/core/testing/synthetic_scans.h"

struct SimulatedRunShape {
  int scans = 6000;
  int low_mz = 40;  // every m/z of low..high carries the background
  int high_mz = 400;
  double background = 20;  // mean counts b of every m/z; spread by sqrt(b)
  std::uint32_t first_scan_ms = 60000;
  std::uint32_t scan_interval_ms = 500;
  std::int32_t seed = -20240611;  // the noise seed, its magnitude used: the same bytes every time
  double noise_multiplier = 1.0;  // of the components' counting noise
  double threshold = 1.0;         // the smallest signal a component adds to a scan
};

// One line of simul.dat.
struct SimulatedComponentLine {
  int entry = 0;  // row of the library
  int centre_scan = 0;
  int spare = 0;
  int amount = 0;        // counts of the entry's base peak at the centre scan
  int noise_switch = 1;  // 1: counting noise on the component's signal
};

enum class SimulatedRunFormat { kDataMs, kMsf };

// The text of simul.dat for the lines.
std::string simul_dat_text(const std::vector<SimulatedComponentLine>& lines);

// Entries 0 .. entries - 1 centred at equal distances over the scans, each with `amount`.
std::vector<SimulatedComponentLine> spread_components(int entries, int scans, int amount);

// The scans of the run: the background, then the components that simul.dat in `simul_folder` names
// from the library at `library_path`. Answers the library's entry count, or the load's code
// (0 or negative) with `scans` left empty. Uses the engine's program-wide library store, simulated
// components and deviate generator, and leaves the store and the table empty.
int simulated_run_scans(const SimulatedRunShape& shape, const std::string& library_path,
                        const std::string& simul_folder, std::vector<SyntheticScan>* scans);

// The run as the bytes of a DATA.MS or an .MSF file; answers as simulated_run_scans, with `bytes`
// left empty on failure.
int make_simulated_run(const SimulatedRunShape& shape, const std::string& library_path,
                       const std::string& simul_folder, SimulatedRunFormat format,
                       std::string* bytes);
