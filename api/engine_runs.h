// The engine's runs on interface contexts, one context's program-wide state at a time.
#pragma once

#include "api/interface_context.h"

namespace kelvo2 {

// Runs analyze_data_file on the context with the run flags. A run of another context than the
// last one puts the engine's program-wide state back first, and that context preprocesses its data
// again, since what its last preprocessing left in that state is gone.
int run_engine(InterfaceContext& context, int run_flags);

// The data file of the context: 1, or 0 for a path that does not exist (the context unchanged).
int set_data_file(InterfaceContext& context, const char* path);

// The scan range of the settings: on with first..last, or off with both 0.
void set_scan_range(InterfaceContext& context, bool on, int first, int last);

}  // namespace kelvo2
