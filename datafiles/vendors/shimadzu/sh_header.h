// TShHeader: the block directory, scan count and date of a Shimadzu record file.
#pragma once

#include <cstdint>
#include <istream>

#include "datafiles/vendors/common/bounded_reader.h"
#include "datafiles/vendors/shimadzu/sh_block_directory.h"

namespace dorax {

constexpr std::size_t kShRecordDirectoryBytes = 88;  // room for the 7 entries of a record file
constexpr int kShRecordBlocks = 7;                   // SEA, STT, SCN, RAW, MCI, SPI, TIC
constexpr int kShDateSize = 16;                      // the date text of the SEA block

struct TShHeader {
  enum Block { kSea, kStt, kScn, kRaw, kMci, kSpi, kTic };

  // Reads the directory and the STT and SEA blocks: 0; 2 for a mark other than OA or OB or a
  // missing STT, SPI or TIC block; 1 when the file cannot be read.
  std::int16_t Read(vendor::BoundedReader& reader, std::istream& input);

  std::uint16_t mark = 0;
  std::uint32_t scanCount = 0;
  char dateText[kShDateSize + 1] = {};
  std::uint16_t entryCount = 0;
  ShBlock blocks[kShRecordBlocks];
};

}  // namespace dorax
