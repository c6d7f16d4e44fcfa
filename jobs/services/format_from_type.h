// Data-file type to the format code under which the engine opens the file.
#pragma once

#include "jobs/services/brenix_export.h"

// The same code for 0 to 19, except 8, 9 and 11, which are opened through the gateway library (12);
// any value outside 0 to 19 gives 0.
BRENIX_API int FormatFromType(int data_file_type);
