// The netCDF file behind a format object: opening and closing it, its id kNoNetCdfFile while none
// is open.
#pragma once

#include <cstdint>

#include "datafiles/core/generic_file.h"

namespace dorax {

constexpr int kNoNetCdfFile = -1;  // the netCDF id of an object without an open file

// The base of the netCDF formats: one netCDF file open for reading or writing at a time.
class TNetCdfFile : public TGenericFile {
 public:
  ~TNetCdfFile() override;

  // 0, or the read (write) failure status when a file is already open or netCDF refuses.
  std::int16_t OpenRead(const char* path) override;
  std::int16_t CloseRead() override;
  std::int16_t OpenWrite(const char* path) override;
  std::int16_t CloseWrite() override;

 protected:
  int ncid_ = kNoNetCdfFile;

 private:
  std::int16_t Open(const char* path, bool for_writing);
  std::int16_t Close(bool for_writing);
};

}  // namespace dorax
