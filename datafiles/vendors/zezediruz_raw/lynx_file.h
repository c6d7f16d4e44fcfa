// TLynxMSFile: the ZezedIruz RAW folder (format id 19): its text header, function table and the
// index and data file of its first function.
#pragma once

#include <array>
#include <cstdint>

#include "datafiles/core/companion_slots.h"
#include "datafiles/core/generic_file.h"
#include "datafiles/vendors/common/scan_binding.h"
#include "datafiles/vendors/zezediruz_raw/lynx_functions.h"
#include "datafiles/vendors/zezediruz_raw/lynx_header.h"
#include "datafiles/vendors/zezediruz_raw/lynx_index.h"
#include "datafiles/vendors/zezediruz_raw/lynx_scan.h"

namespace dorax {

// Companion slots the core opens beside "_header.txt".
constexpr int kLynxFunctionsSlot = 1;
constexpr int kLynxIndexSlot = 2;
constexpr int kLynxDataSlot = 3;

class TLynxMSFile : public TGenericFile, public CompanionFiles {
 public:
  TLynxMSFile();

  std::int16_t GetFileType() override;
  std::int16_t GetFormatInfo(FormatInfo* info) override;

  // Reads the header, the function table and the index on the first call and answers what they
  // gave every time; then takes the scan the request names (counting from 1) and decodes it for
  // a scan, selected-ion or sequential read. A scan that cannot be decoded fails that request
  // only.
  std::istream& BindInputStream(std::istream& input) override;
  ScanRecord& GetRecord(ScanRecord& record) override;
  SignalPoint& GetSignal(SignalPoint& point) override;
  HeaderInfo& GetHeaderInfo(HeaderInfo& header) override;

  const TLynxHeaderTxtFile& header() const { return header_; }

 private:
  std::int16_t Open(std::istream& input);
  std::int16_t ReadScan();
  // Whether a request has selected a scan of the index.
  bool HasScan() const;
  // Minutes as milliseconds.
  static double Milliseconds(double minutes) { return minutes * 60000.0; }

  TLynxHeaderTxtFile header_;
  TLynxFunctsInfFile functions_;
  TLynxIdxFile index_;
  TLynxDatFile scan_;
  vendor::ScanBinding run_;  // the header, table and index opened once
  std::array<std::int16_t, 4> channels_{107, 108, 109, 0};
  char dateText_[36] = {};  // acquired date and time, at most 35 characters
};

}  // namespace dorax
