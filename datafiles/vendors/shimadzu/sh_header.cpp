// Reading the header blocks of a Shimadzu record file.
#include "datafiles/vendors/shimadzu/sh_header.h"

#include <cstring>
#include <string>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

namespace {

constexpr const char* kRecordBlockNames[kShRecordBlocks] = {"SEA", "STT", "SCN", "RAW",
                                                            "MCI", "SPI", "TIC"};
constexpr std::size_t kSttBytes = 14;    // the STT fields up to the end of the scan count
constexpr std::size_t kSttCountAt = 10;  // 32-bit scan count
constexpr std::size_t kSeaDateAt = 112;  // the date text in the SEA block
constexpr std::size_t kSeaBytes = kSeaDateAt + kShDateSize;

// The 32-bit field at `at`, 0 when the bytes read do not reach it.
std::uint32_t Field32(const std::string& bytes, std::size_t at) {
  return at + 4 > bytes.size() ? 0 : vendor::LittleU32(bytes.data() + at);
}

}  // namespace

std::int16_t TShHeader::Read(vendor::BoundedReader& reader, std::istream& input) {
  if (const std::int16_t read_status =
          ReadShDirectory(reader, input, kShRecordDirectoryBytes, kRecordBlockNames,
                          kShRecordBlocks, &mark, &entryCount, blocks);
      read_status != kStatusOk)
    return read_status;
  if (mark != kShRecordMarkA && mark != kShRecordMarkB) return kStatusNotImplemented;
  if (blocks[kStt].position < 0 || blocks[kSpi].position < 0 || blocks[kTic].position < 0)
    return kStatusNotImplemented;
  std::string bytes;
  if (ReadShBlockStart(reader, input, blocks[kStt], kSttBytes, bytes) != kStatusOk)
    return kStatusReadFailure;
  scanCount = Field32(bytes, kSttCountAt);
  if (blocks[kSea].position >= 0) {
    if (ReadShBlockStart(reader, input, blocks[kSea], kSeaBytes, bytes) != kStatusOk)
      return kStatusReadFailure;
    const std::string date = ShText(bytes, kSeaDateAt, kShDateSize);
    std::memcpy(dateText, date.data(), date.size());
  }
  return kStatusOk;
}

}  // namespace dorax
