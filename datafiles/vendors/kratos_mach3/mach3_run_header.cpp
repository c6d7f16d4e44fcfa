// Taking the fields of a Kratos Mach3 run header.
#include "datafiles/vendors/kratos_mach3/mach3_run_header.h"

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

namespace {

constexpr int kFirstScanOffset = 0x000;
constexpr int kLastScanOffset = 0x004;
constexpr int kHighMassOffset = 0x020;
constexpr int kLowMassOffset = 0x022;
constexpr int kTitleOffset = 0x058;
constexpr int kTitleWidth = 809;  // of 810 stored
// This last field ends at 990 + 30 = 1020, inside the 1024 header bytes that Parse needs in full.
constexpr int kFreeTextOffset = 0x3DE;
constexpr int kFreeTextWidth = 29;  // of 30 stored
constexpr int kGroupSize = 32;      // m/z values of one nominal group

}  // namespace

void TMach3RunHeader::Parse(const char* bytes) {
  firstScan = vendor::BigU32(bytes + kFirstScanOffset);
  lastScan = vendor::BigU32(bytes + kLastScanOffset);
  highMass = vendor::BigU16(bytes + kHighMassOffset);
  lowMass = vendor::BigU16(bytes + kLowMassOffset);
  vendor::CopyText(title, bytes + kTitleOffset, kTitleWidth);
  vendor::CopyText(freeText, bytes + kFreeTextOffset, kFreeTextWidth);
  // Equal numbers are valid and mean one scan. The read mark is set in either case, so a bad range
  // is remembered rather than read again.
  status = lastScan < firstScan ? kStatusReadFailure : kStatusOk;
  read = 1;
}

std::int64_t TMach3RunHeader::NominalGroups() const {
  if (highMass <= lowMass) return 0;
  // Adding 31 before the division rounds up: m/z 50 to 150 gives (100 + 31) / 32 = 4 groups. The
  // 16-bit masses are widened to int, so the sum cannot wrap.
  return (highMass - lowMass + kGroupSize - 1) / kGroupSize;
}

}  // namespace dorax
