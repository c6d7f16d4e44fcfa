// TShRecordFile: the record file of a Shimadzu run (format id 2), which holds its scans; the
// directory file beside it (TShDirFile) holds the sample texts.
#pragma once

#include <cstdint>

#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/common/scan_binding.h"
#include "datafiles/vendors/shimadzu/sh_header.h"
#include "datafiles/vendors/shimadzu/sh_index.h"
#include "datafiles/vendors/shimadzu/sh_scan_entry.h"

namespace dorax {

class TShRecordFile : public TGenericFile {
 public:
  TShRecordFile();

  // By the mark read: 102 for a record file, 101 for a directory file, else (and before) 100.
  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header and tables on the first call and answers what they gave every time; then
  // takes the request's number - 1 as the scan and reads its record unless only its total is
  // asked for. A failed scan answers its own request only.
  std::istream& BindInputStream(std::istream& input) override;
  ScanRecord& GetRecord(ScanRecord& record) override;
  SignalPoint& GetSignal(SignalPoint& point) override;
  // Adds the timing, ranges and the record file's date to the header the directory file filled.
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;

 private:
  std::int16_t Open(std::istream& input);
  std::int16_t LoadScan(std::istream& input, std::size_t scan);

  TShHeader header_;
  TShIndex index_;
  TShSpecEntry entry_;
  vendor::BoundedReader reader_;
  vendor::ScanBinding run_;  // the header and tables opened once, the scan the entry holds
};

}  // namespace dorax
