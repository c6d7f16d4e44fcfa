// Readers of a .FIN file for the spectra printout and the shell: the number of identified
// compounds and the list of (compound, hit) pairs whose pages the printout prints.
#pragma once

#include <string>
#include <vector>

struct TargetPair {
  int compound = 0;
  int hit = 0;
  bool operator==(const TargetPair&) const = default;
};

constexpr int kTargetListCapacity = 2000;  // pairs the printout's list has room for

// The identified compounds' count of the count line among the first 10 lines; 0 when it is 0 or
// less or there is none; kResultNotReadable or kResultNotOpened.
int count_fin_compounds(const std::string& path);

// The pairs (k, 0) of every compound with `best_only`, else (k, 0) .. (k, hits - 1) by the
// compound's "|Nh" (at least 1), at most capacity - 1 of them; their number, 0 without identified
// compounds, kResultNotReadable or kResultNotOpened.
int list_fin_targets(const std::string& path, std::vector<TargetPair>& list, int capacity,
                     bool best_only);
