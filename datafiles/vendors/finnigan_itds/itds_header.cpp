// Reading and writing the header of a Finnigan ITDS run.
#include "datafiles/vendors/finnigan_itds/itds_header.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"
#include "datafiles/vendors/common/date_stamp.h"

namespace dorax {

namespace {

constexpr std::uint32_t kExtraBase = 284;  // block 3 length without extra blocks
constexpr std::uint32_t kExtraUnit = 200;  // bytes per extra block

}  // namespace

// The format byte is checked before anything else is taken: for 2 or more, the status is set and
// the other fields, including parsed, keep their earlier values. The title area ends at 0x3D + 67
// = 128, so the caller must supply the whole header.
void TItHeader::Parse(const char* bytes) {
  formatByte = vendor::Byte(bytes, 0);
  if (formatByte > 1) {
    status = kStatusNotImplemented;
    return;
  }
  kept02 = vendor::Byte(bytes, 2);
  stamp = vendor::ReadDateStamp(bytes + 0x04);
  firstScan = vendor::LittleU16(bytes + 0x0C);
  lastScan = vendor::LittleU16(bytes + 0x0E);
  largestIntensity = vendor::WordOrderedU32(bytes + 0x10);
  prefixLength = vendor::LittleU16(bytes + 0x14);
  indexPosition = vendor::WordOrderedU32(bytes + 0x16);
  indexLength = vendor::WordOrderedU32(bytes + 0x1A);
  block3Length = vendor::WordOrderedU32(bytes + 0x38);
  // The stored length byte can claim up to 255 characters, so it is cut to 67, which leaves the
  // array's last zero as terminator.
  const int length = std::min<int>(vendor::Byte(bytes, 0x3C), kItTitleSize);
  std::memset(title, 0, sizeof title);
  std::memcpy(title, bytes + 0x3D, static_cast<std::size_t>(length));
  TrimText(title);
  // Widened before subtracting so that a reversed range gives a negative count: first 40 and last
  // 10 give -29.
  scanCount = std::int64_t{lastScan} - std::int64_t{firstScan} + 1;
  // A block 3 length of 684 gives (684 - 284) / 200 = 2.
  extraCount = static_cast<std::uint16_t>(static_cast<std::uint16_t>(block3Length - kExtraBase) /
                                          kExtraUnit);
  vendor::FormatDateStamp(dateText, stamp);
  parsed = 1;
}

void TItHeader::Format(char* bytes, const std::tm& now) const {
  std::memset(bytes, 0, kItHeaderSize);
  vendor::PutLittleU16(bytes, 1);
  vendor::PutLittleU16(bytes + 0x02, kept02);
  vendor::WriteDateStamp(bytes + 0x04, now);
  // A negative count is written as 0; with first scan 1 the last becomes 0, which Parse turns back
  // into a count of 0.
  const auto count = static_cast<std::uint32_t>(std::max<std::int64_t>(scanCount, 0));
  const std::uint32_t last = firstScan + count - 1;
  vendor::PutLittleU16(bytes + 0x0C,
                       static_cast<std::uint16_t>(std::min(firstScan, kItLastFileScan)));
  vendor::PutLittleU16(bytes + 0x0E, static_cast<std::uint16_t>(std::min(last, kItLastFileScan)));
  vendor::PutWordOrderedU32(bytes + 0x10, vendor::RoundedU32(std::trunc(largestIntensity)));
  vendor::PutLittleU16(bytes + 0x14, kItPrefixSize);
  vendor::PutWordOrderedU32(bytes + 0x16, kItHeaderSize);
  // The index has one entry more than there are scans, so two scans give 48 bytes.
  vendor::PutWordOrderedU32(bytes + 0x1A, (count + 1) * kItIndexEntrySize);
  const std::size_t length = strnlen(title, kItTitleSize);
  bytes[0x3C] = static_cast<char>(length);
  std::memset(bytes + 0x3D, ' ', kItTitleSize);
  std::memcpy(bytes + 0x3D, title, length);
}

}  // namespace dorax
