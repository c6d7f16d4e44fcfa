// TXCalMSFile: the reader of Finnigan XCalibur raw files (format id 27) through the outside
// control; it writes nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/finnigan_xcalibur/xcal_index.h"
#include "datafiles/vendors/finnigan_xcalibur/xcal_info.h"
#include "datafiles/vendors/finnigan_xcalibur/xcal_spectrum_entry.h"
#include "datafiles/vendors/finnigan_xcalibur/xrawfile.h"

namespace dorax {

class TXCalMSFile : public TGenericFile {
 public:
  TXCalMSFile();
  ~TXCalMSFile() override;

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;
  // Closes the raw file and destroys the control: 1 without one or when it does not close.
  std::int16_t CloseRead() override;
  // Makes the control (5 when it cannot be created) and opens the file with it.
  std::int16_t OpenRead(const char* path) override;
  std::int16_t ReadHeaderInfo(HeaderInfo* header, ReadRequest* request) override;
  std::int16_t ReadRecord(ScanRecord* record, ReadRequest* request) override;
  std::int16_t ReadSEL(SignalPoint* point, ReadRequest* request) override;
  std::int16_t ReadSignal(SignalPoint* point, ReadRequest* request) override;

 private:
  void MakeControl();
  void DestroyControl();
  // Makes and loads the information and the index as needed: the file's status.
  std::int16_t Prepare();
  // The zero-based scan index the request names: 0, or 3 outside the run.
  std::int16_t ScanIndex(const ReadRequest& request, std::size_t* k);
  std::int16_t LoadScan(std::size_t k);
  // Pair k's retention time (relative to pair 0 when asked) in the request's unit.
  double IndexTime(std::size_t k, const ReadRequest& request) const;

  std::unique_ptr<TXCalMSInfo> info_;
  std::unique_ptr<TXCalMSIndex> index_;
  std::unique_ptr<TXCalMSSpecEntry> scan_;
  std::unique_ptr<CXRawfile> control_;
};

}  // namespace dorax
