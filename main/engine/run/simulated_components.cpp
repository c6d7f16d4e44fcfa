// Simulated components and the random deviates of their noise.
#include "main/engine/run/simulated_components.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "main/engine/run/engine_state.h"
#include "main/engine/search/library_store.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Adds artificial peaks to a scan's abundances, with optional random noise. Loading a list of
// components copies each one's library spectrum into a table in the engine state and gives it a
// profile over the scans around its centre. The signal step then walks that table for one scan and
// adds spectrum times profile to the row. Its noise comes from normal deviates, built on a
// shuffled uniform generator whose table and kept deviate also live in the engine state, so
// successive draws continue one sequence until a seed of 0 or less restarts it.
constexpr std::int32_t kMultiplier = 16807;
constexpr std::int32_t kModulus = 2147483647;      // 2^31 - 1
constexpr std::int32_t kSchrageQuotient = 127773;  // modulus / multiplier
constexpr std::int32_t kSchrageRemainder = 2836;   // modulus % multiplier
// Comes to 67108864, so generator values 1 .. 2^31 - 2 divide into slots 0 .. 31 of the table.
constexpr std::int32_t kShuffleDivisor = 1 + (kModulus - 1) / kShuffleTableSize;
constexpr double kLargestUniform = 1.0 - 1.2e-7;  // keeps a float view of the result below 1

SimulatedComponents& simulated() {
  return engine_state().simulated;
}

// The seed's magnitude as a start value in 1 .. modulus - 1.
std::int32_t start_value(std::int32_t seed) {
  // Widened to 64 bits first, because the magnitude of the lowest 32-bit integer does not fit in
  // 32. A remainder of 0 becomes 1, since the generator would stay at 0 for good.
  const std::int64_t value = std::llabs(static_cast<std::int64_t>(seed)) % kModulus;
  return value == 0 ? 1 : static_cast<std::int32_t>(value);
}

std::string simulated_component_path(const AnalysisParameters& p, const char* folder) {
  std::string where = folder != nullptr ? folder : "";
  if (folder == nullptr)
    where = p.program_folder != nullptr && p.program_folder[0] != '\0' ? p.program_folder
                                                                       : platform::program_folder();
  // The name is matched without regard to case. When nothing matches, the plain joined path is
  // returned and the caller finds out on opening it.
  const auto found = platform::find_in_folder_nocase(where, kSimulatedComponentFile);
  return found ? *found : platform::join_path(where, kSimulatedComponentFile);
}

}  // namespace

std::int32_t minimal_standard_step(std::int32_t x) {
  const std::int32_t k = x / kSchrageQuotient;
  // Splitting x by the quotient keeps both products within 32 bits, where 16807 * x would
  // overflow. For x = 127773, k is 1 and the difference is -2836; adding the modulus gives
  // 2147480811, which is 16807 * 127773.
  std::int32_t next = kMultiplier * (x - k * kSchrageQuotient) - kSchrageRemainder * k;
  if (next < 0) next += kModulus;
  return next;
}

double uniform_deviate(std::int32_t* seed) {
  DeviateState& state = simulated().deviates;
  if (*seed <= 0 || *seed >= kModulus || state.shuffle_output == 0) {
    *seed = start_value(*seed);
    // Runs 40 steps: the first 8 values are dropped, the other 32 fill the table from slot 31 down
    // to 0.
    for (int j = kShuffleTableSize + kShuffleWarmUp - 1; j >= 0; --j) {
      *seed = minimal_standard_step(*seed);
      if (j < kShuffleTableSize) state.shuffle_table[j] = *seed;
    }
    state.shuffle_output = state.shuffle_table[0];
  }
  *seed = minimal_standard_step(*seed);
  // The previous output picks the slot, and the new generator value refills it, so results leave
  // in a different order from the one they were generated in.
  const int slot = state.shuffle_output / kShuffleDivisor;
  state.shuffle_output = state.shuffle_table[slot];
  state.shuffle_table[slot] = *seed;
  return std::min(static_cast<double>(state.shuffle_output) / kModulus, kLargestUniform);
}

double normal_deviate(std::int32_t* seed) {
  DeviateState& state = simulated().deviates;
  // Without this, a restarted seed would first return a deviate left over from the old sequence.
  if (*seed <= 0) state.normal_kept = false;
  if (state.normal_kept) {
    state.normal_kept = false;
    return state.kept_normal;
  }
  double v1 = 0;
  double v2 = 0;
  double radius = 0;
  // Points outside the unit circle are rejected to keep the direction uniform, and a radius of 0
  // because the logarithm and the division below cannot take it.
  do {
    v1 = 2.0 * uniform_deviate(seed) - 1.0;
    v2 = 2.0 * uniform_deviate(seed) - 1.0;
    radius = v1 * v1 + v2 * v2;
  } while (radius >= 1.0 || radius == 0.0);
  const double factor = std::sqrt(-2.0 * std::log(radius) / radius);
  state.kept_normal = v1 * factor;
  state.normal_kept = true;
  return v2 * factor;
}

void clear_simulated_components() {
  // The noise seed and the deviate state stay, so components added later continue the noise
  // sequence.
  simulated().table.clear();
}

