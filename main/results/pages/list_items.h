// Small operations on the integer lists of the option dialogs and the field orders.
#pragma once

#include <span>

// Exchanges entries i and j of the list; answers j. Indices outside the list change nothing.
int swap_list_items(std::span<int> list, int i, int j);
