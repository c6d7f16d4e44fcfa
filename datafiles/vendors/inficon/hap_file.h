// THapMSFile: the Inficon GC/MS run (format id 16), an ".acq" data file of scan records and the
// ".idx" index of their positions, times and total ion currents.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/core/companion_slots.h"
#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/common/scan_binding.h"
#include "datafiles/vendors/inficon/hap_header.h"
#include "datafiles/vendors/inficon/hap_index.h"
#include "datafiles/vendors/inficon/hap_scan_entry.h"

namespace dorax {

// Companion slot 1: the ".idx" index.
class THapMSFile : public TGenericFile, public CompanionFiles {
 public:
  THapMSFile();

  // 16, or 100 once a header without the format's mark was read.
  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header and the index on the first call, then checks the request's scan number
  // (always counted from 1) and reads the scan's record unless only its total ion current is
  // asked for. A failure of the header or index answers every request; a failure of one scan's
  // record answers that request only.
  std::istream& BindInputStream(std::istream& input) override;
  ScanRecord& GetRecord(ScanRecord& record) override;
  SignalPoint& GetSignal(SignalPoint& point) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;

 private:
  std::int16_t Open(std::istream& input, std::istream& index_input);
  std::int16_t LoadScan(std::istream& input, std::size_t scan);
  // Milliseconds of scan `scan`, relative to the first scan when the request asks.
  double RequestTime(std::size_t scan) const;

  THapHeader header_;
  THapIndex index_;
  THapSpecEntry entry_;
  char dateAndTime_[18] = {};

  vendor::BoundedReader data_;
  vendor::ScanBinding run_;  // the header and index opened once, the scan entry_ holds
  std::vector<char> bytes_;  // one scan record as stored
};

}  // namespace dorax
