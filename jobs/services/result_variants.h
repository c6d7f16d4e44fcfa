// Rotation of a result's variants: the current X.FIN is parked as a free variant and the chosen
// variant (X.FIO, X.FNN or X.FMN) becomes X.FIN.
#pragma once

#include "jobs/services/brenix_export.h"

// Codes of RenameResult besides 0 (done).
constexpr int kRenameNotFinalResult = 1;  // the path's extension is not ".FIN"
constexpr int kRenameFailed = -1;         // no X.FIN, no such variant, or a rename failed

// Parks X.FIN under the first of X.FIO, X.FNN, X.FMN that does not exist (all three taken: X.FIO
// is replaced, and mode 0 then exchanges X.FIN and X.FIO instead), then renames the variant of
// `mode` (0 X.FIO, 1 X.FNN, 2 X.FMN) to X.FIN; any other mode only parks X.FIN. Variants are found
// without regard to case. When the chosen variant is missing nothing is renamed, and when the last
// rename fails the parked X.FIN is put back, so X.FIN is never lost.
BRENIX_API int RenameResult(const char* fin_path, int mode);
