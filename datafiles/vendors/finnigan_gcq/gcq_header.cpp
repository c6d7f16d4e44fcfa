// Reading and writing the header of a Finnigan GCQ run.
#include "datafiles/vendors/finnigan_gcq/gcq_header.h"

#include <algorithm>
#include <cstring>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

namespace {

using vendor::LittleU16;
using vendor::LittleU32;
using vendor::PutLittleU16;
using vendor::PutLittleU32;

// Converts a run's header between its 256 bytes, with little-endian numbers, and the fields of
// TGCQHeader. Parse fills the fields and derives the scan count, the extra block count and the
// date text. Format works the last scan number and the index length out of the scan count and
// ignores the fields that Parse filled for them. Times are tenths of a millisecond in the bytes
// and milliseconds in the fields.
constexpr int kTextsStart = 0x2E;  // title, operator and free text, blank-filled when written
// The texts lie back to back: 64 + 20 + 44 characters from 0x2E up to 0xAE.
constexpr int kTextsLength = 128;

}  // namespace

void TGCQHeader::Parse(const char* bytes) {
  formatWord = LittleU16(bytes);
  // Another format word ends the parse here, so the remaining fields keep their earlier values and
  // parsed is not set.
  if (formatWord != 0) {
    status = kStatusNotImplemented;
    return;
  }
  kept02 = LittleU32(bytes + 0x02);
  stamp = vendor::ReadDateStamp(bytes + 0x06);
  firstScan = LittleU32(bytes + 0x0E);
  lastScan = LittleU32(bytes + 0x12);
  firstTime = LittleU32(bytes + 0x16) / 10.0;
  lastTime = LittleU32(bytes + 0x1A) / 10.0;
  largestIntensity = LittleU32(bytes + 0x1E);
  largestScan = LittleU32(bytes + 0x22);
  massDivisor = LittleU32(bytes + 0x26);
  // Decoding divides each mass step by this value, so a stored 0 is taken as 1.
  if (massDivisor == 0) massDivisor = 1;
  kept2A = LittleU32(bytes + 0x2A);
  vendor::CopyText(title, bytes + 0x2E, kGcqTitleSize);
  vendor::CopyText(operatorName, bytes + 0x6E, kGcqOperatorSize);
  vendor::CopyText(miscText, bytes + 0x82, kGcqMiscSize);
  keptAE = LittleU16(bytes + 0xAE);
  keptB0 = LittleU16(bytes + 0xB0);
  indexPosition = LittleU32(bytes + 0xB2);
  indexLength = LittleU32(bytes + 0xB6);
  prefixLength = LittleU16(bytes + 0xBA);
  blockLength = LittleU32(bytes + 0xCC);
  // The 64-bit subtraction keeps a last number below the first from wrapping: first 10 and last 2
  // give -7.
  scanCount = std::int64_t{lastScan} - std::int64_t{firstScan} + 1;
  // Whole blocks only: a length of 1536 gives 2, and so does 2000.
  extraCount = static_cast<std::uint16_t>(blockLength / kGcqBlockUnit);
  vendor::FormatDateStamp(dateText, stamp);
  parsed = 1;
}

void TGCQHeader::Format(char* bytes, const std::tm& now) const {
  // Clearing first leaves the format word at 0, which Parse requires, and zeroes the bytes no
  // field below covers.
  std::memset(bytes, 0, kGcqHeaderSize);
  PutLittleU32(bytes + 0x02, kept02);
  vendor::WriteDateStamp(bytes + 0x06, now);
  const auto count = static_cast<std::uint32_t>(std::max<std::int64_t>(scanCount, 0));
  PutLittleU32(bytes + 0x0E, firstScan);
  // A first scan of 7 with 4 scans ends at 10. A first scan of 1 with none stores 0, which Parse
  // turns back into a count of 0.
  PutLittleU32(bytes + 0x12, firstScan + count - 1);
  PutLittleU32(bytes + 0x16, vendor::RoundedU32(firstTime * 10));
  PutLittleU32(bytes + 0x1A, vendor::RoundedU32(lastTime * 10));
  PutLittleU32(bytes + 0x1E, vendor::RoundedU32(largestIntensity));
  PutLittleU32(bytes + 0x22, largestScan);
  PutLittleU32(bytes + 0x26, massDivisor);
  PutLittleU32(bytes + 0x2A, kept2A);
  std::memset(bytes + kTextsStart, ' ', kTextsLength);
  // The terminator is not copied, so a title of 9 characters is followed by 55 blanks.
  std::memcpy(bytes + 0x2E, title, strnlen(title, kGcqTitleSize));
  std::memcpy(bytes + 0x6E, operatorName, strnlen(operatorName, kGcqOperatorSize));
  std::memcpy(bytes + 0x82, miscText, strnlen(miscText, kGcqMiscSize));
  PutLittleU16(bytes + 0xAE, keptAE);
  PutLittleU16(bytes + 0xB0, keptB0);
  PutLittleU32(bytes + 0xB2, indexPosition);
  // The end entry counts too: 4 scans give 5 * 16 = 80 bytes.
  PutLittleU32(bytes + 0xB6, (count + 1) * kGcqIndexEntrySize);
  PutLittleU16(bytes + 0xBA, prefixLength);
  PutLittleU32(bytes + 0xCC, blockLength);
}

}  // namespace dorax