void shape_simulated_component(int index, AnalysisParameters* /*parameters*/) {
  std::vector<SimulatedComponent>& table = simulated().table;
  if (index < 0 || index >= static_cast<int>(table.size())) return;
  SimulatedComponent& c = table[static_cast<std::size_t>(index)];
  int half_width = 0;
  // With a minimum of 0.2 the loop passes 1 and 1/4 and stops at 1/9, leaving a half width of 2
  // and so five scans.
  while (1.0 / ((half_width + 1.0) * (half_width + 1.0)) >= kSimulatedProfileMinWeight)
    ++half_width;
  const int largest =
      c.abundance.empty() ? 0 : *std::max_element(c.abundance.begin(), c.abundance.end());
  // A spectrum without abundance in the range adds nothing; its profile stays 0 rather than
  // dividing by 0.
  const double scale = largest > 0 ? c.amount / largest : 0.0;
  c.first_scan = c.centre_scan - half_width;
  c.last_scan = c.centre_scan + half_width;
  c.profile.assign(static_cast<std::size_t>(2 * half_width + 1), 0.0F);
  // With amount 3600 and largest abundance 100 the scale is 36 and the profile 4, 9, 36, 9, 4, so
  // the largest peak reaches 3600 at the centre scan.
  for (int s = c.first_scan; s <= c.last_scan; ++s) {
    const double k = std::abs(s - c.centre_scan) + 1.0;
    c.profile[static_cast<std::size_t>(s - c.first_scan)] = static_cast<float>(scale / (k * k));
  }
}

int add_simulated_component(int entry, int centre_scan, int spare, double amount, int noise_switch,
                            AnalysisParameters* parameters) {
  std::vector<SimulatedComponent>& table = simulated().table;
  if (static_cast<int>(table.size()) >= kMaxSimulatedComponents) return 0;
  try {
    SimulatedComponent c;
    c.centre_scan = centre_scan;
    c.entry = entry;
    c.spare = spare;
    c.amount = amount;
    c.noise_switch = noise_switch;
    const int length = std::clamp(parameters->max_mz, 0, kMaxRunMz) + 1;
    c.abundance.assign(static_cast<std::size_t>(length), 0);
    // The library store must still be loaded here. A negative answer returns before the component
    // joins the table, which stays as it was.
    const int code = library_request(kLibraryEntrySpectrum, c.abundance.data(), entry, 0, length,
                                     parameters->intern_ri_path);
    if (code < 0) return code;
    table.push_back(std::move(c));
  } catch (const std::bad_alloc&) {
    return kSimulatedOutOfMemory;
  }
  // Shaping works by table index and needs the amount and spectrum, so it follows the insertion.
  shape_simulated_component(static_cast<int>(table.size()) - 1, parameters);
  return 1;
}

void add_simulated_signal(int scan, float* row, int row_length, double noise_multiplier,
                          double threshold, AnalysisParameters* parameters) {
  SimulatedComponents& sim = simulated();
  // A reference, so the noise runs on from scan to scan instead of repeating.
  std::int32_t& seed = sim.seed;
  for (const SimulatedComponent& c : sim.table) {
    if (scan < c.first_scan || scan > c.last_scan) continue;
    const double weight = c.profile[static_cast<std::size_t>(scan - c.first_scan)];
    const int low = std::max(parameters->low_mz, 0);
    // The maximum m/z in use may differ from the one the spectrum was sized for, so the spectrum's
    // and the row's lengths bound the loop too.
    const int high =
        std::min({parameters->max_mz, static_cast<int>(c.abundance.size()) - 1, row_length - 1});
    for (int mz = low; mz <= high; ++mz) {
      const int a = c.abundance[static_cast<std::size_t>(mz)];
      if (a == 0) continue;
      const double o = std::trunc(a * weight);
      // The spread grows with the square root of the signal: for a signal of 100, multiplier 1 and
      // deviate -0.57, the noise is -11.4, truncated to -11, and 89 is left.
      const double noise =
          c.noise_switch >= 1 ? 2.0 * std::sqrt(o) * noise_multiplier * normal_deviate(&seed) : 0.0;
      const double signal = o + std::trunc(noise);
      // The threshold is compared with this component's own signal, not with the sum already in
      // the row.
      if (signal >= threshold) row[mz] += static_cast<float>(signal);
    }
  }
}

int load_simulated_components(AnalysisParameters* parameters, const char* folder) {
  std::int32_t ri_column = parameters->ri_number;
  const int loaded =
      library_request(kLibraryLoad, &ri_column, parameters->only_reverse, parameters->low_mz,
                      parameters->max_mz, parameters->intern_ri_path);
  if (loaded > 0) {
    std::ifstream file;
    platform::open_regular_file(simulated_component_path(*parameters, folder), file);
    std::string line;
    // A file that did not open gives no lines, so no components are added. A blank line ends the
    // list like any other line without five integers.
    while (std::getline(file, line)) {
      int entry = 0, centre = 0, spare = 0, amount = 0, noise = 0;
      if (std::sscanf(line.c_str(), "%d %d %d %d %d", &entry, &centre, &spare, &amount, &noise) !=
          5)
        break;
      // The answer is not checked: a line whose entry is refused, or that comes after the table is
      // full, adds nothing and reading goes on. Components already in the table stay, so a second
      // load appends.
      add_simulated_component(entry, centre, spare, amount, noise, parameters);
    }
  }
  // The components hold their own copies of the spectra, so the store can be freed before they are
  // used.
  library_request(kLibraryFree, nullptr, 0, 0, 0, nullptr);
  return loaded;
}
