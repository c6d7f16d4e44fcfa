// The spectrum of a record text's peak list, placed into the main program's MzSpectrum.
#pragma once

#include "jobs/services/brenix_export.h"
#include "jobs/services/mz_spectrum.h"

// Reads the peak list of `record_text` as a component record, the pairs with a note only when
// `keep_annotated` is not 0, and fills the header of `spectrum`: smallest and largest m/z, the
// list's largest and total abundance, the m/z offset = smallest m/z and the largest-abundance field
// 1000.0. Each pair less than 2000 above the smallest m/z goes into its slot in list order (a
// repeated m/z overwrites its slot and counts again); other slots keep what they held. The count
// placed, also stored as the highest slot; 0 for a null text or spectrum.
BRENIX_API int GetSpecFromString(const char* record_text, MzSpectrum* spectrum, int keep_annotated);
