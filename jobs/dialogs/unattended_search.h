// The search of one analysed data file without a dialog: choices from the settings INI, the
// chosen libraries, and the hits written as a search result beside the result file.
#pragma once

#include "jobs/services/brenix_export.h"

// Searches the components of the result file's X.ELU that the section's keys select in the
// libraries chosen in the settings INI below VORNMS/PATHTOMAINLIB, and writes the components with
// hits as X.FII beside the result (X.FIN), which replaces an older X.FII only once it is written
// whole. 1 when the search ran, hits or not; 0 for a result path without ".FIN", a result that
// does not open, no library folder or no usable library, a connection that does not open or an
// X.FII that cannot be written.
BRENIX_API int BuildAndSearchVORN(const char* result_path, const char* ini_file,
                                  const char* section);
