// The retention-index context of a run's instrument method for the outside search program.
#pragma once

#include "jobs/services/brenix_export.h"

// Writes the "RIDATA_" lines of the run whose data path is given (an "RI:" line with the compound
// text first when there is one) into `buffer`: the buffer is cleared over its capacity and takes
// at most capacity - 1 characters. The phase table is "_Phaseclass.txt" beside the job library.
// Always 1; without a method text the buffer stays empty.
BRENIX_API int GetInstMethodRI(char* buffer, int capacity, const char* data_path,
                               const char* compound, double retention_time);
