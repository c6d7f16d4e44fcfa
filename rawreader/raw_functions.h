// The function descriptors of an open RAW data set: reading one with its usable scan count, and
// counting the scans whose data is complete.
#pragma once

#include <cstdint>

#include "raw_formats.h"

namespace rawreader {

// Reads descriptor `function` (1..n) of "_FUNCTNS.INF" into `info` with its usable scan count;
// `found` (may be null) tells whether all 416 bytes were there. A number beyond the last
// descriptor leaves `info` as it was apart from the scan count.
std::int32_t RawReadFuncDescriptor(std::int32_t handle, int function, RawFuncInfo* info,
                                   bool* found);
// The scans of `function` whose data lies wholly within its data file, at least 1 when the
// index has an entry; 0 for a data type without geometry, an empty index, a file that cannot be
// opened (also while the function is being read) or a read error.
std::int32_t RawCountScans(std::int32_t handle, int function, int data_type);

}  // namespace rawreader
