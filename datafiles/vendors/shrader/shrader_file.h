// TShraderMSFile: the Shrader/GCMate run (format id 17), a header, a scan directory in the block
// or the chained layout and the scans' data blocks.
#pragma once

#include <cstdint>

#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/common/scan_binding.h"
#include "datafiles/vendors/shrader/shrader_header.h"
#include "datafiles/vendors/shrader/shrader_index.h"
#include "datafiles/vendors/shrader/shrader_scan_entry.h"

namespace dorax {

class TShraderMSFile : public TGenericFile {
 public:
  TShraderMSFile();

  // 17 once a header with check value 1 and a known record tag was read, else 100.
  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header and the scan table on the first call and answers what they gave every
  // time; then takes the request's number - 1 as the scan and reads its data blocks unless only
  // its total is asked for. A failed scan answers its own request only.
  std::istream& BindInputStream(std::istream& input) override;
  ScanRecord& GetRecord(ScanRecord& record) override;
  SignalPoint& GetSignal(SignalPoint& point) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;

 private:
  std::int16_t Open(std::istream& input);
  std::int16_t LoadScan(std::istream& input, std::size_t scan);

  TShraderHeader header_;
  TShraderIndex index_;
  TShraSpecEntry entry_;
  vendor::BoundedReader reader_;
  vendor::ScanBinding run_;  // the header and scan table opened once, the scan the entry holds
  char dateTime_[32] = {};   // "date time" of the header
  char software_[12] = {};   // the name of the header's software code
};

}  // namespace dorax
