// Reading the header of a Shrader/GCMate run.
#include "datafiles/vendors/shrader/shrader_header.h"

#include <cstring>

#include "datafiles/vendors/common/byte_fields.h"

namespace dorax {

namespace {

// Copies at most `width` characters up to the first NUL into `out` (width + 1 bytes) and drops
// trailing blanks.
void TakeText(char* out, const char* field, std::size_t width) {
  std::size_t n = strnlen(field, width);
  while (n > 0 && field[n - 1] == ' ') --n;
  std::memcpy(out, field, n);
  out[n] = '\0';
}

// A block number b of the block layout as the 1-based byte position of its first byte.
std::uint32_t BlockPosition(std::uint32_t block) {
  return block == 0 ? 0 : (block - 1) * std::uint32_t{kShraderBlockSize} + 1;
}

}  // namespace

void TShraderHeader::Parse(const char* bytes) {
  checkValue = vendor::LittleU32(bytes);
  std::memcpy(tag, bytes + 0x004, 4);
  tag[4] = '\0';
  if (!Recognised()) return;
  TakeText(dateText, bytes + 0x00C, 20);
  TakeText(timeText, bytes + 0x020, 8);
  TakeText(text28, bytes + 0x028, 40);
  TakeText(operatorName, bytes + 0x050, 40);
  softwareCode = vendor::LittleU16(bytes + 0x09C);
  scanCount = vendor::LittleU32(bytes + 0x0E0);
  std::uint32_t positions[7];
  for (int i = 0; i < 7; ++i) positions[i] = vendor::LittleU32(bytes + 0x0E4 + 4 * i);
  blockLayout = std::strcmp(tag, "AAAA") == 0;
  if (blockLayout)
    for (std::uint32_t& p : positions) p = BlockPosition(p);
  firstDataBlock = positions[3];
  directory = positions[4];
  limits[0] = positions[5];
  limits[1] = positions[6];
  TakeText(title, bytes + 0x104, 80);
  TakeText(comment, bytes + 0x1A4, 40);
}

bool TShraderHeader::Recognised() const {
  return checkValue == 1 && (std::strcmp(tag, "AAAA") == 0 || std::strcmp(tag, "AAAC") == 0 ||
                             std::strcmp(tag, "AAAD") == 0);
}

const char* TShraderHeader::SoftwareName() const {
  switch (softwareCode) {
    case 4:
      return "GCmate";
    case 5:
      return "TSSWIN";
    case 6:
      return "EZScan";
    case 7:
      return "Complement";
    default:
      return "?";
  }
}

}  // namespace dorax
