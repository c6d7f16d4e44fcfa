// Reading the header of a Finnigan ICIS file.
#include "datafiles/vendors/finnigan_icis/icis_header.h"

#include <cstring>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

namespace {

constexpr std::uint8_t kMark[4] = {0x04, 0x08, 0x00, 0x00};  // the file's first bytes

}  // namespace

bool TIcisHeader::HasMark() const {
  return std::memcmp(mark, kMark, sizeof mark) == 0;
}

void TIcisHeader::Parse(const char* bytes) {
  // The mark is copied before it is tested, so that a later HasMark, and through it the file type,
  // reflects the bytes of the file.
  std::memcpy(mark, bytes, sizeof mark);
  if (!HasMark()) {
    status = kStatusNotImplemented;
    return;
  }
  // The fields sit at fixed offsets, the last ending at 0x1B8 + 20 = 460, so the caller must
  // supply the whole 512-byte header.
  firstScan = vendor::LittleU32(bytes + 0x08);
  lastScan = vendor::LittleU32(bytes + 0x0C);
  indexPosition = vendor::LittleU32(bytes + 0x14);
  basePosition = vendor::LittleU32(bytes + 0x18);
  lowMass = vendor::LittleFloat(bytes + 0x28);
  highMass = vendor::LittleFloat(bytes + 0x2C);
  kept30 = vendor::LittleU32(bytes + 0x30);
  kept34 = vendor::LittleU32(bytes + 0x34);
  // Each length is one less than its array, here 33 of 34, which leaves room for the terminating
  // zero.
  vendor::CopyText(keptText, bytes + 0x58, 33);
  vendor::CopyText(shortDate, bytes + 0x7A, 9);
  vendor::CopyText(dateText, bytes + 0x84, 20);
  vendor::CopyText(operatorName, bytes + 0x98, 40);
  vendor::CopyText(title, bytes + 0x100, 39);
  vendor::CopyText(miscText, bytes + 0x128, 72);
  vendor::CopyText(commentText, bytes + 0x1B8, 20);
  // Computed in 64 bits: 40 to 41 gives 2, and first 1 with last 0 gives 0 where unsigned 32-bit
  // arithmetic could wrap for lower values.
  scanCount = std::int64_t{lastScan} - std::int64_t{firstScan} + 1;
  parsed = 1;
  // No scans: nothing of the index may be touched.
  if (scanCount <= 0) status = kStatusReadFailure;
}

}  // namespace dorax
