// One library hit of a final-results file, copied into a caller's buffer.
#pragma once

#include "jobs/services/brenix_export.h"

// The lines of hit `hit` of component block `component` (both from 0) of the result file, from its
// "|CA" line to the next hit or the component's spectrum, each ending in CR LF. At most
// capacity - 1 characters and a NUL go into the buffer, which is emptied first; the result is the
// full length of the text, so a result of capacity or more asks for a buffer of result + 1. 0 for
// a null buffer or path, a file that cannot be read or a hit that does not exist. The settings
// file is not read.
BRENIX_API int GetLibRecord(const char* result_path, const char* settings_file, int component,
                            int hit, char* buffer, int capacity);
