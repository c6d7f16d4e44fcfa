// The job library's route to the outside search library: its two entry points, which tests replace
// with a fake, and the rewrite of a compound name by the search library.
#pragma once

#include "outside/search/vornms32.h"

namespace brenix {

// The search library's entry points the job library calls; the defaults are the library's own.
struct SearchLibraryCalls {
  int (*command)(int code, VornCommandBlock* block);  // ordinal 2
  int (*spectra_count)(const char* folder);           // ordinal 8
};

SearchLibraryCalls& search_library_calls();
// Puts the search library's own entry points back.
void reset_search_library_calls();

// Runs one command on the block; the block's error word afterwards (its result is not used).
int SendSearchCommand(int code, VornCommandBlock* block);

// Has the search library rewrite `name` (a field of `capacity` bytes): at most 511 characters are
// sent; on success the answer replaces the name, cut to the field. The error word; on an error
// the name stays as it was.
int NormalizeCompoundName(char* name, int capacity);

}  // namespace brenix
