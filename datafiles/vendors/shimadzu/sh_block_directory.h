// The mark and block directory that begin both files of a Shimadzu run, and the texts of its
// blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

#include "datafiles/vendors/common/bounded_reader.h"

namespace dorax {

constexpr std::uint16_t kShDirectoryMark = 0x4144;    // "DA": a directory file
constexpr std::uint16_t kShRecordMarkA = 0x414F;      // "OA": a record file
constexpr std::uint16_t kShRecordMarkB = 0x424F;      // "OB": a record file
constexpr std::uint32_t kShAbsentBlock = 0xFFFFFFFF;  // a block position of a missing block
constexpr int kShEntrySize = 12;                      // name, position and size of one entry
constexpr int kShDirectoryStart = 4;                  // the mark and the entry count before them

// The file type the mark names: 101 directory file, 102 record file, 100 anything else.
std::int16_t ShFileTypeOfMark(std::uint16_t mark);

struct ShBlock {
  std::int64_t position = -1;  // in the file; -1 when absent or not listed at its place
  std::int64_t size = -1;
};

// Reads the directory at the start of the file: at most `directory_bytes` bytes (the file may be
// shorter), the mark and the entry count, then entry i of the first min(count, names) entries
// when its name is names[i]. The position of a taken entry is counted from the end of the whole
// directory (4 + 12 x count). 0; 1 when the file holds no entry count or states 0 entries.
std::int16_t ReadShDirectory(vendor::BoundedReader& reader, std::istream& input,
                             std::size_t directory_bytes, const char* const* names,
                             std::size_t name_count, std::uint16_t* mark, std::uint16_t* count,
                             ShBlock* blocks);

// The first `wanted` bytes of a present block as far as the block and the file hold them, into
// `out`: 0, or 1 when the read fails.
std::int16_t ReadShBlockStart(vendor::BoundedReader& reader, std::istream& input,
                              const ShBlock& block, std::size_t wanted, std::string& out);

// The text of `width` characters at `offset` of `bytes`, up to its first NUL and the end of the
// bytes (empty when it starts beyond them).
std::string ShText(const std::string& bytes, std::size_t offset, std::size_t width);

}  // namespace dorax
