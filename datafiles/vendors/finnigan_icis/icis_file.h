// TIcisFile: the Finnigan ICIS file (format id 22), a header, a scan index and point records in
// one file.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/common/scan_binding.h"
#include "datafiles/vendors/finnigan_icis/icis_header.h"
#include "datafiles/vendors/finnigan_icis/icis_index.h"
#include "datafiles/vendors/finnigan_icis/icis_scan_entry.h"

namespace dorax {

class TIcisFile : public TGenericFile {
 public:
  TIcisFile();

  // 22, or 100 once a header without the format's mark was read.
  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header and the index on the first call, then checks the request's scan number and
  // decodes the scan unless only its total intensity is asked for. A failure of the header or
  // index answers every request; a failure of one scan's record answers that request only.
  std::istream& BindInputStream(std::istream& input) override;
  ScanRecord& GetRecord(ScanRecord& record) override;
  SignalPoint& GetSignal(SignalPoint& point) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;

 private:
  std::int16_t Open(std::istream& input);
  std::int16_t LoadScan(std::istream& input, std::size_t scan);
  // Milliseconds of a time in 0.1 ms, relative to the first scan when the request asks.
  double RequestTime(std::uint32_t time) const;

  TIcisHeader header_;
  TIcisIndex index_;
  TIcisSpecEntry entry_;

  vendor::BoundedReader reader_;
  vendor::ScanBinding run_;  // the header and index opened once, the scan entry_ holds
  std::vector<char> bytes_;  // one point record as stored
};

}  // namespace dorax
