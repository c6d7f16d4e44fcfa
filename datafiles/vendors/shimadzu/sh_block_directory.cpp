// Reading the block directory of a Shimadzu file and the texts of its blocks.
#include "datafiles/vendors/shimadzu/sh_block_directory.h"

#include <algorithm>
#include <cstring>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

// Finds the named blocks of a Shimadzu file and extracts texts from them. ReadShDirectory turns
// directory entries into file positions, ReadShBlockStart copies the start of one such block, and
// ShText cuts fixed-width texts out of those bytes. Each step clips to the bytes really held, so a
// short block gives short or empty texts instead of an error.
std::int16_t ShFileTypeOfMark(std::uint16_t mark) {
  if (mark == kShDirectoryMark) return 101;
  if (mark == kShRecordMarkA || mark == kShRecordMarkB) return 102;
  return kNotADataFile;
}

std::int16_t ReadShDirectory(vendor::BoundedReader& reader, std::istream& input,
                             std::size_t directory_bytes, const char* const* names,
                             std::size_t name_count, std::uint16_t* mark, std::uint16_t* count,
                             ShBlock* blocks) {
  reader.Measure(input);
  const auto length =
      static_cast<std::size_t>(std::min<std::int64_t>(reader.size(), directory_bytes));
  std::string bytes(length, '\0');
  // The length test comes first because the mark and the count are taken from the first four
  // bytes.
  if (length < kShDirectoryStart || reader.Read(input, 0, length, bytes.data()) != kStatusOk)
    return kStatusReadFailure;
  *mark = vendor::LittleU16(bytes.data());
  *count = vendor::LittleU16(bytes.data() + 2);
  if (*count == 0) return kStatusReadFailure;
  // The base follows the stated count, even when fewer entries are taken: 19 entries give 4 + 12 x
  // 19 = 232, so a stored position of 10 means byte 242.
  const std::int64_t base = kShDirectoryStart + std::int64_t{kShEntrySize} * *count;
  const std::size_t listed = std::min<std::size_t>(*count, name_count);
  for (std::size_t i = 0; i < listed; ++i) {
    const std::size_t at = kShDirectoryStart + kShEntrySize * i;
    if (at + kShEntrySize > length) break;  // beyond what the directory block holds
    const char* entry = bytes.data() + at;
    ShBlock& block = blocks[i];
    // Four characters are compared, so the NUL after a three-letter name must match too. A
    // mismatch leaves the block's position at -1.
    if (std::strncmp(entry, names[i], 4) != 0) continue;
    const std::uint32_t position = vendor::LittleU32(entry + 4);
    if (position == kShAbsentBlock) continue;
    block.position = base + position;
    block.size = vendor::LittleU32(entry + 8);
  }
  return kStatusOk;
}

std::int16_t ReadShBlockStart(vendor::BoundedReader& reader, std::istream& input,
                              const ShBlock& block, std::size_t wanted, std::string& out) {
  out.clear();
  // An absent block (-1) fails here, so callers test optional blocks before asking.
  if (block.position < 0 || block.position > reader.size()) return kStatusReadFailure;
  const std::int64_t held = std::min<std::int64_t>(block.size, reader.size() - block.position);
  out.resize(static_cast<std::size_t>(std::min<std::int64_t>(held, wanted)));
  return reader.Read(input, block.position, out.size(), out.data());
}

std::string ShText(const std::string& bytes, std::size_t offset, std::size_t width) {
  if (offset >= bytes.size()) return {};
  const std::size_t held = std::min(width, bytes.size() - offset);
  const char* start = bytes.data() + offset;
  return std::string(start, strnlen(start, held));
}

}  // namespace dorax
