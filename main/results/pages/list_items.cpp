// Small operations on integer lists.
#include "main/results/pages/list_items.h"

#include <utility>

// Swaps two entries in the caller's storage after checking both indices; equal indices change
// nothing.
int swap_list_items(std::span<int> list, int i, int j) {
  const auto inside = [&](int k) { return k >= 0 && static_cast<std::size_t>(k) < list.size(); };
  if (inside(i) && inside(j)) std::swap(list[i], list[j]);
  return j;
}
