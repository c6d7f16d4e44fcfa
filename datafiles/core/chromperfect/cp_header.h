// TCPHeader: the 344-byte header block of a ChromPerfect signal file, read and written field by
// field through its packed on-disk layout.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

namespace dorax {

constexpr std::int64_t kCpHeaderSize = 344;  // the header block; the points always follow it
constexpr std::uint16_t kCpExtendedLength =
    324;  // header lengths above this hold the extended fields

#pragma pack(push, 1)
// The header block as stored: little-endian numbers, blank-filled texts without NUL, fields
// separated by CR LF.
struct CpHeaderBlock {
  std::uint16_t headerLength;
  std::uint8_t byte2;
  char identification[2];  // CR LF marks a ChromPerfect file
  char title[60];
  char lineEnd1[2];
  char date[34];
  char instrument[20];
  char lineEnd2[2];
  char operatorName[20];
  char origin[24];
  std::uint8_t byte167;
  char comments[15];
  char lineEnd3[2];
  char keptText1[60];
  char lineEnd4[2];
  char keptText2[60];
  char lineEnd5[2];
  std::uint8_t byte309;
  std::uint16_t word310;
  float rate;          // points per second
  float startMinutes;  // time of the first point
  std::int32_t pointCount;
  float extendedValues[4];  // read only when the header length exceeds 324
  std::uint16_t extendedWords[2];
};
#pragma pack(pop)
static_assert(sizeof(CpHeaderBlock) == kCpHeaderSize);
static_assert(offsetof(CpHeaderBlock, byte167) == 167);
static_assert(offsetof(CpHeaderBlock, rate) == 312);
static_assert(offsetof(CpHeaderBlock, extendedValues) == 324);
static_assert(std::endian::native == std::endian::little, "the block is stored little-endian");

class TCPHeader {
 public:
  // A new file's header: the kept fields hold what a new file states.
  TCPHeader();

  // Reads the block at the start of the file: status 1 when the file is shorter than the block,
  // 2 when it is no ChromPerfect file.
  void Read(std::istream& input);
  // Writes the block at byte 0; false when the stream fails.
  bool Write(std::ostream& output) const;
  // 18 when the identification bytes are CR LF, else 100.
  std::int16_t FileType() const;

  std::int16_t status = 0;
  bool loaded = false;
  bool written = false;  // an output header was taken

  std::uint16_t headerLength = kCpHeaderSize;
  std::uint8_t byte2 = 82;
  char identification[2] = {'\r', '\n'};
  char title[61] = {};
  char date[35] = {};
  char instrument[21] = {};
  char operatorName[21] = {};
  char origin[25] = {};
  char comments[16] = {};
  char keptText1[61] = {};
  char keptText2[61] = {};
  std::uint8_t byte167 = ' ';
  std::uint8_t byte309 = 26;
  std::uint16_t word310 = 0;
  float rate = 1.0f;
  float startMinutes = 0;
  std::int32_t pointCount = 0;
  float extendedValues[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::uint16_t extendedWords[2] = {1, 0};
};

}  // namespace dorax
