// The netCDF file behind a format object: opening and closing it, its id kNoNetCdfFile while none
// is open, and the layout of a classic file opened for reading.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "datafiles/core/generic_file.h"
#include "datafiles/core/netcdf/classic_header.h"

namespace dorax {

constexpr int kNoNetCdfFile = -1;  // the netCDF id of an object without an open file

// The base of the netCDF formats: one netCDF file open for reading or writing at a time.
class TNetCdfFile : public TGenericFile {
 public:
  ~TNetCdfFile() override;

  // 0, or the read failure status when a file is already open, its classic header announces more
  // than the file can hold, or netCDF refuses it.
  std::int16_t OpenRead(const char* path) override;
  std::int16_t CloseRead() override;
  // 0, or the write failure status when a file is already open or netCDF refuses it.
  std::int16_t OpenWrite(const char* path) override;
  // Completes the written file (FinishWrite) and closes it: 0, or the write failure status, and
  // then the file is removed, so that no half-written file is left behind.
  std::int16_t CloseWrite() override;

 protected:
  // Writes what the format still holds back before the file is closed: 0 or the write failure.
  virtual std::int16_t FinishWrite() { return kStatusOk; }
  // The layout of the classic file open for reading; null for other netCDF files.
  const ClassicLayout* Classic() const { return classic_ ? &*classic_ : nullptr; }

  int ncid_ = kNoNetCdfFile;

 private:
  std::int16_t Open(const char* path, bool for_writing);
  std::int16_t Close(bool for_writing);

  std::optional<ClassicLayout> classic_;
  std::string writtenPath_;  // the file open for writing
};

}  // namespace dorax
