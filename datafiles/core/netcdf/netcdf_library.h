// The file name of the netCDF library that the netCDF formats load, as the build found it
// ("libnetcdf.so.19"), for the formats and for a program that loads the library ahead of them.
#pragma once

namespace dorax {

constexpr const char* kNetCdfLibraryFile = KELVO_NETCDF_LIBRARY;

}  // namespace dorax
