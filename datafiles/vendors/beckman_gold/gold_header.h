// TGoldHeader: the 1,612-byte header of a Beckman Gold signal file and where its points lie.
#pragma once

#include <cstdint>

namespace dorax {

constexpr int kGoldHeaderSize = 1612;   // the header block; the points follow it
constexpr std::uint8_t kGoldType = 11;  // the file's type byte
constexpr int kGoldRecordSize = 6;      // a point: a 16-bit word, then its float value
constexpr int kGoldValueOffset = 2;     // the float inside a point record
constexpr int kGoldBlockStart = 1608;   // each 4096-byte block from here opens with 4 skipped bytes
constexpr int kGoldBlockSkip = 4;       // bytes skipped at the start of every block
constexpr int kGoldPointsPerBlock = 682;  // the whole records between two skipped gaps

// The byte position of point `index` (from 0): the records follow one another from the header's
// end, each block's 4 skipped bytes jumped over.
constexpr std::int64_t GoldPointPosition(std::int64_t index) {
  return kGoldHeaderSize + kGoldRecordSize * index + kGoldBlockSkip * (index / kGoldPointsPerBlock);
}

struct TGoldHeader {
  // Takes the fields from the header's bytes: status 2 for another type byte or a rate that gives
  // no times (not a positive finite number).
  void Parse(const char* bytes);

  std::int16_t status = 0;
  std::int32_t parsed = 0;
  std::int16_t typeByte = 0;
  char text1[80] = {};
  char text2[80] = {};
  double rate = 0;  // points per second
  std::int32_t pointCount = 0;
  double displayLow = 0;
  double displayHigh = 0;
  double runTime = 0;  // milliseconds
};

}  // namespace dorax
