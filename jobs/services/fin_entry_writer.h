// The block of one searched component in a search result file: the chosen hits of the search
// library's hit list with their spectra, and the component itself.
#pragma once

#include <ostream>

#include "jobs/services/elu_spectrum.h"
#include "outside/search/vornms32.h"

namespace brenix {

// How the hits of a component are chosen.
constexpr int kHitModeCount = 0;        // at most N hits
constexpr int kHitModeMatch = 1;        // while the ranking match factor is above N (tenths)
constexpr int kHitModeProbability = 2;  // by probability, while above N (hundredths of a percent)

// Writes the component's block to `out` when the hit list of the block's last search gives at
// least one hit for `hit_mode` and `n`; each hit is fetched with command 2 and its name rewritten
// with command 36. 1 when the block was written (also when a fetch failed and ended it early), 0
// when no hit was chosen.
int WriteFinEntry(std::ostream& out, const EluSpectrum& spectrum, VornCommandBlock* block,
                  int hit_mode, int n);

// The model-peak text of a component line: "57 m/z (71 85)" of "3:57-71-85", "TIC" of a text
// beginning "TIC", empty without a count above 0 and a ":".
std::string ModelPeakSummary(const char* model_peaks);

}  // namespace brenix
