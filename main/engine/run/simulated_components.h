// Simulated components: library spectra with a fixed five-scan profile and counting noise added
// to scans, and the random deviates that draw the noise; a test aid that no command invokes.
#pragma once

#include <cstdint>
#include <vector>

#include "main/engine/context/analysis_parameters.h"

constexpr int kMaxSimulatedComponents = 20;         // entries of the program-wide table
constexpr double kSimulatedProfileMinWeight = 0.2;  // the weights 1/k^2 are kept while this large
constexpr const char* kSimulatedComponentFile = "simul.dat";  // in the program folder
constexpr int kSimulatedOutOfMemory = -1;  // add_simulated_component: no memory for the component

constexpr int kShuffleTableSize = 32;  // entries of the uniform generator's shuffle table
constexpr int kShuffleWarmUp = 8;      // steps taken before the table is filled

struct SimulatedComponent {
  std::int32_t centre_scan = 0;
  std::int32_t entry = 0;  // row of the library store
  std::int32_t spare = 0;
  double amount = 0;
  std::int32_t noise_switch = 0;        // 1 or more: counting noise on the signal
  std::vector<std::int16_t> abundance;  // the entry's spectrum at m/z 0 .. maximum m/z
  std::int32_t first_scan = 0;          // the scans the profile covers
  std::int32_t last_scan = -1;
  std::vector<float> profile;  // one value per scan first_scan .. last_scan
};

// The uniform generator's state beside the caller's seed, and the normal deviate kept for the next
// call.
struct DeviateState {
  std::int32_t shuffle_output = 0;  // 0: not seeded yet
  std::int32_t shuffle_table[kShuffleTableSize] = {};
  bool normal_kept = false;
  double kept_normal = 0;
};

struct SimulatedComponents {
  std::vector<SimulatedComponent> table;  // at most kMaxSimulatedComponents
  DeviateState deviates;
  std::int32_t seed = -1;  // the seed of the signal's noise; the first draw seeds from it
};

// Loads the internal-standard library (INTERNRI) with the m/z range in use, adds one component for
// each line of five integers of simul.dat (library entry, centre scan, spare, amount, noise switch)
// up to the first line that does not give five, and frees the library store. The file is looked up
// in `folder`, or in the program folder when `folder` is null. Answers the library load's result.
int load_simulated_components(AnalysisParameters* parameters, const char* folder = nullptr);

// Takes the entry's spectrum from the library store and builds its profile: 1, 0 when the table is
// full, kSimulatedOutOfMemory without memory, or the store's negative code when it has no such
// entry.
int add_simulated_component(int entry, int centre_scan, int spare, double amount, int noise_switch,
                            AnalysisParameters* parameters);

// The profile of table entry `index` over centre - 2 .. centre + 2: amount / largest abundance x
// 1/(distance + 1)^2.
void shape_simulated_component(int index, AnalysisParameters* parameters);

// Adds the signal of every component whose profile covers `scan` to `row` (abundances by m/z, of
// `row_length` slots), at each m/z from the low m/z in use up to the maximum where the spectrum is
// not 0: the truncated amount, with the noise switch on plus 2 sqrt(amount) x multiplier x a normal
// deviate (truncated), when the sum reaches `threshold`.
void add_simulated_signal(int scan, float* row, int row_length, double noise_multiplier,
                          double threshold, AnalysisParameters* parameters);

// Empties the table of simulated components.
void clear_simulated_components();

// One step of the minimal standard multiplicative generator (16807 x mod 2^31 - 1) for 0 < x <
// 2^31 - 1.
std::int32_t minimal_standard_step(std::int32_t x);

// A uniform deviate in (0, 1), at most 1 - 1.2e-7, from the minimal standard generator with a
// shuffle table; a seed of 0 or less (or 2^31 - 1, which the generator cannot hold), or the first
// call, re-seeds from the seed's magnitude. The seed carries the generator's value from call to
// call.
double uniform_deviate(std::int32_t* seed);

// A standard normal deviate by the polar Box-Muller method: two per computation, the second kept
// for the next call; a seed of 0 or less drops the kept one.
double normal_deviate(std::int32_t* seed);
