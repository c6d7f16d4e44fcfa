// Reading the header of a Finnigan INCOS run.
#include "datafiles/vendors/finnigan_incos/incos_header.h"

#include <bit>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

// Fills the run's header in two steps: Parse copies the fixed-offset fields and derives the scan
// rate, then TakeScanCount turns the index length into scan numbers and times. Parse must succeed
// first, since the times divide by scanRate.
void TIncHeader::Parse(const char* bytes) {
  lowMass = vendor::BigU16(bytes + 22);
  highMass = vendor::BigU16(bytes + 24);
  double sum = 0;
  for (int i = 0; i < 4; ++i) {
    durations[i] = vendor::IbmFloat(bytes + 26 + 4 * i);
    sum += durations[i];
  }
  dataFlags[0] = vendor::Byte(bytes, 84);
  dataFlags[1] = vendor::Byte(bytes, 85);
  // Two bytes for each set flag bit: flags 0x81 and 0x01 have three, giving 6.
  trailerLength =
      static_cast<std::uint16_t>(2 * (std::popcount(dataFlags[0]) + std::popcount(dataFlags[1])));
  vendor::CopyText(dateText, bytes + 90, 8);
  firstScan = vendor::BigU16(bytes + 102);
  // Scan k starts at position k - 1, so numbering cannot begin at 0.
  if (firstScan == 0) firstScan = 1;
  vendor::CopyText(title, bytes + 108, 50);
  vendor::CopyText(miscText, bytes + 172, 30);
  vendor::CopyText(operatorName, bytes + 244, 6);
  vendor::CopyText(commentText, bytes + 250, 10);
  parsed = 1;
  if (!(sum > 0)) {
    status = kStatusReadFailure;
    return;
  }
  scanRate = 1.0 / sum;
}

// Scan k spans positions k - 1 and k, so n positions hold scans first .. n - 1.
void TIncHeader::TakeScanCount(std::uint32_t positions) {
  // First scan 3 with 10 positions gives 7 scans, 3 to 9.
  if (positions <= firstScan) {
    status = kStatusReadFailure;
    return;
  }
  scanCount = positions - firstScan;
  lastScan = positions - 1;
  firstTime = firstScan / scanRate * 1000.0;
  lastTime = firstTime + Offset(scanCount - 1);
}

}  // namespace dorax
