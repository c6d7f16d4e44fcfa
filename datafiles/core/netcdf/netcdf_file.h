// Opening and closing the netCDF file behind a format object, whose id is kNoNetCdfFile while no
// file is open.
#pragma once

#include <cstdint>

constexpr int kNoNetCdfFile = -1;  // the netCDF id of an object without an open file

// Opens `path` for reading (or creates it for writing) into `ncid`: 0, or the read (write) failure
// status when a file is already open or netCDF refuses.
std::int16_t OpenNetCdf(int& ncid, const char* path, bool for_writing);
// Closes the file of `ncid` and marks it closed: 0, or the read (write) failure status.
std::int16_t CloseNetCdf(int& ncid, bool for_writing);
