// The merge of a final result X.FIN with the outside search's result X.FNN into X.FMN.
#pragma once

#include "jobs/services/brenix_export.h"

// Writes X.FMN beside the .FIN path: one header with the count line of both files' components,
// then the component blocks of X.FIN and X.FNN in retention-time order (X.FIN first at equal
// times), without their scan spectra and without the closing sections. The header is X.FIN's, or
// X.FNN's when X.FIN lists no component; when the chosen file has none, the other's. X.FNN and
// X.FMN are found without regard to case. X.FMN is replaced whole or not at all. 0, or -1 when the
// path is not a .FIN path, neither file has a header, or X.FMN cannot be written.
BRENIX_API int MergeFINs(const char* fin_path);
