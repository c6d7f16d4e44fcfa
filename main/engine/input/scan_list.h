// Reading one scan as an ascending point list: the corrected row of the scan reader turned back
// into the context's m/z and abundance lists.
#pragma once

#include "outside/gateway/data_file_context.h"

// Pumps messages, reads the context's current scan with read_scan into a private row and rebuilds
// the point lists from it: ascending m/z over [low m/z, high m/z), non-zero values only, at most
// the context's capacity. The point count, or the negative code of read_scan.
int read_scan_to_list(DataFileContext* data, int first_read);
