// Opening and closing the netCDF file of a format object.
#include "datafiles/core/netcdf/netcdf_file.h"

#include <cstdio>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/netcdf/netcdf_api.h"
#include "platform/user_interface.h"

namespace dorax {

namespace {

// Says why no netCDF file can be opened: the open itself fails with the format's status.
void ReportLibraryNotLoaded() {
  platform::user_interface().show_message(
      nullptr, "KELVO: Error", "The netCDF library cannot be loaded: " + NetCdfLoadError(),
      platform::MessageIcon::Error);
}

}  // namespace

TNetCdfFile::~TNetCdfFile() {
  // Only releases the id: FinishWrite is not called and the result of the close is dropped, so a
  // written file is completed only through CloseWrite.
  if (ncid_ != kNoNetCdfFile) NetCdf()->nc_close(ncid_);
}

std::int16_t TNetCdfFile::OpenRead(const char* path) {
  return Open(path, false);
}
std::int16_t TNetCdfFile::CloseRead() {
  return Close(false);
}
std::int16_t TNetCdfFile::OpenWrite(const char* path) {
  return Open(path, true);
}

std::int16_t TNetCdfFile::CloseWrite() {
  // Noted before Close clears ncid_. Without an open file FinishWrite and the removal are skipped,
  // and Close alone gives the write failure.
  const bool writing = ncid_ != kNoNetCdfFile;
  const bool finished = !writing || FinishWrite() == kStatusOk;
  // Closed even when FinishWrite failed, so that the id is released before the file is removed.
  const std::int16_t closed = Close(true);
  if (writing && (!finished || closed != kStatusOk)) {
    if (!writtenPath_.empty()) std::remove(writtenPath_.c_str());
    return kStatusWriteFailure;
  }
  return closed;
}

std::int16_t TNetCdfFile::Open(const char* path, bool for_writing) {
  const std::int16_t failure = for_writing ? kStatusWriteFailure : kStatusReadFailure;
  // Refused before anything is changed, so the file already open keeps its id and its layout.
  if (ncid_ != kNoNetCdfFile) return failure;
  // Classic() must not go on describing the previous file when the new one is opened for writing
  // or is not a classic file.
  classic_.reset();
  if (!for_writing) {
    // The netCDF library trusts the header's counts: an absurd one would keep it busy for long.
    ClassicLayout layout;
    switch (ReadClassicHeader(path, &layout)) {
      case ClassicHeaderResult::kDamaged:
        return failure;
      case ClassicHeaderResult::kClassic:
        classic_ = std::move(layout);
        break;
      case ClassicHeaderResult::kOtherFormat:
        break;
    }
  }
  const NetCdfFunctions* nc = NetCdf();
  if (nc == nullptr) {
    ReportLibraryNotLoaded();
    return failure;
  }
  // The id reaches ncid_ only after a success, so a failed open leaves the object without a file.
  int id = kNoNetCdfFile;
  const int result =
      for_writing ? nc->nc_create(path, kNcClobber, &id) : nc->nc_open(path, kNcNoWrite, &id);
  if (result != kNcNoError) return failure;
  ncid_ = id;
  writtenPath_ = for_writing ? path : "";
  return kStatusOk;
}

std::int16_t TNetCdfFile::Close(bool for_writing) {
  const int id = ncid_;
  // Cleared before the result is known, so that the destructor does not close the same id again
  // after a failure.
  ncid_ = kNoNetCdfFile;
  if (id != kNoNetCdfFile && NetCdf()->nc_close(id) == kNcNoError) return kStatusOk;
  return for_writing ? kStatusWriteFailure : kStatusReadFailure;
}

}  // namespace dorax
