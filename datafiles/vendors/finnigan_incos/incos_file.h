// TIncFile: the Finnigan INCOS run (format id 4), a ".mi" data file of scans and the ".mx" index
// of their positions.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/core/companion_slots.h"
#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/common/scan_binding.h"
#include "datafiles/vendors/finnigan_incos/incos_header.h"
#include "datafiles/vendors/finnigan_incos/incos_index.h"
#include "datafiles/vendors/finnigan_incos/incos_scan_entry.h"

namespace dorax {

// Companion slot 1: the ".mx" index.
class TIncFile : public TGenericFile, public CompanionFiles {
 public:
  TIncFile();

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header, the index and every scan's total intensity on the first call, then checks
  // the request's scan number and decodes the scan unless only its total intensity is asked for.
  std::istream& BindInputStream(std::istream& input) override;
  ScanRecord& GetRecord(ScanRecord& record) override;
  SignalPoint& GetSignal(SignalPoint& point) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;

 private:
  std::int16_t Open(std::istream& input, std::istream& index_input);
  std::int16_t ReadIndex(std::istream& index_input);
  std::int16_t BuildTotals(std::istream& input);
  // Reads scan `scan` (from 0) whole into bytes_.
  std::int16_t ReadScan(std::istream& input, std::size_t scan);
  std::int16_t LoadScan(std::istream& input, std::size_t scan);

  TIncHeader header_;
  TIncIndex index_;
  TIncSpecEntry entry_;
  std::vector<double> totals_;  // every scan's total intensity
  double lowestTotal_ = 0;
  double highestTotal_ = 0;

  vendor::BoundedReader data_;
  vendor::ScanBinding run_;  // the header, index and totals opened once, the scan entry_ holds
  std::vector<char> bytes_;  // one scan as stored
};

}  // namespace dorax
