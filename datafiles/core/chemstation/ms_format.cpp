// The ChemStation GC/MS codec: big-endian numbers, packed abundances and counted texts.
#include "datafiles/core/chemstation/ms_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

std::int64_t MsScansInFile(std::uint32_t stated_count, std::int64_t directory,
                           std::int64_t file_length) {
  // A word number of 0 turns into offset -2, so a negative start is possible and means no scans. A
  // start exactly at the end passes and gives 0 through the division.
  if (directory < 0 || directory > file_length) return 0;
  // The division drops a partly present entry: 30 bytes from the directory to the end hold 2
  // entries of 12. Working in 64 bits keeps a stated count above 2^31 positive.
  return std::min<std::int64_t>(stated_count, (file_length - directory) / kMsDirectoryEntrySize);
}

bool MsRecordOffsetUsable(std::int64_t offset, std::int64_t file_length) {
  // For a file shorter than 18 bytes the upper bound is negative, so no offset passes.
  return offset >= kMsEngineHeaderSize && offset <= file_length - kMsRecordHeadSize;
}

std::int64_t MsScansKept(std::int64_t in_file, std::int64_t file_length,
                         const std::function<bool(std::int64_t, std::uint8_t*)>& read_entry,
                         double* last_time) {
  std::uint8_t entry[kMsDirectoryEntrySize];
  std::int64_t kept = 0;
  // The order matters: the entry bytes are decoded after the bound is checked and the read has
  // succeeded, because `entry` is uninitialised until then.
  while (kept < in_file && read_entry(kept, entry) &&
         MsRecordOffsetUsable(MsWordToOffset(ReadBE32(entry)), file_length)) {
    *last_time = ReadBE32AsDouble(entry + 4);
    ++kept;
  }
  return kept;
}

bool MsRecordLengthAgrees(const std::uint8_t* head) {
  const unsigned pairs = ReadBE16(head + kMsRecordPairCountOffset);
  // The cast wraps the sum as the 16-bit file field does: 40000 pairs give 80014, which is stored
  // as 14478.
  return ReadBE16(head) == static_cast<std::uint16_t>(2 * pairs + kMsRecordWordsBeyondPairs);
}

std::uint16_t ReadBE16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint32_t ReadBE32(const std::uint8_t* bytes) {
  return (static_cast<std::uint32_t>(bytes[0]) << 24) |
         (static_cast<std::uint32_t>(bytes[1]) << 16) |
         (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

float ReadBE32AsFloat(const std::uint8_t* bytes) {
  return static_cast<float>(ReadBE32(bytes));
}

double ReadBE32AsDouble(const std::uint8_t* bytes) {
  return static_cast<double>(ReadBE32(bytes));
}

void WriteBE16(std::uint16_t value, std::uint8_t* bytes) {
  bytes[0] = static_cast<std::uint8_t>(value >> 8);
  bytes[1] = static_cast<std::uint8_t>(value);
}

void WriteBE32(std::uint32_t value, std::uint8_t* bytes) {
  bytes[0] = static_cast<std::uint8_t>(value >> 24);
  bytes[1] = static_cast<std::uint8_t>(value >> 16);
  bytes[2] = static_cast<std::uint8_t>(value >> 8);
  bytes[3] = static_cast<std::uint8_t>(value);
}

void WriteMzBE16(double value, std::uint8_t* bytes) {
  std::uint16_t stored = 0xFFFF;
  // Not-a-number fails the comparison and stays 0xFFFF, while negative values become 0. Both
  // limits come before the cast, since converting an out-of-range double to an integer is
  // undefined.
  if (value < 65535.0) stored = value > 0 ? static_cast<std::uint16_t>(value) : 0;
  WriteBE16(stored, bytes);
}

std::uint32_t StoredU32(double value) {
  // The negated test also catches not-a-number, for which `value <= 0` would be false.
  if (!(value > 0)) return 0;
  return value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

void WriteDoubleBE32(double value, std::uint8_t* bytes) {
  WriteBE32(StoredU32(value), bytes);
}

void WriteFloatBE32(float value, std::uint8_t* bytes) {
  WriteDoubleBE32(value, bytes);
}

double UnpackAbundance(std::uint16_t packed) {
  unsigned exponent = packed >> 14;
  unsigned mantissa = packed & 0x3FFF;
  // The largest shift is 9 bits, and 16383 << 9 = 8388096 fits an unsigned int.
  return static_cast<double>(mantissa << (3 * exponent));
}

std::uint16_t PackAbundance(double value) {
  if (!(value > 0)) return 0x0000;
  if (value > kMsLargestAbundance) return 0xFFFF;
  double scale = 1.0;
  // The smallest exponent that can hold the value wins, which keeps the finest steps. 20000
  // exceeds 16383, so exponent 1 is used with mantissa 2500, packed as 0x4000 + 2500.
  for (unsigned exponent = 0; exponent < 4; ++exponent, scale *= 8.0) {
    if (value <= 16383.0 * scale) {
      unsigned mantissa = static_cast<unsigned>(std::floor(value / scale + 0.5));
      if (mantissa > 0x3FFF) mantissa = 0x3FFF;
      return static_cast<std::uint16_t>(exponent * 0x4000 + mantissa);
    }
  }
  return 0xFFFF;
}

double DecodeAbundance(const std::uint8_t* bytes) {
  return UnpackAbundance(ReadBE16(bytes));
}

void EncodeAbundance(double value, std::uint8_t* bytes) {
  WriteBE16(PackAbundance(value), bytes);
}

void SwapWordDword(std::uint8_t* group) {
  // The 16-bit value is in bytes 0-1 and the 32-bit one in bytes 2-5. Applying the swap twice
  // restores the group.
  std::swap(group[0], group[1]);
  std::swap(group[2], group[5]);
  std::swap(group[3], group[4]);
}

void SlotToText(const std::uint8_t* slot, int max, char* text) {
  // A length byte above `max` is cut here, so a damaged slot cannot overrun `text`.
  int length = slot[0] < max ? slot[0] : max;
  std::memcpy(text, slot + 1, static_cast<std::size_t>(length));
  text[length] = '\0';
}

void TextToSlot(const char* text, int max, std::uint8_t* slot) {
  std::size_t length = text == nullptr ? 0 : std::strlen(text);
  if (length > static_cast<std::size_t>(max)) length = static_cast<std::size_t>(max);
  // The slot gets no terminator, and bytes behind the text keep their old content.
  slot[0] = static_cast<std::uint8_t>(length);
  if (length > 0) std::memcpy(slot + 1, text, length);
}

void CopyTextLimited(const char* text, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return;
  std::size_t length = text == nullptr ? 0 : std::strlen(text);
  // Size 0 has returned above, so `size - 1` cannot wrap around.
  if (length > size - 1) length = size - 1;
  if (length > 0) std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}
