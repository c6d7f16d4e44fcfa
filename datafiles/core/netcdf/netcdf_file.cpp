// Opening and closing netCDF files of the format objects.
#include "datafiles/core/netcdf/netcdf_file.h"

#include <netcdf.h>

#include "datafiles/core/data_file_codes.h"

std::int16_t OpenNetCdf(int& ncid, const char* path, bool for_writing) {
  const std::int16_t failure = for_writing ? kStatusWriteFailure : kStatusReadFailure;
  if (ncid != kNoNetCdfFile) return failure;
  int id = kNoNetCdfFile;
  int result = for_writing ? nc_create(path, NC_CLOBBER, &id) : nc_open(path, NC_NOWRITE, &id);
  if (result != NC_NOERR) return failure;
  ncid = id;
  return kStatusOk;
}

std::int16_t CloseNetCdf(int& ncid, bool for_writing) {
  const int id = ncid;
  ncid = kNoNetCdfFile;
  if (nc_close(id) == NC_NOERR) return kStatusOk;
  return for_writing ? kStatusWriteFailure : kStatusReadFailure;
}
