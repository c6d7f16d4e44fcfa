// TCDFMSFile: reader and writer of ANDI mass-spectrometry files (format id 10).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "datafiles/core/generic_file.h"
#include "datafiles/core/netcdf/cdf_gc_file.h"
#include "datafiles/core/netcdf/cdf_ms_description.h"
#include "datafiles/core/netcdf/cdf_ms_index.h"
#include "datafiles/core/netcdf/cdf_ms_scan.h"
#include "datafiles/core/netcdf/cdf_ms_writer.h"
#include "datafiles/core/netcdf/netcdf_file.h"

namespace dorax {

class TCDFMSFile : public TNetCdfFile {
 public:
  TCDFMSFile();

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;
  // The header of a file cut short spans its complete scans; the first header read of the open
  // file reports the cut.
  std::int16_t ReadHeaderInfo(HeaderInfo* header, ReadRequest* request) override;
  std::int16_t ReadRecord(ScanRecord* record, ReadRequest* request) override;
  std::int16_t ReadSEL(SignalPoint* point, ReadRequest* request) override;
  std::int16_t ReadSignal(SignalPoint* point, ReadRequest* request) override;
  std::int16_t FillHeaderInfo(HeaderInfo* header) override;
  std::int16_t WriteRecord(ScanRecord* record) override;
  // A netCDF MS file's peak variables are not read.
  std::int16_t ReadQuantInfo(QuantInfo* info, ReadRequest* request) override;
  std::int16_t ReadPeakInfo(PeakInfo* info, ReadRequest* request) override;

 private:
  // Writes the scans held back, as many as were written, when the file is closed.
  std::int16_t FinishWrite() override;
  // Describes the file and reads its index: 0 or the failure. A file cut short keeps its complete
  // scans.
  std::int16_t Prepare();
  // The index of the scan the request names; status 3 when it is outside the file.
  std::int16_t ScanIndex(const ReadRequest& request, std::int32_t* scan);
  std::int16_t ReadScan(std::int32_t scan);
  // The scan's total intensity as the index stores it, or its sum when that is unusable.
  std::int16_t ScanTotal(std::int32_t scan, double* total);
  double RelativeTime(std::int32_t scan, const ReadRequest& request) const;
  // A trimmed copy of a header text into `kept`; null when the file has none.
  char* HeaderText(AndiAttribute attribute, std::string& kept);

  TCDFMSDescription description_;
  std::unique_ptr<TCDFMSIndex> index_;
  std::unique_ptr<TCDFMSScan> scan_;
  CdfMsWriter writer_;
  std::int32_t announcedScans_ = 0;  // of a file cut short; 0 for a whole file
  bool cutReported_ = false;
  std::string date_;
  std::string title_;
  std::string operator_;
  std::string comments_;
  std::string origin_;
};

}  // namespace dorax
