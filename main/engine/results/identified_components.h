// The compounds a run lists in its final results file, in listing order: the component number and
// retention time of each, for the ranking of the component file.
#pragma once

#include <cstdint>
#include <vector>

struct IdentifiedComponents {
  std::int32_t count = 0;
  std::vector<std::int32_t> component_numbers;  // |CN
  std::vector<double> retention_times;          // |RT, minutes

  // Empties the list before a run and frees it after the ranking.
  void clear() { *this = IdentifiedComponents{}; }
};
