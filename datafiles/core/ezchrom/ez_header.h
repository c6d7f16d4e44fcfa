// TEzHeader: blocks A and B of an EZChrom signal file, read and written through their packed
// on-disk layouts.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

namespace dorax {

constexpr int kEzChannels = 4;                  // channels a file can hold
constexpr std::uint16_t kEzSignature = 0xAA55;  // first word of block A
constexpr std::int32_t kEzBlockASize = 174;
constexpr std::int32_t kEzBlockBSize = 574;  // the samples follow block B

#pragma pack(push, 1)
// Block A at byte 0. Numbers little-endian, texts NUL-padded and not always NUL-terminated.
struct EzBlockA {
  std::uint16_t signature;
  std::uint16_t word2;
  std::uint8_t unused4[50];
  std::int32_t blockBOffset;
  std::uint8_t unused58[16];
  char origin[100];
};

// Block B at the offset block A gives.
struct EzBlockB {
  std::uint16_t word0;
  std::uint16_t word2;
  std::int32_t counts[kEzChannels];  // points per channel, 0 for an absent channel
  float intervals[kEzChannels];      // seconds between points
  char date[24];
  char xLabels[kEzChannels][20];
  char yLabels[kEzChannels][20];
  double unusedValues[kEzChannels];
  double scales[kEzChannels];  // signal value of one unit of the stored integers
  char recordedName[49];       // the data file's name, as the results file names it too
  std::uint8_t unused333[35];
  char channelTexts[kEzChannels][20];
  std::uint8_t unused448[2];
  std::uint16_t code2;
  std::uint8_t unused452[4];
  char operatorName[30];
  std::uint8_t unused486[42];
  std::uint16_t word528;
  std::uint8_t unused530[14];
  char title[30];
};
#pragma pack(pop)
static_assert(sizeof(EzBlockA) == kEzBlockASize);
static_assert(sizeof(EzBlockB) == kEzBlockBSize);
static_assert(offsetof(EzBlockA, origin) == 74);
static_assert(offsetof(EzBlockB, scales) == 252);
static_assert(offsetof(EzBlockB, code2) == 450);
static_assert(offsetof(EzBlockB, title) == 544);
static_assert(std::endian::native == std::endian::little, "the blocks are stored little-endian");

class TEzHeader {
 public:
  // A new file's header: one channel labelled "Minutes" and "Signal".
  TEzHeader();

  // Reads both blocks once: status 2 for another signature, 1 when the file lacks whole blocks A
  // and B or states a negative count. `length` is the file's length.
  void Read(std::istream& input, std::int64_t length);
  // Writes block A at 0 and block B behind it, channel 1 only; false when the stream fails.
  bool Write(std::ostream& output) const;
  // 6 for the EZChrom signature, else 100.
  std::int16_t FileType() const;
  // Byte at which the samples of channel `index` (0-based) begin.
  std::int64_t SampleOffset(int index) const;

  std::int16_t status = 0;
  bool read = false;
  bool taken = false;  // an output header was taken

  std::uint16_t signature = kEzSignature;
  std::uint16_t word2 = 6;
  char origin[101] = {};
  std::int32_t blockBOffset = kEzBlockASize;
  std::uint16_t wordB0 = 10;
  std::uint16_t wordB2 = 0x55AA;
  std::int32_t counts[kEzChannels] = {};
  float intervals[kEzChannels] = {};
  char xLabels[kEzChannels][21] = {};
  char yLabels[kEzChannels][21] = {};
  double unusedValues[kEzChannels] = {};
  double scales[kEzChannels] = {};
  char channelTexts[kEzChannels][21] = {};
  char date[25] = {};
  char recordedName[50] = {};
  char operatorName[31] = {};
  char title[31] = {};
  std::uint16_t code2 = 1;
  std::uint16_t word528 = 1;

  // Worked out on reading.
  std::int16_t channelsWithData = 0;
  std::int16_t channelList[kEzChannels] = {};  // 0-based indices of the channels with points
  double durations[kEzChannels] = {};          // count x interval, milliseconds
};

}  // namespace dorax
